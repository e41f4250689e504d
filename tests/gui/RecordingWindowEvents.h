/*
 * Test doubles for the base and rover window event interfaces: each override records its call in
 * the shared WindowEventRecord fields, or in counters of its own, for the test to read afterwards.
 * Tooltip requests return a preset text and are counted, and each frame keeps the thread that
 * delivered it.
 */
#pragma once
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "base/core/BaseWindowEvents.h"
#include "rover/core/RoverWindowEvents.h"

// What a window forwarded, in order, and on which thread frames arrived.
struct FrameRecord {
    std::vector<uint8_t> bytes;
    std::thread::id thread;
};

// Holds what both recorders share; each vector keeps its calls in the order they came.
struct WindowEventRecord {
    std::vector<int> clicked;
    int enterKeys = 0;
    std::string tooltip;  // the answer to the next tooltip request
    // Mutable so that the const tooltip request can still count itself.
    mutable int tooltipAsks = 0;
    std::vector<FrameRecord> frames;
    std::vector<bool> closing;  // saveSettings of each OnWindowClosing

    std::string AnswerTooltip() const {
        ++tooltipAsks;
        return tooltip;
    }
    // Records the id of the calling thread, not of the thread that created the recorder, so a test
    // can check that frames came from the thread it expects.
    void RecordFrame(std::vector<uint8_t> frame) {
        frames.push_back({std::move(frame), std::this_thread::get_id()});
    }
};

// Only the base window reports parameter controls, so paramChanged sits here and not in the shared
// record.
class RecordingBaseEvents : public IBaseWindowEvents, public WindowEventRecord {
public:
    void OnButtonClicked(int id) override { clicked.push_back(id); }
    void OnParamControlChanged(int id) override { paramChanged.push_back(id); }
    void OnEnterKey() override { ++enterKeys; }
    std::string ErrorTooltipText() const override { return AnswerTooltip(); }
    void OnLinkFrame(std::vector<uint8_t> frame) override { RecordFrame(std::move(frame)); }
    void OnWindowClosing(bool saveSettings) override { closing.push_back(saveSettings); }

    std::vector<int> paramChanged;
};

class RecordingRoverEvents : public IRoverWindowEvents, public WindowEventRecord {
public:
    void OnButtonClicked(int id) override { clicked.push_back(id); }
    void OnRadioTypeChanged() override { ++radioTypeChanges; }
    // The count goes up before the hook runs, and an empty hook is skipped.
    void OnPortDropDown() override {
        ++portDropDowns;
        if (onPortDropDown) {
            onPortDropDown();
        }
    }
    void OnPortSelectionChanged() override { ++portSelections; }
    void OnEnterKey() override { ++enterKeys; }
    std::string ErrorTooltipText() const override { return AnswerTooltip(); }
    void OnLinkFrame(std::vector<uint8_t> frame) override { RecordFrame(std::move(frame)); }
    void OnWindowClosing(bool saveSettings) override { closing.push_back(saveSettings); }

    int radioTypeChanges = 0;
    int portDropDowns = 0;
    std::function<void()> onPortDropDown;  // runs inside OnPortDropDown, before the list shows
    int portSelections = 0;
};
