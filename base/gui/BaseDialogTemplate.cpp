/*
 * Builds the base window's dialog template as a flat list of controls, each with id, kind,
 * caption, combo items, rectangle and initial style. Four helpers append their controls in turn:
 * the command buttons and general settings, the three columns of live values, the lower-left
 * gamepad area with the bottom rows, and the sixteen-row channel grid. The order of appending is
 * the order of creation and tabbing, so moving a push_back moves the control in the tab sequence.
 * Static labels take id -1, and controls whose caption may be shortened carry a full-text tooltip
 * through WithFullText.
 */
#include "base/gui/BaseDialogTemplate.h"

#include <array>
#include <string>

#include "base/core/BaseControlIds.h"
#include "base/core/BaseTexts.h"
#include "platform/locale/UiText.h"

namespace kivrel::base::gui {

// Captions come through Tr. Where English has to shorten one to fit its control, the template also
// names UiText("tooltip", <the same original>): its translation is the full text, shown as the
// control's tooltip (the originals have none).

namespace {

namespace id = base::core::base_id;
using K = platform::qt::ControlKind;
using platform::locale::Tr;
using platform::locale::TrIfTranslated;
using platform::locale::UiText;
using platform::qt::WithFullText;

// The device's own names, the same in every language.
const std::vector<std::string> kOtherComModes = {"CDC <=> RAD", "AUX <=> RAD", "CDC <=> AUX"};
const std::vector<std::string> kRadioTypes = {"LC6600", "CX670X"};
const std::vector<std::string> kChannelSources = {"LX", "LY", "RX", "RY", "DX",   "DY",   "PWR", "P",
                                                  "H",  "L",  "LB", "RB", "LSRL", "RSRL", "X12", "Y12"};
// Every drop-down combo in this template uses this height in its rectangle.
constexpr int kComboDropHeight = 63;

// Top-left block: three rows of command buttons, then the mode combos, the two baud-rate edits and
// the two switches. Rectangles are x, y, width, height, so buttons in a row sit side by side: the
// first ends at 6+62 = 68 and the next starts at 72.
void AddCommandsAndSettings(std::vector<platform::qt::ControlTemplate>& c) {
    // Uses the same base_text entry as HeadlessBaseView's initial caption, so both start with one
    // text.
    c.push_back({id::kConnect, K::PushButton, Tr(base::core::base_text::kConnect), {}, {6, 6, 62, 12}});
    c.push_back(
        WithFullText({id::kOpenParamFile, K::PushButton, Tr(UiText("打开参数文件")), {}, {72, 6, 62, 12}},
                     UiText("tooltip", "打开参数文件")));
    c.push_back(
        WithFullText({id::kSaveParamFile, K::PushButton, Tr(UiText("另存参数文件")), {}, {138, 6, 62, 12}},
                     UiText("tooltip", "另存参数文件")));
    c.push_back(WithFullText({id::kStickZero, K::PushButton, Tr(UiText("摇杆零点校准")), {}, {6, 19, 56, 12}},
                             UiText("tooltip", "摇杆零点校准")));
    c.push_back(
        WithFullText({id::kTravelStart, K::PushButton, Tr(UiText("摇杆行程校准启动")), {}, {63, 19, 68, 12}},
                     UiText("tooltip", "摇杆行程校准启动")));
    c.push_back(
        WithFullText({id::kTravelStop, K::PushButton, Tr(UiText("摇杆行程校准停止")), {}, {133, 19, 68, 12}},
                     UiText("tooltip", "摇杆行程校准停止")));
    c.push_back(WithFullText({id::kResetVideo, K::PushButton, Tr(UiText("图传重置")), {}, {6, 32, 56, 12}},
                             UiText("tooltip", "图传重置")));
    // The voltage-calibration button and its edit start hidden; the window's ShowVoltCalib shows
    // or hides both together.
    c.push_back(WithFullText({id::kCalibVoltage,
                              K::PushButton,
                              Tr(UiText("电压校准")),
                              {},
                              {63, 32, 42, 12},
                              platform::qt::kStyleHidden},
                             UiText("tooltip", "电压校准")));
    // Empty here; the window's constructor writes kInitialVoltCalib into it.
    c.push_back({id::kVoltCalibEdit, K::Edit, "", {}, {106, 32, 38, 12}, platform::qt::kStyleHidden});
    c.push_back(WithFullText({id::kResetParams, K::PushButton, Tr(UiText("参数重置")), {}, {145, 32, 56, 12}},
                             UiText("tooltip", "参数重置")));
    c.push_back({-1, K::Label, Tr(UiText("摇杆模式")), {}, {12, 46, 45, 8}});
    // Translated when the template is built, unlike the device-named lists above.
    const std::vector<std::string> joystickModes = {Tr(UiText("日本")), Tr(UiText("美国")),
                                                    Tr(UiText("中国")), Tr(UiText("反日"))};
    // Only the fourth item's full text is given as this combo's tooltip.
    c.push_back(
        WithFullText({id::kJoystickMode, K::ComboDropDown, "", joystickModes, {7, 55, 49, kComboDropHeight}},
                     UiText("tooltip", "反日")));
    c.push_back(WithFullText({-1, K::Label, Tr(UiText("主串口模式")), {}, {69, 46, 41, 8}},
                             UiText("tooltip", "主串口模式")));
    const std::vector<std::string> mainComModes = {Tr(UiText("透传模式")), Tr(UiText("协议模式"))};
    c.push_back({id::kMainComMode, K::ComboDropDown, "", mainComModes, {61, 55, 61, kComboDropHeight}});
    c.push_back(WithFullText({-1, K::Label, Tr(UiText("其他串口模式")), {}, {139, 46, 49, 8}},
                             UiText("tooltip", "其他串口模式")));
    c.push_back({id::kOtherComMode, K::ComboDropDown, "", kOtherComModes, {127, 55, 73, kComboDropHeight}});
    c.push_back(WithFullText({-1, K::Label, Tr(UiText("地面AUX口波特率")), {}, {6, 70, 61, 8}},
                             UiText("tooltip", "地面AUX口波特率")));
    // Edit texts start empty and are filled by the window from a default set.
    c.push_back({id::kBaseAuxBaud, K::Edit, "", {}, {68, 68, 34, 12}});
    c.push_back(WithFullText({-1, K::Label, Tr(UiText("天空AUX口波特率")), {}, {104, 70, 61, 8}},
                             UiText("tooltip", "天空AUX口波特率")));
    c.push_back({id::kRoverAuxBaud, K::Edit, "", {}, {166, 68, 34, 12}});
    c.push_back(
        WithFullText({id::kNetcardSwitch, K::CheckBox, Tr(UiText("USB有线网卡使能")), {}, {7, 81, 70, 8}},
                     UiText("tooltip", "USB有线网卡使能")));
    c.push_back(
        WithFullText({id::kUsbHidSwitch, K::CheckBox, Tr(UiText("USB游戏手柄使能")), {}, {133, 81, 70, 8}},
                     UiText("tooltip", "USB游戏手柄使能")));
}

// Three columns of seven label/value rows; row 0 of the right column sits one unit higher.
// Rows 1-6 show status page 2: raw axes left, calibrated axes middle, channels right.
void AddLiveValues(std::vector<platform::qt::ControlTemplate>& c) {
    // fullText goes into the template's tooltip field; the raw-value labels pass "".
    struct Label {
        const char* caption;
        const char* fullText;
    };
    // Indexed [row][column]. Row 0 holds the two voltages and the link quality, and rows 1 to 6
    // hold the raw, calibrated and channel names. Full texts go through TrIfTranslated rather than
    // Tr.
    const std::array<std::array<Label, 3>, 7> labels = {{
        {{{Tr(UiText("充电电压")), TrIfTranslated(UiText("tooltip", "充电电压"))},
          {Tr(UiText("电池电压")), TrIfTranslated(UiText("tooltip", "电池电压"))},
          {Tr(UiText("数传质量")), TrIfTranslated(UiText("tooltip", "数传质量"))}}},
        {{{Tr(UiText("原始值LX")), ""},
          {Tr(UiText("校准值LX")), TrIfTranslated(UiText("tooltip", "校准值LX"))},
          {Tr(UiText("飞机油门")), ""}}},
        {{{Tr(UiText("原始值LY")), ""},
          {Tr(UiText("校准值LY")), TrIfTranslated(UiText("tooltip", "校准值LY"))},
          {Tr(UiText("飞机副翼")), ""}}},
        {{{Tr(UiText("原始值RX")), ""},
          {Tr(UiText("校准值RX")), TrIfTranslated(UiText("tooltip", "校准值RX"))},
          {Tr(UiText("飞机升降")), ""}}},
        {{{Tr(UiText("原始值RY")), ""},
          {Tr(UiText("校准值RY")), TrIfTranslated(UiText("tooltip", "校准值RY"))},
          {Tr(UiText("飞机方向")), ""}}},
        {{{Tr(UiText("原始值DX")), ""},
          {Tr(UiText("校准值DX")), TrIfTranslated(UiText("tooltip", "校准值DX"))},
          {Tr(UiText("云台俯仰")), TrIfTranslated(UiText("tooltip", "云台俯仰"))}}},
        {{{Tr(UiText("原始值DY")), ""},
          {Tr(UiText("校准值DY")), TrIfTranslated(UiText("tooltip", "校准值DY"))},
          {Tr(UiText("云台指向")), TrIfTranslated(UiText("tooltip", "云台指向"))}}},
    }};
    const std::array<int, 3> labelX = {7, 73, 137};
    const std::array<int, 3> valueX = {40, 106, 172};
    const std::array<int, 3> row0Ids = {id::kChargeVoltage, id::kBatteryVoltage, id::kLinkQuality};
    // Each of the 7 rows adds a label, then a value, per column: 42 controls in all, so the tab
    // order runs across a row before going down.
    for (size_t k = 0; k < labels.size(); ++k) {
        for (size_t col = 0; col < 3; ++col) {
            // Rows 1-6 read kStatusPage2 column by column at index 6*col + k - 1. For example, row
            // 3 of the middle column takes entry 8, and the right column uses entries 12 to 17.
            const int valueId = k == 0 ? row0Ids[col] : id::kStatusPage2[6 * col + k - 1];
            const bool linkQuality = k == 0 && col == 2;
            const int step = 10 * static_cast<int>(k);
            // Below row 0 the rows step 10 units. For example, row 3 puts its label at y 122 and
            // its value at 121, one unit above the label.
            const int labelY = k == 0 ? (linkQuality ? 92 : 93) : 92 + step;
            const int valueY = k == 0 ? (linkQuality ? 91 : 92) : 91 + step;
            const Label& label = labels[k][col];
            // The link-quality label also starts at x 139 instead of the column's 137.
            c.push_back({-1,
                         K::Label,
                         label.caption,
                         {},
                         {linkQuality ? 139 : labelX[col], labelY, 33, 8},
                         platform::qt::kStyleNone,
                         label.fullText});
            c.push_back({valueId, K::Value, "", {}, {valueX[col], valueY, 28, 9}});
        }
    }
}

// Below the live values come the read-only button-state box, the gamepad report line and its
// button. Then come the bottom rows: radio type, the two IP addresses, versions, error code,
// progress, the firmware and upgrade buttons, and the status line across the width.
void AddLowerLeftAndBottom(std::vector<platform::qt::ControlTemplate>& c) {
    c.push_back(
        {id::kButtonStates, K::MultiLineEdit, "", {}, {7, 161, 194, 29}, platform::qt::kStyleReadOnly});
    // A Value placeholder; the window binds its own label to this id for the gamepad report.
    c.push_back({id::kGamepadData, K::Value, "", {}, {7, 191, 194, 18}});
    // Its caption is base_text::kViewGamepad, which the headless view also starts from.
    c.push_back(
        {id::kGamepadView, K::PushButton, Tr(base::core::base_text::kViewGamepad), {}, {7, 210, 194, 12}});
    c.push_back(WithFullText({-1, K::Label, Tr(UiText("图传类型")), {}, {6, 225, 33, 8}},
                             UiText("tooltip", "图传类型")));
    c.push_back({id::kRadioType, K::ComboDropDown, "", kRadioTypes, {40, 223, 36, kComboDropHeight}});
    c.push_back(WithFullText({-1, K::Label, Tr(UiText("模块IP[需图传重置]")), {}, {77, 225, 73, 8}},
                             UiText("tooltip", "模块IP[需图传重置]")));
    c.push_back({id::kSelfIp, K::IpAddress, "", {}, {150, 223, 76, 11}});
    c.push_back(WithFullText({-1, K::Label, Tr(UiText("目标IP[上传后生效]")), {}, {226, 225, 73, 8}},
                             UiText("tooltip", "目标IP[上传后生效]")));
    c.push_back({id::kDestIp, K::IpAddress, "", {}, {301, 223, 76, 11}});
    c.push_back(WithFullText({-1, K::Label, Tr(UiText("硬件版本")), {}, {6, 238, 33, 8}},
                             UiText("tooltip", "硬件版本")));
    c.push_back({id::kHardwareVersion, K::Value, "", {}, {40, 237, 26, 9}});
    c.push_back(WithFullText({-1, K::Label, Tr(UiText("固件版本")), {}, {69, 238, 33, 8}},
                             UiText("tooltip", "固件版本")));
    c.push_back({id::kFirmwareVersion, K::Value, "", {}, {103, 237, 44, 9}});
    c.push_back(WithFullText({-1, K::Label, Tr(UiText("错误代码")), {}, {148, 238, 33, 8}},
                             UiText("tooltip", "错误代码")));
    // Read-only, like the status line below.
    c.push_back({id::kErrorCode, K::RichLine, "", {}, {182, 237, 50, 9}, platform::qt::kStyleReadOnly});
    c.push_back({id::kProgress, K::Value, "", {}, {235, 236, 66, 12}});
    c.push_back(
        WithFullText({id::kOpenFirmware, K::PushButton, Tr(UiText("打开固件")), {}, {303, 236, 36, 12}},
                     UiText("tooltip", "打开固件")));
    // Starts disabled.
    c.push_back(WithFullText({id::kStartUpgrade,
                              K::PushButton,
                              Tr(base::core::base_text::kStartUpgrade),
                              {},
                              {340, 236, 36, 12},
                              platform::qt::kStyleDisabled},
                             UiText("tooltip", "开始升级")));
    // Read-only and disabled from the start, spanning 370 of the window's 384 units.
    c.push_back({id::kStatusLine,
                 K::RichLine,
                 "",
                 {},
                 {6, 250, 370, 11},
                 platform::qt::kStyleReadOnly | platform::qt::kStyleDisabled});
}

// Right side: a header row, then 16 channel rows, each 13 units below the last. Each row holds a
// reverse check, a source combo, min and max travel, trim, a failsafe check and a failsafe edit.
void AddChannelGrid(std::vector<platform::qt::ControlTemplate>& c) {
    c.push_back({-1, K::Label, "CH", {}, {205, 6, 8, 8}});
    c.push_back(
        WithFullText({-1, K::Label, Tr(UiText("反向")), {}, {215, 6, 17, 8}}, UiText("tooltip", "反向")));
    c.push_back(
        WithFullText({-1, K::Label, Tr(UiText("映射")), {}, {234, 6, 17, 8}}, UiText("tooltip", "映射")));
    c.push_back(WithFullText({-1, K::Label, Tr(UiText("负行程%")), {}, {255, 6, 30, 8}},
                             UiText("tooltip", "负行程%")));
    c.push_back(WithFullText({-1, K::Label, Tr(UiText("正行程%")), {}, {284, 6, 30, 8}},
                             UiText("tooltip", "正行程%")));
    c.push_back({-1, K::Label, Tr(UiText("微调%")), {}, {314, 6, 21, 8}});
    c.push_back({-1, K::Label, Tr(UiText("失控保护%")), {}, {340, 6, 38, 8}});
    for (int r = 0; r < 16; ++r) {
        const auto row = static_cast<size_t>(r);
        // Two-digit channel names: r = 7 gives "07" and r = 12 gives "12".
        const std::string name = (r < 10 ? "0" : "") + std::to_string(r);
        // Source combos of rows 0 and 1 sit one unit below the row's edits: r = 1 gives 28 against
        // the edits' 27, while r = 2 gives 40, like its edits.
        const int sourceY = r < 2 ? 15 + 13 * r : 14 + 13 * r;
        // Row labels sit 3 units below the edits, and only "00" gets width 9.
        c.push_back({-1, K::Label, name, {}, {205, 17 + 13 * r, r == 0 ? 9 : 8, 8}});
        // Reverse and failsafe boxes take their ids from tables indexed by row; the other controls
        // use id functions of r.
        c.push_back({id::kReverseCheck[row], K::CheckBox, "", {}, {219, 16 + 13 * r, 8, 10}});
        c.push_back({id::SourceCombo(r),
                     K::ComboDropDown,
                     "",
                     kChannelSources,
                     {229, sourceY, 26, kComboDropHeight}});
        c.push_back({id::MinTravelEdit(r), K::Edit, "", {}, {256, 14 + 13 * r, 28, 12}});
        c.push_back({id::MaxTravelEdit(r), K::Edit, "", {}, {284, 14 + 13 * r, 28, 12}});
        c.push_back({id::TrimEdit(r), K::Edit, "", {}, {312, 14 + 13 * r, 24, 12}});
        c.push_back({id::kFailsafeCheck[row], K::CheckBox, "", {}, {342, 15 + 13 * r, 8, 10}});
        c.push_back({id::FailsafeEdit(r), K::Edit, "", {}, {351, 14 + 13 * r, 25, 12}});
    }
}

}  // namespace

// Builds a fresh template on every call; the window's constructor calls it once per window.
platform::qt::DialogTemplate BaseDialogTemplate() {
    // Title from base_text, 384 x 268 units, Consolas at size 12, with the controls appended
    // below.
    platform::qt::DialogTemplate t{base::core::base_text::kWindowTitle, 384, 268, "Consolas", 12, {}};
    AddCommandsAndSettings(t.controls);
    AddLiveValues(t.controls);
    AddLowerLeftAndBottom(t.controls);
    AddChannelGrid(t.controls);
    return t;
}

}  // namespace kivrel::base::gui
