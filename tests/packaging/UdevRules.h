#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

namespace kivrel::tests::packaging {

// A small reader and evaluator of udev rules files, for checking our rules where the installed udev
// has no "udevadm verify". It knows the keys our rules may use and udev's line syntax: rules of
// comma-separated KEY{attr}OP"value" pairs, comments only on lines of their own, "\" continuing a line.

struct UdevPair {
    std::string m_strKey;   // ACTION, ENV, ATTRS, ...
    std::string m_strAttr;  // the part in braces, empty when none
    std::string m_strOp;    // ==, !=, =, +=, -=, :=
    std::string m_strValue;
};

struct UdevRule {
    int m_nLine = 0;
    std::vector<UdevPair> m_pairs;
};

struct UdevRules {
    std::vector<UdevRule> m_rules;
    std::vector<std::string> m_errors;  // "line N: what is wrong"
};

/// The rules in text, with every syntax error found.
UdevRules ParseUdevRules(const std::string& text);

/// One device of the chain udev walks: the device itself first, then its parents.
struct UdevDevice {
    std::string m_strSubsystem;
    std::map<std::string, std::string> m_attrs;
};

/// An event as the rules see it, and what they leave in it.
struct UdevEvent {
    std::string m_strAction = "add";
    std::vector<UdevDevice> m_chain;           // [0] is the device of the event
    std::map<std::string, std::string> m_env;  // properties, e.g. DEVTYPE
    std::set<std::string> m_tags;
    std::string m_strMode;  // MODE when a rule set it
};

/// Runs the rules over event, as udev does for the keys the reader knows.
void ApplyUdevRules(const UdevRules& rules, UdevEvent& event);

}  // namespace kivrel::tests::packaging
