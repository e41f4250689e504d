/*
 * Checks each held value against the low and high bounds of its ParamMeaning and builds one
 * readable line for every value outside them.
 */
#include "params/UploadCheck.h"

#include "params/ParamMeaning.h"

namespace kivrel::params {

namespace {

std::string Allowed(const ParamMeaning& meaning) {
    std::string text = "allowed " + std::to_string(meaning.low) + " to " + std::to_string(meaning.high);
    if (meaning.kind == ParamMeaning::Kind::Items) {
        text += " (";
        // A list meaning follows the range with its item texts, e.g. 'allowed 0 to 2 (off, low,
        // high)'.
        for (size_t i = 0; i < meaning.items.size(); ++i) text += (i == 0 ? "" : ", ") + meaning.items[i];
        text += ")";
    }
    return text;
}

}  // namespace

std::vector<std::string> ValuesTheWindowRefuses(const ParamValues& values) {
    std::vector<std::string> refused;
    for (size_t i = 0; i < values.values.size(); ++i) {
        // Keys holding no value are not checked and produce no line.
        if (!values.values[i]) continue;
        const ParamMeaning& meaning = MeaningOf(values.kind, i);
        const int64_t value = *values.values[i];
        if (value < meaning.low || value > meaning.high) {
            refused.push_back(ParamKeys(values.kind)[i].name + "=" + std::to_string(value) + ": " +
                              Allowed(meaning));
        }
    }
    return refused;
}

}  // namespace kivrel::params
