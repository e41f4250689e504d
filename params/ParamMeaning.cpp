/*
 * Gives each parameter key a meaning for people. A static table maps a key's name without its
 * channel index to a ParamMeaning, and MeaningOfKey adds the channel read from "[n]". Per-kind
 * vectors, built once in ParamKeys order, let MeaningOf look a meaning up by key index. ValueText,
 * ValueJson, KeyJsonMembers and ValueMeaning turn a value into the text, JSON and description that
 * the show commands print. They use kind, low and high to tell whether a value is one the window
 * could show.
 */
#include "params/ParamMeaning.h"

#include <cstdio>
#include <limits>
#include <map>
#include <string_view>

#include "base/core/BaseParamValidation.h"
#include "params/JsonText.h"
#include "params/ParamValues.h"

namespace kivrel::params {

namespace {

using Kind = ParamMeaning::Kind;

// Items run from 0 to count minus one: the four stick modes give 0 to 3.
ParamMeaning Items(std::string name, std::vector<std::string> items) {
    const auto high = static_cast<int64_t>(items.size()) - 1;
    return {std::move(name), Kind::Items, std::move(items), "", -1, 0, high};
}
// A check box holds 0 or 1.
ParamMeaning Flag(std::string name) { return {std::move(name), Kind::Flag, {}, "", -1, 0, 1}; }
ParamMeaning Number(std::string name, std::string unit, base::core::EditRange range) {
    return {std::move(name), Kind::Number, {}, std::move(unit), -1, range.low, range.high};
}
ParamMeaning Address(std::string name) {
    // An address may be any 32-bit unsigned value.
    return {std::move(name), Kind::Address, {}, "", -1, 0, std::numeric_limits<uint32_t>::max()};
}

// The baud rates take any 32-bit value, so ValueMeaning never calls one outside its range.
constexpr base::core::EditRange kAnyInteger{std::numeric_limits<int32_t>::min(),
                                            std::numeric_limits<int32_t>::max()};

// By the key's name without its channel index. The item texts are those of the windows' combo
// boxes, in English where the window's are Chinese.
const std::map<std::string, ParamMeaning, std::less<>>& Meanings() {
    // Built once, on first call.
    static const std::map<std::string, ParamMeaning, std::less<>> meanings = {
        {"m_combo_main_com_mode",
         Items("main serial port mode", {"transparent pass-through", "protocol mode"})},
        {"m_combo_other_com_mode",
         Items("other serial ports mode", {"CDC <=> RAD", "AUX <=> RAD", "CDC <=> AUX"})},
        {"m_combo_joystick_mode", Items("stick mode", {"Japan", "USA", "China", "reverse Japan"})},
        {"m_check_netcard_switch", Flag("USB wired network adapter enabled")},
        {"m_check_usbhid_switch", Flag("USB gamepad interface enabled")},
        {"m_edit_base_aux_com_baud", Number("ground AUX port baud rate", "baud", kAnyInteger)},
        {"m_edit_rover_aux_com_baud", Number("air AUX port baud rate", "baud", kAnyInteger)},
        {"m_combo_radio_type", Items("video-link radio type", {"LC6600", "CX670X"})},
        {"m_self_ip_addr", Address("video-link module IP address (takes effect after a video-link reset)")},
        {"m_dest_ip_addr", Address("video-link target IP address")},
        {"m_combo_sbus_ch_map", Items("source", {"LX", "LY", "RX", "RY", "DX", "DY", "PWR", "P", "H", "L",
                                                 "LB", "RB", "LSRL", "RSRL", "X12", "Y12"})},
        {"m_check_sbus_ch_rev", Flag("reversed")},
        {"m_edit_sbus_ch_min_pct", Number("negative travel", "%", base::core::kTravelPctRange)},
        {"m_edit_sbus_ch_max_pct", Number("positive travel", "%", base::core::kTravelPctRange)},
        {"m_edit_sbus_ch_trim_pct", Number("trim", "%", base::core::kTrimPctRange)},
        {"m_check_sbus_failsafe_flag", Flag("failsafe output enabled")},
        {"m_edit_sbus_failsafe_data_pct", Number("failsafe value", "%", base::core::kFailsafePctRange)},
    };
    return meanings;
}

ParamMeaning MeaningOfKey(const std::string& key) {
    const size_t bracket = key.find('[');
    // at() throws std::out_of_range for a base name with no entry, so every key ParamKeys lists
    // needs its base name here.
    ParamMeaning meaning = Meanings().at(key.substr(0, bracket));
    if (bracket != std::string::npos) {
        // stoi reads the digits after '[' and stops at ']'. For example,
        // "m_edit_sbus_ch_trim_pct[3]" gives channel 3 and the name "channel 03 trim".
        meaning.channel = std::stoi(key.substr(bracket + 1));
        char label[16];
        // %02d pads single digits, so channel 3 prints as "03".
        std::snprintf(label, sizeof label, "channel %02d ", meaning.channel);
        meaning.name = label + meaning.name;
    }
    return meaning;
}

template <DeviceKind kKind>
const std::vector<ParamMeaning>& MeaningsOfKind() {
    // Built once per kind in ParamKeys order, so meaning i belongs to key i.
    static const std::vector<ParamMeaning> meanings = [] {
        std::vector<ParamMeaning> all;
        for (const ParamKey& key : ParamKeys(kKind)) all.push_back(MeaningOfKey(key.name));
        return all;
    }();
    return meanings;
}

}  // namespace

const ParamMeaning& MeaningOf(DeviceKind kind, size_t index) {
    // at() throws for an index beyond the kind's keys.
    return kind == DeviceKind::Base ? MeaningsOfKind<DeviceKind::Base>().at(index)
                                    : MeaningsOfKind<DeviceKind::Rover>().at(index);
}

std::string ValueText(const ParamMeaning& meaning, int64_t value) {
    if (meaning.kind != Kind::Address) return std::to_string(value);
    const auto address = static_cast<uint32_t>(value);
    return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xFF) + "." +
           std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF);
}

