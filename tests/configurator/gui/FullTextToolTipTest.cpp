// Captions that English shortens carry their full text as the control's tooltip; the Chinese
// windows, whose captions are whole, get no tooltip from their templates.
#include <gtest/gtest.h>

#include <QLabel>
#include <QString>
#include <string>

#include "base/gui/CKivrelBaseMainPCDlg.h"
#include "rover/gui/CKivrelRoverPCDlg.h"
#include "tests/configurator/gui/GuiTestSupport.h"
#include "tests/support/EnglishTexts.h"

namespace kivrel::configurator::gui {

using namespace kivrel::tests::support;

namespace {

// The tooltip of the label that shows caption, or of the control with id when caption is empty.
QString ToolTipOf(const platform::qt::DialogWindow& window, int id, const char* caption = "") {
    for (const auto& [control, widget] : window.Controls()) {
        const bool wanted = *caption != '\0'
                                ? control.kind == platform::qt::ControlKind::Label && control.text == caption
                                : control.id == id;
        if (wanted) return widget->toolTip();
    }
    ADD_FAILURE() << "no control " << id << " " << caption;
    return {};
}

int ToolTipCount(const platform::qt::DialogWindow& window) {
    int count = 0;
    for (const auto& [control, widget] : window.Controls()) count += widget->toolTip().isEmpty() ? 0 : 1;
    return count;
}

}  // namespace

TEST(FullTextToolTipTest, EnglishShortCaptionsCarryTheirFullText) {
    const EnglishTexts english;
    base::gui::CKivrelBaseMainPCDlg base(nullptr);
    EXPECT_EQ(ToolTipOf(base, 1004), Q("Calibrate the stick zero points"));
    EXPECT_EQ(ToolTipOf(base, 1032), Q("Start or stop the firmware upgrade"));
    EXPECT_EQ(ToolTipOf(base, -1, "Module IP [reset]"),
              Q("Module IP address (takes effect after a video-link reset)"));
    EXPECT_EQ(ToolTipOf(base, -1, "Cal. DY"), Q("Calibrated value DY"));
    EXPECT_EQ(ToolTipOf(base, 1002), QString());  // "Connect" is whole
    rover::gui::CKivrelRoverPCDlg rover(nullptr);
    EXPECT_EQ(ToolTipOf(rover, 1014), Q("Save the parameters to a file"));
    EXPECT_EQ(ToolTipOf(rover, -1, "Video"), Q("Video-link radio type"));
}

TEST(FullTextToolTipTest, ChineseCaptionsHaveNone) {
    base::gui::CKivrelBaseMainPCDlg base(nullptr);
    EXPECT_EQ(ToolTipCount(base), 0);
    rover::gui::CKivrelRoverPCDlg rover(nullptr);
    EXPECT_EQ(ToolTipCount(rover), 0);
}

}  // namespace kivrel::configurator::gui
