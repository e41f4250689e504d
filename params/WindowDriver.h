#pragma once
#include "configurator/core/HeadlessMessageLoop.h"
#include "configurator/core/WindowCloseKind.h"
#include "params/EngineDriver.h"
#include "params/SessionOptions.h"
#include "platform/window/OwnerWindow.h"

namespace kivrel::params {

// What drives both programs' engines alike: the window's headless view and its engine, the
// loop's messages going to the engine, the connect button kConnectId, and the close by Escape,
// which saves no settings. Window thread (the loop's).
template <class View, class Engine, int kConnectId>
class WindowDriver : public EngineDriver {
public:
    bool Start() override { return m_engine.Start(); }
    void Disconnect() override { m_engine.OnButtonClicked(kConnectId); }
    bool IsPortOpen() const override { return m_engine.IsPortOpen(); }
    void Close() override { m_engine.OnWindowClosing(configurator::core::WindowCloseKind::Escape); }

protected:
    /// extra: what the engine takes after the settings file.
    template <class... Extra>
    WindowDriver(configurator::core::HeadlessMessageLoop& loop, platform::window::IOwnerWindow& owner,
                 const SessionOptions& options, Extra&... extra)
        : m_view(options.statusLog),
          m_engine(m_view, owner, loop, options.settingsFile, extra...),
          m_nComNumber(options.comNumber) {
        loop.Attach(m_engine);
    }

    /// Presses connect.
    bool PressConnect() {
        m_engine.OnButtonClicked(kConnectId);
        return m_engine.IsPortOpen();
    }

    View m_view;
    Engine m_engine;
    const int m_nComNumber;
};

}  // namespace kivrel::params
