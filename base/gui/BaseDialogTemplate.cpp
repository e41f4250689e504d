#include "base/gui/BaseDialogTemplate.h"

#include <array>
#include <string>

#include "base/core/BaseControlIds.h"
#include "base/core/BaseTexts.h"

namespace kivrel::base::gui {

namespace {

using K = platform::qt::ControlKind;

const std::vector<std::string> kJoystickModes = {"日本", "美国", "中国", "反日"};
const std::vector<std::string> kMainComModes = {"透传模式", "协议模式"};
const std::vector<std::string> kOtherComModes = {"CDC <=> RAD", "AUX <=> RAD", "CDC <=> AUX"};
const std::vector<std::string> kRadioTypes = {"LC6600", "CX670X"};
const std::vector<std::string> kChannelSources = {"LX", "LY", "RX", "RY", "DX",   "DY",   "PWR", "P",
                                                  "H",  "L",  "LB", "RB", "LSRL", "RSRL", "X12", "Y12"};
constexpr int kComboDropHeight = 63;

void AddCommandsAndSettings(std::vector<platform::qt::ControlTemplate>& c) {
    c.push_back(
        {base::core::base_id::kConnect, K::PushButton, base::core::base_text::kConnect, {}, {6, 6, 62, 12}});
    c.push_back({base::core::base_id::kOpenParamFile, K::PushButton, "打开参数文件", {}, {72, 6, 62, 12}});
    c.push_back({base::core::base_id::kSaveParamFile, K::PushButton, "另存参数文件", {}, {138, 6, 62, 12}});
    c.push_back({base::core::base_id::kStickZero, K::PushButton, "摇杆零点校准", {}, {6, 19, 56, 12}});
    c.push_back({base::core::base_id::kTravelStart, K::PushButton, "摇杆行程校准启动", {}, {63, 19, 68, 12}});
    c.push_back({base::core::base_id::kTravelStop, K::PushButton, "摇杆行程校准停止", {}, {133, 19, 68, 12}});
    c.push_back({base::core::base_id::kResetVideo, K::PushButton, "图传重置", {}, {6, 32, 56, 12}});
    c.push_back({base::core::base_id::kCalibVoltage,
                 K::PushButton,
                 "电压校准",
                 {},
                 {63, 32, 42, 12},
                 platform::qt::kStyleHidden});
    c.push_back({base::core::base_id::kVoltCalibEdit,
                 K::Edit,
                 "",
                 {},
                 {106, 32, 38, 12},
                 platform::qt::kStyleHidden});
    c.push_back({base::core::base_id::kResetParams, K::PushButton, "参数重置", {}, {145, 32, 56, 12}});
    c.push_back({-1, K::Label, "摇杆模式", {}, {12, 46, 45, 8}});
    c.push_back({base::core::base_id::kJoystickMode,
                 K::ComboDropDown,
                 "",
                 kJoystickModes,
                 {7, 55, 49, kComboDropHeight}});
    c.push_back({-1, K::Label, "主串口模式", {}, {69, 46, 41, 8}});
    c.push_back({base::core::base_id::kMainComMode,
                 K::ComboDropDown,
                 "",
                 kMainComModes,
                 {61, 55, 61, kComboDropHeight}});
    c.push_back({-1, K::Label, "其他串口模式", {}, {139, 46, 49, 8}});
    c.push_back({base::core::base_id::kOtherComMode,
                 K::ComboDropDown,
                 "",
                 kOtherComModes,
                 {127, 55, 73, kComboDropHeight}});
    c.push_back({-1, K::Label, "地面AUX口波特率", {}, {6, 70, 61, 8}});
    c.push_back({base::core::base_id::kBaseAuxBaud, K::Edit, "", {}, {68, 68, 34, 12}});
    c.push_back({-1, K::Label, "天空AUX口波特率", {}, {104, 70, 61, 8}});
    c.push_back({base::core::base_id::kRoverAuxBaud, K::Edit, "", {}, {166, 68, 34, 12}});
    c.push_back({base::core::base_id::kNetcardSwitch, K::CheckBox, "USB有线网卡使能", {}, {7, 81, 70, 8}});
    c.push_back({base::core::base_id::kUsbHidSwitch, K::CheckBox, "USB游戏手柄使能", {}, {133, 81, 70, 8}});
}

// Three columns of seven label/value rows; row 0 of the right column sits one unit higher.
// Rows 1-6 show status page 2: raw axes left, calibrated axes middle, channels right.
void AddLiveValues(std::vector<platform::qt::ControlTemplate>& c) {
    const std::array<std::array<const char*, 3>, 7> labels = {{
        {"充电电压", "电池电压", "数传质量"},
        {"原始值LX", "校准值LX", "飞机油门"},
        {"原始值LY", "校准值LY", "飞机副翼"},
        {"原始值RX", "校准值RX", "飞机升降"},
        {"原始值RY", "校准值RY", "飞机方向"},
        {"原始值DX", "校准值DX", "云台俯仰"},
        {"原始值DY", "校准值DY", "云台指向"},
    }};
    const std::array<int, 3> labelX = {7, 73, 137};
    const std::array<int, 3> valueX = {40, 106, 172};
    const std::array<int, 3> row0Ids = {base::core::base_id::kChargeVoltage,
                                        base::core::base_id::kBatteryVoltage,
                                        base::core::base_id::kLinkQuality};
    for (size_t k = 0; k < labels.size(); ++k) {
        for (size_t col = 0; col < 3; ++col) {
            const int id = k == 0 ? row0Ids[col] : base::core::base_id::kStatusPage2[6 * col + k - 1];
            const bool linkQuality = k == 0 && col == 2;
            const int step = 10 * static_cast<int>(k);
            const int labelY = k == 0 ? (linkQuality ? 92 : 93) : 92 + step;
            const int valueY = k == 0 ? (linkQuality ? 91 : 92) : 91 + step;
            c.push_back({-1, K::Label, labels[k][col], {}, {linkQuality ? 139 : labelX[col], labelY, 33, 8}});
            c.push_back({id, K::Value, "", {}, {valueX[col], valueY, 28, 9}});
        }
    }
}

void AddLowerLeftAndBottom(std::vector<platform::qt::ControlTemplate>& c) {
    c.push_back({base::core::base_id::kButtonStates,
                 K::MultiLineEdit,
                 "",
                 {},
                 {7, 161, 194, 29},
                 platform::qt::kStyleReadOnly});
    c.push_back({base::core::base_id::kGamepadData, K::Value, "", {}, {7, 191, 194, 18}});
    c.push_back({base::core::base_id::kGamepadView,
                 K::PushButton,
                 base::core::base_text::kViewGamepad,
                 {},
                 {7, 210, 194, 12}});
    c.push_back({-1, K::Label, "图传类型", {}, {6, 225, 33, 8}});
    c.push_back({base::core::base_id::kRadioType,
                 K::ComboDropDown,
                 "",
                 kRadioTypes,
                 {40, 223, 36, kComboDropHeight}});
    c.push_back({-1, K::Label, "模块IP[需图传重置]", {}, {77, 225, 73, 8}});
    c.push_back({base::core::base_id::kSelfIp, K::IpAddress, "", {}, {150, 223, 76, 11}});
    c.push_back({-1, K::Label, "目标IP[上传后生效]", {}, {226, 225, 73, 8}});
    c.push_back({base::core::base_id::kDestIp, K::IpAddress, "", {}, {301, 223, 76, 11}});
    c.push_back({-1, K::Label, "硬件版本", {}, {6, 238, 33, 8}});
    c.push_back({base::core::base_id::kHardwareVersion, K::Value, "", {}, {40, 237, 26, 9}});
    c.push_back({-1, K::Label, "固件版本", {}, {69, 238, 33, 8}});
    c.push_back({base::core::base_id::kFirmwareVersion, K::Value, "", {}, {103, 237, 44, 9}});
    c.push_back({-1, K::Label, "错误代码", {}, {148, 238, 33, 8}});
    c.push_back({base::core::base_id::kErrorCode,
                 K::RichLine,
                 "",
                 {},
                 {182, 237, 50, 9},
                 platform::qt::kStyleReadOnly});
    c.push_back({base::core::base_id::kProgress, K::Value, "", {}, {235, 236, 66, 12}});
    c.push_back({base::core::base_id::kOpenFirmware, K::PushButton, "打开固件", {}, {303, 236, 36, 12}});
    c.push_back({base::core::base_id::kStartUpgrade,
                 K::PushButton,
                 base::core::base_text::kStartUpgrade,
                 {},
                 {340, 236, 36, 12},
                 platform::qt::kStyleDisabled});
    c.push_back({base::core::base_id::kStatusLine,
                 K::RichLine,
                 "",
                 {},
                 {6, 250, 370, 11},
                 platform::qt::kStyleReadOnly | platform::qt::kStyleDisabled});
}

void AddChannelGrid(std::vector<platform::qt::ControlTemplate>& c) {
    c.push_back({-1, K::Label, "CH", {}, {205, 6, 8, 8}});
    c.push_back({-1, K::Label, "反向", {}, {215, 6, 17, 8}});
    c.push_back({-1, K::Label, "映射", {}, {234, 6, 17, 8}});
    c.push_back({-1, K::Label, "负行程%", {}, {255, 6, 30, 8}});
    c.push_back({-1, K::Label, "正行程%", {}, {284, 6, 30, 8}});
    c.push_back({-1, K::Label, "微调%", {}, {314, 6, 21, 8}});
    c.push_back({-1, K::Label, "失控保护%", {}, {340, 6, 38, 8}});
    for (int r = 0; r < 16; ++r) {
        const auto row = static_cast<size_t>(r);
        const std::string name = (r < 10 ? "0" : "") + std::to_string(r);
        const int sourceY = r < 2 ? 15 + 13 * r : 14 + 13 * r;
        c.push_back({-1, K::Label, name, {}, {205, 17 + 13 * r, r == 0 ? 9 : 8, 8}});
        c.push_back(
            {base::core::base_id::kReverseCheck[row], K::CheckBox, "", {}, {219, 16 + 13 * r, 8, 10}});
        c.push_back({base::core::base_id::SourceCombo(r),
                     K::ComboDropDown,
                     "",
                     kChannelSources,
                     {229, sourceY, 26, kComboDropHeight}});
        c.push_back({base::core::base_id::MinTravelEdit(r), K::Edit, "", {}, {256, 14 + 13 * r, 28, 12}});
        c.push_back({base::core::base_id::MaxTravelEdit(r), K::Edit, "", {}, {284, 14 + 13 * r, 28, 12}});
        c.push_back({base::core::base_id::TrimEdit(r), K::Edit, "", {}, {312, 14 + 13 * r, 24, 12}});
        c.push_back(
            {base::core::base_id::kFailsafeCheck[row], K::CheckBox, "", {}, {342, 15 + 13 * r, 8, 10}});
        c.push_back({base::core::base_id::FailsafeEdit(r), K::Edit, "", {}, {351, 14 + 13 * r, 25, 12}});
    }
}

platform::qt::DialogTemplate MakeTemplate() {
    platform::qt::DialogTemplate t{base::core::base_text::kWindowTitle, 384, 268, "Consolas", 12, {}};
    AddCommandsAndSettings(t.controls);
    AddLiveValues(t.controls);
    AddLowerLeftAndBottom(t.controls);
    AddChannelGrid(t.controls);
    return t;
}

}  // namespace

const platform::qt::DialogTemplate& BaseDialogTemplate() {
    static const platform::qt::DialogTemplate dialogTemplate = MakeTemplate();
    return dialogTemplate;
}

}  // namespace kivrel::base::gui
