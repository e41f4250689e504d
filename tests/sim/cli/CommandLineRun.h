#pragma once
#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

namespace kivrel::sim::cli {

// What one of kivrel-sim's command-line readers made of some words, and what it printed.
template <typename Line>
struct CommandLineRun {
    std::variant<Line, int> result;
    std::string out;
    std::string err;

    /// The exit code of a command line that ends the program, -1 for one that runs it.
    int Exit() const {
        const int* exit = std::get_if<int>(&result);
        return exit != nullptr ? *exit : -1;
    }
};

template <typename Line>
using CommandLineReader = std::variant<Line, int> (*)(const std::vector<std::string>&, std::ostream&,
                                                      std::ostream&);

template <typename Line>
CommandLineRun<Line> RunReader(CommandLineReader<Line> reader, const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    std::variant<Line, int> result = reader(args, out, err);
    return {std::move(result), out.str(), err.str()};
}

/// What the reader made of words it must take without a word printed.
template <typename Line>
Line ReadAccepted(CommandLineReader<Line> reader, const std::vector<std::string>& args) {
    const CommandLineRun<Line> run = RunReader(reader, args);
    EXPECT_EQ(run.out + run.err, "");
    if (const Line* line = std::get_if<Line>(&run.result)) return *line;
    ADD_FAILURE() << "refused with exit code " << run.Exit();
    return {};
}

}  // namespace kivrel::sim::cli
