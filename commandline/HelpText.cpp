/*
 * Builds the --help text as one string. Every option's left column is measured first to fix a
 * single help column, capped at kMaxHelpColumn, and each row is then padded to it.
 */
#include "commandline/HelpText.h"

#include <algorithm>
#include <sstream>

#include "commandline/BuiltinOptions.h"

namespace kivrel::commandline {

namespace {

// Help texts start in this column unless every option is narrower; a wider option puts its
// help on the next line.
constexpr size_t kMaxHelpColumn = 30;

// "  -c, --com=N" or "      --still": long names line up whether or not a letter is given.
std::string OptionColumn(const OptionSpec& option) {
    std::string column = option.shortName != '\0' ? std::string("  -") + option.shortName + ", " : "      ";
    column += "--" + option.name;
    if (!option.valueName.empty()) column += "=" + option.valueName;
    return column;
}

void AppendText(std::ostringstream& text, const std::string& block) {
    if (block.empty()) return;
    // Each block is set off by a blank line and gets a final newline only if it lacks one.
    text << "\n" << block << (block.back() == '\n' ? "" : "\n");
}

}  // namespace

std::string HelpText(const CommandSpec& spec) {
    std::ostringstream text;
    // With no usages there is still one line, "Usage: PROGRAM", with no trailing space.
    const std::vector<std::string> usages = spec.usages.empty() ? std::vector<std::string>{""} : spec.usages;
    for (size_t i = 0; i < usages.size(); ++i) {
        text << (i == 0 ? "Usage: " : "  or:  ") << spec.program << (usages[i].empty() ? "" : " ")
             << usages[i] << "\n";
    }
    AppendText(text, spec.description);

    const std::vector<OptionSpec> options = AllOptions(spec);
    size_t helpColumn = 0;
    for (const OptionSpec& option : options)
        helpColumn = std::max(helpColumn, OptionColumn(option).size() + 2);
    helpColumn = std::min(helpColumn, kMaxHelpColumn);
    for (size_t i = 0; i < options.size(); ++i) {
        const OptionSpec& option = options[i];
        if (i == 0 || option.section != options[i - 1].section) {
            // An empty first section is titled "Options:"; a later return to an empty section
            // prints just a blank line.
            const std::string heading = i == 0 && option.section.empty() ? "Options:" : option.section;
            text << "\n" << heading << (heading.empty() ? "" : "\n");
        }
        const std::string column = OptionColumn(option);
        text << column;
        size_t at = column.size();
        // A column too wide ends its line, and the help starts at helpColumn on the next; at is
        // reset after each help line for the same reason.
        if (at + 2 > helpColumn) {
            text << "\n";
            at = 0;
        }
        std::istringstream lines(option.help);
        for (std::string line; std::getline(lines, line); at = 0) {
            text << std::string(helpColumn - at, ' ') << line << "\n";
        }
        // An option without help still ends its row.
        if (option.help.empty() && at != 0) text << "\n";
    }
    AppendText(text, spec.epilogue);
    return text.str();
}

}  // namespace kivrel::commandline
