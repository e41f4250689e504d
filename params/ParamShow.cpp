/*
 * Prints a ParamValues for people or as JSON. For each key index in ParamKeys order, it takes the
 * meaning from MeaningOf and formats the value with ValueText, ValueJson and ValueMeaning. Text
 * lines are padded into columns; the JSON objects are joined by JsonObjectLines.
 */
#include "params/ParamShow.h"

#include <algorithm>

#include "params/JsonText.h"
#include "params/ParamMeaning.h"

namespace kivrel::params {

namespace {

constexpr size_t kValueWidth = 16;

std::string Padded(std::string text, size_t width) {
    // At least one blank always follows the text: "abc" at width 16 becomes 16 characters, while a
    // 20-character text becomes 21.
    text.resize(std::max(text.size() + 1, width), ' ');
    return text;
}

std::string MeaningText(const ParamMeaning& meaning, const std::optional<int64_t>& value) {
    if (!value) return meaning.name + ": not in the file";
    // For an address the value column already shows the dotted quad, so only the name follows.
    if (meaning.kind == ParamMeaning::Kind::Address) return meaning.name;
    return meaning.name + ": " + ValueMeaning(meaning, *value);
}

}  // namespace

std::string ShowText(const ParamValues& values) {
    const std::vector<ParamKey>& keys = ParamKeys(values.kind);
    size_t keyWidth = 0;
    // The key column is the widest name plus two.
    for (const ParamKey& key : keys) keyWidth = std::max(keyWidth, key.name.size() + 2);
    std::string text;
    for (size_t i = 0; i < keys.size(); ++i) {
        const ParamMeaning& meaning = MeaningOf(values.kind, i);
        const std::optional<int64_t>& value = values.values[i];
        text += Padded(keys[i].name, keyWidth) +
                Padded(value ? ValueText(meaning, *value) : "-", kValueWidth) + MeaningText(meaning, value) +
                "\n";
    }
    return text;
}

std::string ShowJson(const ParamValues& values) {
    std::vector<std::string> objects;
    for (size_t i = 0; i < values.values.size(); ++i) {
        const ParamMeaning& meaning = MeaningOf(values.kind, i);
        const std::optional<int64_t>& value = values.values[i];
        std::string members = KeyJsonMembers(values.kind, i) + ", \"name\": " + JsonString(meaning.name) +
                              ", \"value\": " + ValueJson(meaning, value);
        // A number carries its unit even when its value is null. Items and flags carry their item
        // only with a value, and addresses carry neither.
        if (meaning.kind == ParamMeaning::Kind::Number) {
            members += ", \"unit\": " + JsonString(meaning.unit);
        } else if (value && meaning.kind != ParamMeaning::Kind::Address) {
            members += ", \"item\": " + JsonString(ValueMeaning(meaning, *value));
        }
        objects.push_back(std::move(members));
    }
    return JsonObjectLines(objects);
}

}  // namespace kivrel::params
