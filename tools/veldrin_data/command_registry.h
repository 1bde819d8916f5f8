// veldrin-data subcommands: each file registers its own, so the tool grows without a central list.
#pragma once

#include <string>
#include <vector>

namespace veldrin::tools {

// Runs a subcommand with the arguments after its name; returns the exit code
// (0 success, 1 failure, 2 wrong usage).
using CommandFunction = int (*)(const std::vector<std::string>& arguments);

struct Command {
    const char* name;
    const char* usage;    // arguments, e.g. "FILE MEMBER [-o OUT]"
    const char* summary;  // one line
    CommandFunction run;
    // The options it takes, space-separated (e.g. "-o"); any other argument starting with '-'
    // before "--" is refused, so a mistyped option never becomes a file name.
    const char* options = "";
    // Lines after the usage in the command's --help (e.g. the values an argument may take).
    const char* details = "";
};

std::vector<Command>& commandRegistry();

struct CommandRegistration {
    explicit CommandRegistration(const Command& command) { commandRegistry().push_back(command); }
};

// The arguments without the first "--", which only marks where options end. Every command
// that takes no options reads its arguments through this; main has already refused options.
std::vector<std::string> withoutOptionsEnd(const std::vector<std::string>& arguments);

// Usage error for a subcommand: prints its usage line, returns exit code 2.
int commandUsageError(const char* name, const std::string& message);

}  // namespace veldrin::tools
