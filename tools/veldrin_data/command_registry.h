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
};

std::vector<Command>& commandRegistry();

struct CommandRegistration {
    explicit CommandRegistration(const Command& command) { commandRegistry().push_back(command); }
};

// Usage error for a subcommand: prints its usage line, returns exit code 2.
int commandUsageError(const char* name, const std::string& message);

}  // namespace veldrin::tools
