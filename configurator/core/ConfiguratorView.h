#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/window/ColorRef.h"
#include "platform/window/FileRequest.h"

namespace kivrel::configurator::core {

// What both programs' logic needs of its window, in the window's own words. Controls are named by
// their ids. Every call runs on the window thread.
class IConfiguratorView {
public:
    virtual ~IConfiguratorView() = default;

    /// The one status line: replaces the previous text, its colour and its tooltip.
    virtual void ShowStatusText(platform::window::ColorRef color, const std::string& text) = 0;
    /// The status line's tooltip: the cause behind the fixed text just shown (why a port did not
    /// open), until the next text.
    virtual void ShowStatusToolTip(const std::string& text) = 0;
    /// The error-code box.
    virtual void ShowErrorCodeText(const std::string& text, platform::window::ColorRef color) = 0;
    /// The program's command controls, together.
    virtual void EnableCommandCtrls(bool enable) = 0;
    /// Text of a value box, edit, label or button caption; the status line's text reads back too.
    virtual void SetControlText(int id, const std::string& text) = 0;
    virtual std::string ControlText(int id) const = 0;
    /// Question box with Yes and No, warning icon, No as default. True for Yes.
    virtual bool AskYesNo(const std::string& title, const std::string& question) = 0;
    /// Modal file dialog: the chosen full path, or nothing when cancelled.
    virtual std::optional<std::filesystem::path> AskFilePath(
        const platform::window::FileRequest& request) = 0;
    /// Enables or disables one control.
    virtual void EnableControl(int id, bool enable) = 0;
    /// The progress bar: the percentage it shows; a new one is stored and the bar repainted.
    virtual int32_t ProgressPercent() const = 0;
    virtual void SetProgressPercent(int32_t percent) = 0;
};

}  // namespace kivrel::configurator::core
