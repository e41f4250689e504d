#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/window/FileRequest.h"

namespace kivrel::tests::support {

// A program's headless view for the engine tests: silent, and it also records every repaint of
// the progress bar. The test reads the view's controls and scripts its answers and controls.
template <class HeadlessView>
class RecordingView : public HeadlessView {
public:
    RecordingView() : HeadlessView(nullptr) {}

    void SetProgressPercent(int32_t percent) override {
        progressRepaints.push_back(percent);
        HeadlessView::SetProgressPercent(percent);
    }

    /// The text of a control, empty when never set.
    std::string Text(int id) const { return this->ControlText(id); }
    /// The file name each file dialog of that mode (of any mode when none is given) started with.
    std::vector<std::string> FileDialogNames(
        std::optional<platform::window::FileDialogMode> mode = std::nullopt) const {
        std::vector<std::string> names;
        for (const platform::window::FileRequest& request : this->fileRequests) {
            if (!mode || request.mode == *mode) names.push_back(request.initialName);
        }
        return names;
    }

    std::vector<int32_t> progressRepaints;  // the percentage of every repaint asked for
};

}  // namespace kivrel::tests::support
