/*
 * Builds the rover window's description as data: title, size, font and the list of controls, each
 * with id, kind, caption, items, rectangle and initial style. Shortened captions get their full
 * text as a tooltip through WithFullText. The shared dialog code then creates the window from this
 * list.
 */
#include "rover/gui/RoverDialogTemplate.h"

#include "platform/locale/UiText.h"
#include "rover/core/RoverControlIds.h"
#include "rover/core/RoverTexts.h"

namespace kivrel::rover::gui {

// Captions come through Tr. Where English has to shorten one to fit its control, the template also
// names UiText("tooltip", <the same original>): its translation is the full text, shown as the
// control's tooltip (the originals have none).

namespace {

namespace id = rover::core::rover_id;
using K = platform::qt::ControlKind;
using platform::locale::Tr;
using platform::locale::UiText;
using platform::qt::WithFullText;

}  // namespace

platform::qt::DialogTemplate RoverDialogTemplate() {
    // Title, 219 x 99 dialog units and Consolas at size 12; the control list starts empty and is
    // filled below.
    platform::qt::DialogTemplate t{rover::core::rover_text::kWindowTitle, 219, 99, "Consolas", 12, {}};
    auto& c = t.controls;
    // The order of push_back calls is creation and tab order, so moving a line changes keyboard
    // navigation.
    c.push_back({id::kConnect, K::PushButton, Tr(rover::core::rover_text::kConnect), {}, {43, 7, 47, 12}});
    c.push_back({id::kFirmwareVersion, K::Value, "", {}, {109, 72, 32, 9}});
    // Labels carry id -1, so program logic never addresses them.
    c.push_back(WithFullText({-1, K::Label, Tr(UiText("固件版本")), {}, {75, 73, 33, 8}},
                             UiText("tooltip", "固件版本")));
    c.push_back(WithFullText({-1, K::Label, Tr(UiText("错误代码")), {}, {144, 73, 33, 8}},
                             UiText("tooltip", "错误代码")));
    c.push_back({id::kHardwareVersion, K::Value, "", {}, {41, 72, 32, 9}});
    c.push_back(WithFullText({-1, K::Label, Tr(UiText("硬件版本")), {}, {8, 73, 33, 8}},
                             UiText("tooltip", "硬件版本")));
    // Read-only and disabled, so the status line only shows what the logic writes there.
    c.push_back({id::kStatusLine,
                 K::RichLine,
                 "",
                 {},
                 {7, 83, 205, 9},
                 platform::qt::kStyleReadOnly | platform::qt::kStyleDisabled});
    c.push_back(WithFullText({id::kResetVideo, K::PushButton, Tr(UiText("图传重置")), {}, {6, 20, 101, 12}},
                             UiText("tooltip", "图传重置")));
    c.push_back(
        WithFullText({id::kOpenFirmware, K::PushButton, Tr(UiText("打开固件")), {}, {138, 57, 36, 12}},
                     UiText("tooltip", "打开固件")));
    // Start upgrade starts disabled and the window does not enable it.
    c.push_back(WithFullText({id::kStartUpgrade,
                              K::PushButton,
                              Tr(rover::core::rover_text::kStartUpgrade),
                              {},
                              {176, 57, 36, 12},
                              platform::qt::kStyleDisabled},
                             UiText("tooltip", "开始升级")));
    c.push_back({id::kProgress, K::Value, "", {}, {7, 57, 130, 12}});
    // Read-only: the error code is shown, not edited.
    c.push_back({id::kErrorCode, K::RichLine, "", {}, {180, 72, 32, 9}, platform::qt::kStyleReadOnly});
    // The selected index of this box is the radio type of RoverParams, so "LC6600" is 0 and
    // "CX670X" is 1.
    c.push_back({id::kRadioType, K::ComboDropDown, "", {"LC6600", "CX670X"}, {7, 44, 36, 30}});
    // Both IP controls hold an address as the uint32_t fields of RoverParams.
    c.push_back({id::kSelfIp, K::IpAddress, "", {}, {45, 44, 83, 11}});
    c.push_back({id::kDestIp, K::IpAddress, "", {}, {129, 44, 83, 11}});
    c.push_back(WithFullText({-1, K::Label, Tr(UiText("模块IP[需图传重置]")), {}, {51, 34, 73, 8}},
                             UiText("tooltip", "模块IP[需图传重置]")));
    c.push_back(WithFullText({-1, K::Label, Tr(UiText("目标IP[上传后生效]")), {}, {134, 34, 73, 8}},
                             UiText("tooltip", "目标IP[上传后生效]")));
    c.push_back(WithFullText({-1, K::Label, Tr(UiText("图传类型")), {}, {9, 34, 33, 8}},
                             UiText("tooltip", "图传类型")));
    c.push_back(
        WithFullText({id::kResetParams, K::PushButton, Tr(UiText("参数重置")), {}, {111, 20, 101, 12}},
                     UiText("tooltip", "参数重置")));
    c.push_back(
        WithFullText({id::kOpenParamFile, K::PushButton, Tr(UiText("打开参数文件")), {}, {91, 7, 60, 12}},
                     UiText("tooltip", "打开参数文件")));
    c.push_back(
        WithFullText({id::kSaveParamFile, K::PushButton, Tr(UiText("另存参数文件")), {}, {152, 7, 60, 12}},
                     UiText("tooltip", "另存参数文件")));
    // A sorted drop-list: the user can only pick one of the entries given by the port scan.
    c.push_back({id::kPortList, K::ComboDropList, "", {}, {7, 7, 35, 30}, platform::qt::kStyleSorted});
    return t;
}

}  // namespace kivrel::rover::gui