std::string ValueJson(const ParamMeaning& meaning, const std::optional<int64_t>& value) {
    if (!value) return "null";
    // An address is a JSON string; the other kinds are bare numbers.
    return meaning.kind == Kind::Address ? JsonString(ValueText(meaning, *value)) : std::to_string(*value);
}

std::string KeyJsonMembers(DeviceKind kind, size_t index) {
    std::string members = "\"key\": " + JsonString(ParamKeys(kind).at(index).name);
    const int channel = MeaningOf(kind, index).channel;
    // Only channel keys have a channel of 0 or more; the others have -1 and get no member.
    if (channel >= 0) members += ", \"channel\": " + std::to_string(channel);
    return members;
}

std::string ValueMeaning(const ParamMeaning& meaning, int64_t value) {
    // A value is one the window can show when it lies within low to high.
    const bool shown = value >= meaning.low && value <= meaning.high;
    switch (meaning.kind) {
        case Kind::Items:
            // -1 is tested before the range: it lies below low and means an empty combo box, not a
            // bad item.
            if (value == -1) return "nothing selected";
            // items is indexed only after the range check, so it is never read out of bounds.
            return shown ? meaning.items[static_cast<size_t>(value)] : "not an item";
        case Kind::Flag:
            return value == 0 ? "no" : value == 1 ? "yes" : "neither yes (1) nor no (0)";
        case Kind::Number:
            return std::to_string(value) + " " + meaning.unit +
                   (shown
                        ? ""
                        : ", outside " + std::to_string(meaning.low) + " to " + std::to_string(meaning.high));
        // An address falls through to its dotted quad.
        case Kind::Address:
            break;
    }
    return ValueText(meaning, value);
}

}  // namespace kivrel::params
