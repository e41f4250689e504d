#include "base/core/BaseParamFile.h"

#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/os/FormatText.h"
#include "platform/profile/Profile.h"
#include "platform/profile/TextToNumber.h"

namespace kivrel::base::core {

namespace {

constexpr const char* kSection = "Param";

// Calls visit(key, field) for the 122 keys in file order; Set is BaseParamSet, const or not.
template <class Set, class Visit>
void VisitParamKeys(Set& set, Visit&& visit) {
    visit("m_combo_main_com_mode", set.m_combo_main_com_mode);
    visit("m_combo_other_com_mode", set.m_combo_other_com_mode);
    visit("m_combo_joystick_mode", set.m_combo_joystick_mode);
    visit("m_check_netcard_switch", set.m_check_netcard_switch);
    visit("m_check_usbhid_switch", set.m_check_usbhid_switch);
    visit("m_edit_base_aux_com_baud", set.m_edit_base_aux_com_baud);
    visit("m_edit_rover_aux_com_baud", set.m_edit_rover_aux_com_baud);
    visit("m_combo_radio_type", set.m_combo_radio_type);
    visit("m_self_ip_addr", set.m_self_ip_addr);
    visit("m_dest_ip_addr", set.m_dest_ip_addr);
    for (size_t ch = 0; ch < set.m_combo_sbus_ch_map.size(); ++ch) {
        const std::string index = "[" + std::to_string(ch) + "]";
        visit("m_combo_sbus_ch_map" + index, set.m_combo_sbus_ch_map[ch]);
        visit("m_check_sbus_ch_rev" + index, set.m_check_sbus_ch_rev[ch]);
        visit("m_edit_sbus_ch_min_pct" + index, set.m_edit_sbus_ch_min_pct[ch]);
        visit("m_edit_sbus_ch_max_pct" + index, set.m_edit_sbus_ch_max_pct[ch]);
        visit("m_edit_sbus_ch_trim_pct" + index, set.m_edit_sbus_ch_trim_pct[ch]);
        visit("m_check_sbus_failsafe_flag" + index, set.m_check_sbus_failsafe_flag[ch]);
        visit("m_edit_sbus_failsafe_data_pct" + index, set.m_edit_sbus_failsafe_data_pct[ch]);
    }
}

// The two addresses are the set's only unsigned fields; they are stored as hexadecimal.
template <class Field>
constexpr bool kIsAddress = std::is_same_v<std::remove_cvref_t<Field>, uint32_t>;

}  // namespace

bool ReadParamFile(const std::filesystem::path& path, BaseParamSet& set) {
    std::vector<std::string> keys;
    VisitParamKeys(set, [&](std::string key, auto&) { keys.push_back(std::move(key)); });
    const std::optional<std::vector<std::string>> values =
        platform::profile::ReadPrivateProfileStrings(kSection, keys, "0", path);
    if (!values) return false;
    size_t next = 0;
    VisitParamKeys(set, [&](const std::string&, auto& field) {
        const std::string& text = (*values)[next++];
        if constexpr (kIsAddress<decltype(field)>) {
            field = platform::profile::HexToUInt(text);
        } else {
            field = platform::profile::DecimalToInt(text);
        }
    });
    return true;
}

bool WriteParamFile(const std::filesystem::path& path, const BaseParamSet& set) {
    std::vector<std::pair<std::string, std::string>> entries;
    VisitParamKeys(set, [&](std::string key, const auto& field) {
        if constexpr (kIsAddress<decltype(field)>) {
            entries.emplace_back(std::move(key),
                                 platform::os::FormatText("%08X", static_cast<unsigned>(field)));
        } else {
            entries.emplace_back(std::move(key), platform::os::FormatText("%d", static_cast<int>(field)));
        }
    });
    return platform::profile::WritePrivateProfileStrings(kSection, entries, path);
}

}  // namespace kivrel::base::core
