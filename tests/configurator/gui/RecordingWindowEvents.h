/*
 * Test doubles that stand in for the program side of the two windows. Each recording class
 * implements one window's event interface and, through the shared WindowEventRecord base, appends
 * every click, Enter key, close kind and WM_LINK_FRAME block it receives to public fields that
 * tests read afterwards. Tooltip requests are answered from a preset string and counted, so a test
 * sets the answer before hovering and then checks how often the window asked. Frames also keep the
 * id of the thread that delivered them, so tests can tell which thread handled a posted message.
 */
#pragma once
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "base/core/BaseWindowEvents.h"
#include "platform/window/WindowMessages.h"
#include "rover/core/RoverWindowEvents.h"

namespace kivrel::configurator::gui {

// What a window forwarded, in order, and on which thread frames arrived.
struct FrameRecord {
    std::vector<uint8_t> bytes;
    // Taken at delivery time, so it names the thread that called OnWindowMessage, not the one that
    // posted the frame.
    std::thread::id thread;
};

// The vectors grow in call order, so tests compare them whole to check both the count and the
// sequence.
struct WindowEventRecord {
    std::vector<int> clicked;
    int enterKeys = 0;
    std::string tooltip;  // the answer to the next tooltip request
    // Mutable so the const tooltip callbacks can still count each request.
    mutable int tooltipAsks = 0;
    std::vector<FrameRecord> frames;                           // the blocks of WM_LINK_FRAME
    std::vector<configurator::core::WindowCloseKind> closing;  // each OnWindowClosing

    // Counts before answering, so every request is counted, even one that gets an empty string.
    std::string AnswerTooltip() const {
        ++tooltipAsks;
        return tooltip;
    }
    // Any message other than WM_LINK_FRAME is dropped without a record.
    void RecordMessage(uint32_t message, std::vector<uint8_t> block) {
        if (message == platform::window::WM_LINK_FRAME)
            frames.push_back({std::move(block), std::this_thread::get_id()});
    }
};

// Besides the shared record, this recorder also keeps paramChanged.
class RecordingBaseEvents : public base::core::IBaseWindowEvents, public WindowEventRecord {
public:
    void OnButtonClicked(int id) override { clicked.push_back(id); }
    void OnParamControlChanged(int id) override { paramChanged.push_back(id); }
    void OnEnterKey() override { ++enterKeys; }
    std::string ErrorTooltipText() const override { return AnswerTooltip(); }
    void OnWindowMessage(uint32_t message, std::vector<uint8_t> block) override {
        RecordMessage(message, std::move(block));
    }
    void OnWindowClosing(configurator::core::WindowCloseKind kind) override { closing.push_back(kind); }

    std::vector<int> paramChanged;
};

class RecordingRoverEvents : public rover::core::IRoverWindowEvents, public WindowEventRecord {
public:
    void OnButtonClicked(int id) override { clicked.push_back(id); }
    void OnRadioTypeChanged() override { ++radioTypeChanges; }
    // Counts first and then runs the hook, so a hook that reads portDropDowns already sees this
    // drop-down included.
    void OnPortDropDown() override {
        ++portDropDowns;
        if (onPortDropDown) {
            onPortDropDown();
        }
    }
    void OnPortSelectionChanged() override { ++portSelections; }
    void OnEnterKey() override { ++enterKeys; }
    std::string ErrorTooltipText() const override { return AnswerTooltip(); }
    void OnWindowMessage(uint32_t message, std::vector<uint8_t> block) override {
        RecordMessage(message, std::move(block));
    }
    void OnWindowClosing(configurator::core::WindowCloseKind kind) override { closing.push_back(kind); }

    int radioTypeChanges = 0;
    int portDropDowns = 0;
    std::function<void()> onPortDropDown;  // runs inside OnPortDropDown, before the list shows
    int portSelections = 0;
};

}  // namespace kivrel::configurator::gui
