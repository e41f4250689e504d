/*
 * Lists the keys whose values differ between two parameter sets and renders them as text lines or
 * as a JSON array. Each key's meaning decides how its values are formatted.
 */
#include "params/ParamDiff.h"

#include "params/JsonText.h"
#include "params/ParamMeaning.h"

namespace kivrel::params {

namespace {

std::string SideText(const ParamMeaning& meaning, const std::optional<int64_t>& value) {
    // A missing value is a key the file lacks and prints as "(absent)".
    return value ? ValueText(meaning, *value) : "(absent)";
}

}  // namespace

std::vector<ParamDifference> Differences(const ParamValues& from, const ParamValues& to) {
    std::vector<ParamDifference> differences;
    // Only indexes that both sets hold are compared, so an index past the shorter set is never
    // reported. An absent value differs from a present one, while two absent values compare equal.
    for (size_t i = 0; i < from.values.size() && i < to.values.size(); ++i) {
        if (from.values[i] != to.values[i]) differences.push_back({i, from.values[i], to.values[i]});
    }
    return differences;
}

std::string DiffText(DeviceKind kind, const std::vector<ParamDifference>& differences) {
    std::string text;
    for (const ParamDifference& difference : differences) {
        const ParamMeaning& meaning = MeaningOf(kind, difference.index);
        text += ParamKeys(kind)[difference.index].name + ": " + SideText(meaning, difference.from) + " -> " +
                SideText(meaning, difference.to) + "\n";
    }
    return text;
}

std::string DiffJson(DeviceKind kind, const std::vector<ParamDifference>& differences) {
    std::vector<std::string> objects;
    for (const ParamDifference& difference : differences) {
        const ParamMeaning& meaning = MeaningOf(kind, difference.index);
        // KeyJsonMembers supplies the key's own members; "old" and "new" are appended after them
        // in one object.
        objects.push_back(KeyJsonMembers(kind, difference.index) +
                          ", \"old\": " + ValueJson(meaning, difference.from) +
                          ", \"new\": " + ValueJson(meaning, difference.to));
    }
    return JsonObjectLines(objects);
}

}  // namespace kivrel::params
