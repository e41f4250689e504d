/*
 * Parses a command's words into options and operands. The declaration is checked first, and a
 * faulty one gives BadTable before any word is read. Scan walks the words once: long words go to
 * LongOption and dash groups to ShortOptions, which look names up among the declared and built-in
 * options and pass matches to Record. Only the first problem and the first help or version request
 * are kept, and Run lets such a request win over any error.
 */
#include "commandline/CommandLineParser.h"

#include <algorithm>

#include "commandline/BuiltinOptions.h"
#include "commandline/CommandSpecCheck.h"

namespace kivrel::commandline {

namespace {

bool LooksLikeOption(const std::string& word) {
    // A '-' followed by a digit, as in "-5", counts as a value, so a negative number can follow a
    // value option; a lone "-" is no option either.
    return word.size() > 1 && word[0] == '-' && !(word[1] >= '0' && word[1] <= '9');
}

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

std::string LongForm(const OptionSpec& option) { return "--" + option.name; }

// One pass over the words, keeping the first problem and the first request for help or version.
class Scan {
public:
    Scan(const CommandSpec& spec, const std::vector<std::string>& args)
        : m_spec(spec), m_options(AllOptions(spec)), m_args(args) {}

    ParsedCommandLine Run() {
        bool optionsEnded = false;
        while (m_next < m_args.size()) {
            const std::string& word = m_args[m_next++];
            if (optionsEnded) {
                m_line.operands.push_back(word);
            } else if (word == "--") {
                optionsEnded = true;
            } else if (word.starts_with("--")) {
                LongOption(word.substr(2));
            } else if (word.size() > 1 && word[0] == '-') {
                // A lone "-" has size 1 and so falls through to the operand branch.
                ShortOptions(word);
            } else {
                m_line.operands.push_back(word);
                // Without operandsEndOptions the flag stays false, so options may still follow
                // operands.
                optionsEnded = m_spec.operandsEndOptions;
            }
        }
        // Runs even after help was asked; any error it sets is then hidden because m_answer takes
        // precedence.
        CheckOperandCount();
        if (m_answer != Outcome::Run) {
            m_line.outcome = m_answer;
        } else if (!m_error.empty()) {
            m_line.outcome = Outcome::UsageError;
            m_line.error = m_error;
        }
        return m_line;
    }

private:
    void Fail(std::string message) {
        if (m_error.empty()) m_error = std::move(message);
    }

    // A value from the next word, unless there is none or it is an option of its own.
    bool TakeNextValue(std::string& value) {
        // On failure m_next is left alone, so the next word is still scanned on its own: "--com
        // -v" reports the missing argument, then reads -v.
        if (m_next >= m_args.size() || LooksLikeOption(m_args[m_next])) return false;
        value = m_args[m_next++];
        return true;
    }

    const OptionSpec* FindLong(const std::string& name) {
        std::vector<const OptionSpec*> prefixed;
        for (const OptionSpec& option : m_options) {
            // An exact match returns at once although longer names share the prefix, so "--in"
            // picks "in" even when "input" exists.
            if (option.name == name) return &option;
            // An empty name, from "--=x", gathers no prefixes and is reported as unrecognized.
            if (!name.empty() && option.name.starts_with(name)) prefixed.push_back(&option);
        }
        if (prefixed.size() == 1) return prefixed.front();
        if (prefixed.empty()) {
            Fail("unrecognized option " + Quoted("--" + name));
        } else {
            std::string message = "option " + Quoted("--" + name) + " is ambiguous; possibilities:";
            for (const OptionSpec* option : prefixed) message += " " + Quoted(LongForm(*option));
            Fail(message);
        }
        return nullptr;
    }

    const OptionSpec* FindShort(char letter) {
        // '\0' marks the options without a letter: it names none of them.
        const auto found = std::find_if(m_options.begin(), m_options.end(),
                                        [&](const OptionSpec& option) { return option.shortName == letter; });
        // A '\0' inside a word may match a letterless option such as --version; this test rejects
        // it.
        if (letter != '\0' && found != m_options.end()) return &*found;
        Fail("unrecognized option " + Quoted(std::string{'-', letter}));
        return nullptr;
    }

    // body: the word without its "--".
    void LongOption(const std::string& body) {
        const size_t equals = body.find('=');
        const OptionSpec* option = FindLong(body.substr(0, equals));
        if (option == nullptr) return;
        const bool attached = equals != std::string::npos;
        // An attached value may be empty ("--com="), yet it still counts as given and no next word
        // is taken.
        std::string value = attached ? body.substr(equals + 1) : std::string();
        if (option->valueName.empty()) {
            if (attached) {
                Fail("option " + Quoted(LongForm(*option)) + " doesn't allow an argument");
                return;
            }
        } else if (!attached && !TakeNextValue(value)) {
            Fail("option " + Quoted(LongForm(*option)) + " requires an argument");
            return;
        }
        Record(*option, std::move(value));
    }

    // word: "-abc"; a letter that takes a value takes the rest of the word, or the next word.
    void ShortOptions(const std::string& word) {
        // Flags are recorded letter by letter until one takes a value and consumes the rest:
        // "-vcfoo" records v, then gives c the value "foo".
        for (size_t i = 1; i < word.size(); ++i) {
            const OptionSpec* option = FindShort(word[i]);
            if (option == nullptr) return;
            if (option->valueName.empty()) {
                Record(*option, {});
                continue;
            }
            std::string value = word.substr(i + 1);
            if (value.empty() && !TakeNextValue(value)) {
                Fail("option " + Quoted(std::string{'-', word[i]}) + " requires an argument");
                return;
            }
            Record(*option, std::move(value));
            return;
        }
    }

    void Record(const OptionSpec& option, std::string value) {
        // Built-in options are never stored in options; they only set the answer, and the first of
        // help or version stays.
        if (option.name == kHelpOption || option.name == kVersionOption) {
            const Outcome answer = option.name == kHelpOption ? Outcome::Help : Outcome::Version;
            if (m_answer == Outcome::Run) m_answer = answer;
            return;
        }
        // Has sees only earlier entries, so the second occurrence is refused and the first value
        // is kept.
        if (!option.valueName.empty() && !option.repeatable && m_line.Has(option.name)) {
            Fail("option " + Quoted(LongForm(option)) + " given more than once");
            return;
        }
        m_line.options.push_back({option.name, std::move(value)});
    }

    void CheckOperandCount() {
        const std::vector<std::string>& operands = m_line.operands;
        if (operands.size() < m_spec.minOperands) {
            Fail("missing operand");
        } else if (operands.size() > m_spec.maxOperands) {
            // Names the first operand past the limit: with maxOperands 2 and three operands, index
            // 2 is the third.
            Fail("extra operand " + Quoted(operands[m_spec.maxOperands]));
        }
    }

    const CommandSpec& m_spec;
    const std::vector<OptionSpec> m_options;
    const std::vector<std::string>& m_args;
    size_t m_next = 0;
    ParsedCommandLine m_line;
    std::string m_error;
    Outcome m_answer = Outcome::Run;
};

}  // namespace

ParsedCommandLine ParseCommandLine(const CommandSpec& spec, const std::vector<std::string>& args) {
    if (std::string fault = CheckCommandSpec(spec); !fault.empty()) {
        return ParsedCommandLine{Outcome::BadTable, std::move(fault), {}, {}};
    }
    return Scan(spec, args).Run();
}

}  // namespace kivrel::commandline
