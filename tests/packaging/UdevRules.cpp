/*
 * Parses udev rule text into rules made of a key, an optional {attr}, an operator and a quoted
 * value, and plays the parsed rules against a simulated device event. ParseUdevRules joins
 * backslash-continued lines, skips blank and # lines, reads comma-separated pairs with ReadPair,
 * records one error text per bad line and checks each GOTO target against the file's labels.
 * ApplyUdevRules walks the rules in order: a rule's comparisons decide whether it fires, its
 * assignments then change the event's properties, tags and mode, and a GOTO skips ahead to its
 * LABEL.
 */
#include "tests/packaging/UdevRules.h"

#include <fnmatch.h>

#include <algorithm>
#include <sstream>

namespace kivrel::tests::packaging {

namespace {

// Keys that only compare, keys that only assign, keys that do both, and whether a key takes {attr}.
const std::set<std::string> kMatchOnly = {"ACTION",  "SUBSYSTEM", "SUBSYSTEMS", "KERNEL",
                                          "KERNELS", "DRIVER",    "DRIVERS",    "ATTRS",
                                          "TAGS",    "DEVPATH",   "RESULT"};
const std::set<std::string> kAssignOnly = {"GOTO",  "LABEL", "MODE",    "OWNER",
                                           "GROUP", "RUN",   "SYMLINK", "NAME"};
const std::set<std::string> kBoth = {"ENV", "ATTR", "TAG"};
const std::set<std::string> kWithAttr = {"ENV", "ATTR", "ATTRS"};

// Only == and != compare; +=, -=, := and = all count as assignments, both here and in
// ApplyUdevRules.
bool IsMatchOp(const std::string& op) { return op == "==" || op == "!="; }

// Strips only spaces and tabs from both ends; an all-blank text gives an empty string.
std::string Trim(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Reads one KEY{attr}OP"value" at pos; returns an error text or empty.
std::string ReadPair(const std::string& line, size_t& pos, UdevPair& pair) {
    const size_t keyStart = pos;
    // A key is the run of uppercase letters and underscores starting at pos.
    while (pos < line.size() && (std::isupper(static_cast<unsigned char>(line[pos])) || line[pos] == '_'))
        ++pos;
    pair.m_strKey = line.substr(keyStart, pos - keyStart);
    if (pair.m_strKey.empty()) return "expected a key at \"" + line.substr(keyStart) + "\"";
    if (!kMatchOnly.count(pair.m_strKey) && !kAssignOnly.count(pair.m_strKey) &&
        !kBoth.count(pair.m_strKey)) {
        return "unknown key " + pair.m_strKey;
    }
    // The attr runs to the first closing brace, so ENV{ID_BUS} gives key ENV and attr ID_BUS;
    // braces do not nest.
    if (pos < line.size() && line[pos] == '{') {
        const size_t close = line.find('}', pos);
        if (close == std::string::npos) return "unclosed { after " + pair.m_strKey;
        pair.m_strAttr = line.substr(pos + 1, close - pos - 1);
        pos = close + 1;
    }
    // Exactly the keys in kWithAttr need a non-empty attr: ENV without braces gives "ENV needs
    // {name}", and ATTR{} counts as having no attr.
    if (kWithAttr.count(pair.m_strKey) != (pair.m_strAttr.empty() ? 0u : 1u)) {
        return pair.m_strKey + (pair.m_strAttr.empty() ? " needs {name}" : " takes no {name}");
    }
    // The two-character operators are tried before "=", so "==" is never read as "=" followed by a
    // stray "=".
    for (const char* op : {"==", "!=", "+=", "-=", ":=", "="}) {
        if (line.compare(pos, std::char_traits<char>::length(op), op) == 0) {
            pair.m_strOp = op;
            break;
        }
    }
    if (pair.m_strOp.empty()) return "expected an operator after " + pair.m_strKey;
    pos += pair.m_strOp.size();
    if (IsMatchOp(pair.m_strOp) && kAssignOnly.count(pair.m_strKey))
        return pair.m_strKey + " cannot be compared";
    if (!IsMatchOp(pair.m_strOp) && kMatchOnly.count(pair.m_strKey))
        return pair.m_strKey + " cannot be assigned";
    if (pos >= line.size() || line[pos] != '"')
        return "the value of " + pair.m_strKey + " is not in double quotes";
    // The value ends at the next double quote, so it cannot itself contain one.
    const size_t close = line.find('"', pos + 1);
    if (close == std::string::npos) return "unclosed quote in the value of " + pair.m_strKey;
    pair.m_strValue = line.substr(pos + 1, close - pos - 1);
    pos = close + 1;
    return "";
}

// Shell-style globbing with no flags: *, ? and [...] work, and * also matches a slash.
bool Matches(const std::string& pattern, const std::string& value) {
    return fnmatch(pattern.c_str(), value.c_str(), 0) == 0;
}

// For == the key must be present and match; != is the plain negation, so an absent ENV{X}
// satisfies ENV{X}!="1".
bool PairHolds(const UdevPair& pair, bool found, const std::string& value) {
    const bool equal = found && Matches(pair.m_strValue, value);
    return pair.m_strOp == "==" ? equal : !equal;
}

std::string Lookup(const std::map<std::string, std::string>& map, const std::string& key, bool& found) {
    const auto it = map.find(key);
    found = it != map.end();
    return found ? it->second : "";
}

// The keys that look at the event's own device and properties.
bool EventPairHolds(const UdevPair& pair, const UdevEvent& event) {
    // Keys with a plain value count as found; front() is taken as the event's own device, so the
    // chain must not be empty.
    bool found = true;
    std::string value;
    if (pair.m_strKey == "ACTION") value = event.m_strAction;
    if (pair.m_strKey == "SUBSYSTEM") value = event.m_chain.front().m_strSubsystem;
    if (pair.m_strKey == "ENV") value = Lookup(event.m_env, pair.m_strAttr, found);
    if (pair.m_strKey == "ATTR") value = Lookup(event.m_chain.front().m_attrs, pair.m_strAttr, found);
    // A tag is looked up by exact name; the value is the tag itself, so for a plain name a found
    // tag matches.
    if (pair.m_strKey == "TAG" || pair.m_strKey == "TAGS") {
        found = event.m_tags.count(pair.m_strValue) > 0;
        value = pair.m_strValue;
    }
    return PairHolds(pair, found, value);
}

// SUBSYSTEMS and ATTRS of one rule must all hold on the same device of the chain.
bool ChainPairsHold(const std::vector<const UdevPair*>& pairs, const UdevEvent& event) {
    if (pairs.empty()) return true;
    // For example, SUBSYSTEMS=="usb" with ATTRS{idVendor}=="1234" needs a single device that
    // carries both.
    return std::any_of(event.m_chain.begin(), event.m_chain.end(), [&](const UdevDevice& device) {
        return std::all_of(pairs.begin(), pairs.end(), [&](const UdevPair* pair) {
            bool found = true;
            const std::string value = pair->m_strKey == "SUBSYSTEMS"
                                          ? device.m_strSubsystem
                                          : Lookup(device.m_attrs, pair->m_strAttr, found);
            return PairHolds(*pair, found, value);
        });
    });
}

}  // namespace

UdevRules ParseUdevRules(const std::string& text) {
    UdevRules rules;
    std::istringstream in(text);
    std::string physical;
    std::string line;
    int number = 0;
    int start = 0;
    std::set<std::string> labels;
    std::vector<std::pair<int, std::string>> gotos;
    while (std::getline(in, physical)) {
        ++number;
        // start keeps the first physical line of the current logical line, and error texts report
        // that number.
        if (line.empty()) start = number;
        // A trailing backslash is dropped and the next line is joined on with no space between
        // them.
        if (!physical.empty() && physical.back() == '\\') {
            line += physical.substr(0, physical.size() - 1);
            continue;
        }
        line = Trim(line + physical);
        if (line.empty() || line[0] == '#') {
            line.clear();
            continue;
        }
        UdevRule rule;
        rule.m_nLine = start;
        size_t pos = 0;
        std::string error;
        while (error.empty()) {
            UdevPair pair;
            error = ReadPair(line, pos, pair);
            if (!error.empty()) break;
            // Labels and GOTOs are gathered across the whole file, since a GOTO may point at a
            // LABEL further down.
            if (pair.m_strKey == "LABEL") labels.insert(pair.m_strValue);
            if (pair.m_strKey == "GOTO") gotos.emplace_back(start, pair.m_strValue);
            rule.m_pairs.push_back(pair);
            while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
            if (pos == line.size()) break;
            // A trailing comma leads ReadPair to the end of the line, which reports "expected a
            // key".
            if (line[pos] != ',') error = "expected \",\" at \"" + line.substr(pos) + "\"";
            ++pos;
            while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
        }
        if (!error.empty()) rules.m_errors.push_back("line " + std::to_string(start) + ": " + error);
        // A rule with an error is still kept, holding the pairs read before the error.
        rules.m_rules.push_back(rule);
        line.clear();
    }
    for (const auto& [lineNumber, label] : gotos) {
        if (!labels.count(label)) {
            rules.m_errors.push_back("line " + std::to_string(lineNumber) + ": GOTO to a missing LABEL " +
                                     label);
        }
    }
    return rules;
}

void ApplyUdevRules(const UdevRules& rules, UdevEvent& event) {
    std::string skipTo;
    for (const UdevRule& rule : rules.m_rules) {
        // While skipping, rules without the target LABEL are passed over and the labelled rule
        // itself is evaluated; if no such rule follows, all the rest are skipped.
        if (!skipTo.empty()) {
            const bool isLabel = std::any_of(
                rule.m_pairs.begin(), rule.m_pairs.end(),
                [&](const UdevPair& pair) { return pair.m_strKey == "LABEL" && pair.m_strValue == skipTo; });
            if (!isLabel) continue;
            skipTo.clear();
        }
        std::vector<const UdevPair*> chainPairs;
        bool holds = true;
        for (const UdevPair& pair : rule.m_pairs) {
            // The first pass looks at comparisons only, setting SUBSYSTEMS and ATTRS aside to be
            // checked together on one chain device.
            if (!IsMatchOp(pair.m_strOp)) continue;
            if (pair.m_strKey == "SUBSYSTEMS" || pair.m_strKey == "ATTRS") {
                chainPairs.push_back(&pair);
            } else {
                holds = holds && EventPairHolds(pair, event);
            }
        }
        // Assignments apply only when every comparison holds; a rule with no comparisons always
        // fires.
        if (!holds || !ChainPairsHold(chainPairs, event)) continue;
        for (const UdevPair& pair : rule.m_pairs) {
            if (IsMatchOp(pair.m_strOp)) continue;
            if (pair.m_strKey == "ENV") event.m_env[pair.m_strAttr] = pair.m_strValue;
            if (pair.m_strKey == "TAG") event.m_tags.insert(pair.m_strValue);
            if (pair.m_strKey == "MODE") event.m_strMode = pair.m_strValue;
            // A GOTO takes effect from the next rule on; a later GOTO in the same rule replaces an
            // earlier one.
            if (pair.m_strKey == "GOTO") skipTo = pair.m_strValue;
        }
    }
}

}  // namespace kivrel::tests::packaging
