#include "rover/gui/RoverDialogTemplate.h"

#include "rover/core/RoverControlIds.h"
#include "rover/core/RoverTexts.h"

namespace kivrel::rover::gui {

namespace {

using K = platform::qt::ControlKind;

platform::qt::DialogTemplate MakeTemplate() {
    platform::qt::DialogTemplate t{rover::core::rover_text::kWindowTitle, 219, 99, "Consolas", 12, {}};
    auto& c = t.controls;
    c.push_back({rover::core::rover_id::kConnect,
                 K::PushButton,
                 rover::core::rover_text::kConnect,
                 {},
                 {43, 7, 47, 12}});
    c.push_back({rover::core::rover_id::kFirmwareVersion, K::Value, "", {}, {109, 72, 32, 9}});
    c.push_back({-1, K::Label, "固件版本", {}, {75, 73, 33, 8}});
    c.push_back({-1, K::Label, "错误代码", {}, {144, 73, 33, 8}});
    c.push_back({rover::core::rover_id::kHardwareVersion, K::Value, "", {}, {41, 72, 32, 9}});
    c.push_back({-1, K::Label, "硬件版本", {}, {8, 73, 33, 8}});
    c.push_back({rover::core::rover_id::kStatusLine,
                 K::RichLine,
                 "",
                 {},
                 {7, 83, 205, 9},
                 platform::qt::kStyleReadOnly | platform::qt::kStyleDisabled});
    c.push_back({rover::core::rover_id::kResetVideo, K::PushButton, "图传重置", {}, {6, 20, 101, 12}});
    c.push_back({rover::core::rover_id::kOpenFirmware, K::PushButton, "打开固件", {}, {138, 57, 36, 12}});
    c.push_back({rover::core::rover_id::kStartUpgrade,
                 K::PushButton,
                 rover::core::rover_text::kStartUpgrade,
                 {},
                 {176, 57, 36, 12},
                 platform::qt::kStyleDisabled});
    c.push_back({rover::core::rover_id::kProgress, K::Value, "", {}, {7, 57, 130, 12}});
    c.push_back({rover::core::rover_id::kErrorCode,
                 K::RichLine,
                 "",
                 {},
                 {180, 72, 32, 9},
                 platform::qt::kStyleReadOnly});
    c.push_back(
        {rover::core::rover_id::kRadioType, K::ComboDropDown, "", {"LC6600", "CX670X"}, {7, 44, 36, 30}});
    c.push_back({rover::core::rover_id::kSelfIp, K::IpAddress, "", {}, {45, 44, 83, 11}});
    c.push_back({rover::core::rover_id::kDestIp, K::IpAddress, "", {}, {129, 44, 83, 11}});
    c.push_back({-1, K::Label, "模块IP[需图传重置]", {}, {51, 34, 73, 8}});
    c.push_back({-1, K::Label, "目标IP[上传后生效]", {}, {134, 34, 73, 8}});
    c.push_back({-1, K::Label, "图传类型", {}, {9, 34, 33, 8}});
    c.push_back({rover::core::rover_id::kResetParams, K::PushButton, "参数重置", {}, {111, 20, 101, 12}});
    c.push_back({rover::core::rover_id::kOpenParamFile, K::PushButton, "打开参数文件", {}, {91, 7, 60, 12}});
    c.push_back({rover::core::rover_id::kSaveParamFile, K::PushButton, "另存参数文件", {}, {152, 7, 60, 12}});
    c.push_back({rover::core::rover_id::kPortList,
                 K::ComboDropList,
                 "",
                 {},
                 {7, 7, 35, 30},
                 platform::qt::kStyleSorted});
    return t;
}

}  // namespace

const platform::qt::DialogTemplate& RoverDialogTemplate() {
    static const platform::qt::DialogTemplate dialogTemplate = MakeTemplate();
    return dialogTemplate;
}

}  // namespace kivrel::rover::gui
