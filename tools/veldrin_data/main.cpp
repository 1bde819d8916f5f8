// veldrin-data: builds the default data file from our content generators, and inspects data files.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "tools/veldrin_data/command_registry.h"

namespace veldrin::tools {

std::vector<Command>& commandRegistry() {
    // A function-local static, so the vector exists before any file's static registration pushes
    // into it, whatever order the files are initialised in.
    static std::vector<Command> commands;
    return commands;
}

std::vector<std::string> withoutOptionsEnd(const std::vector<std::string>& arguments) {
    std::vector<std::string> result = arguments;
    // Only the first "--" is removed; a later one stays as an ordinary argument, e.g. {"a", "--",
    // "--"} becomes {"a", "--"}.
    const auto end = std::find(result.begin(), result.end(), "--");
    if (end != result.end()) {
        result.erase(end);
    }
    return result;
}

int commandUsageError(const char* name, const std::string& message) {
    // Prints only when the name is registered, but returns 2 either way.
    for (const Command& command : commandRegistry()) {
        if (std::strcmp(command.name, name) == 0) {
            std::fprintf(stderr, "veldrin-data %s: %s\nusage: veldrin-data %s %s\n", name, message.c_str(),
                         name, command.usage);
        }
    }
    return 2;
}

}  // namespace veldrin::tools

namespace {

using veldrin::tools::Command;

bool isHelp(const std::string& argument) {
    return argument == "--help" || argument == "-h";
}

bool takesOption(const Command& command, const std::string& argument) {
    // Padding with spaces makes only whole words match: "-o" matches in " -o --order --seconds ",
    // but "--ord" and "-" do not.
    std::string options = std::string(" ") + command.options + " ";
    return options.find(" " + argument + " ") != std::string::npos;
}

void printCommandHelp(const Command& command) {
    std::printf("usage: veldrin-data %s %s\n\n%s\n", command.name, command.usage, command.summary);
    if (command.details[0] != '\0') {
        std::printf("\n%s\n", command.details);
    }
    std::printf("\nArguments after \"--\" are never options.\n");
}

// Help and option checks shared by every command: "--help" anywhere before "--" wins, and an
// argument starting with '-' that the command does not know is refused rather than taken for
// a file name.
int runCommand(const Command& command, const std::vector<std::string>& arguments) {
    // Help is scanned before options are checked, so --help wins even next to an unknown option.
    for (const std::string& argument : arguments) {
        if (argument == "--") {
            break;
        }
        if (isHelp(argument)) {
            printCommandHelp(command);
            return 0;
        }
    }
    for (const std::string& argument : arguments) {
        if (argument == "--") {
            break;
        }
        // A lone "-" also starts with '-' and is refused unless the command lists it.
        if (!argument.empty() && argument[0] == '-' && !takesOption(command, argument)) {
            return veldrin::tools::commandUsageError(command.name, "unknown option " + argument);
        }
    }
    // The full list, "--" included, goes to the command, which handles the options end itself.
    return command.run(arguments);
}

void printUsage(std::FILE* out) {
    using veldrin::tools::commandRegistry;
    // Sorts a copy; the registry itself keeps its registration order.
    auto commands = commandRegistry();
    std::sort(commands.begin(), commands.end(),
              [](const auto& a, const auto& b) { return std::strcmp(a.name, b.name) < 0; });
    std::fprintf(out, "usage: veldrin-data COMMAND [ARGUMENT]...\n\nCommands:\n");
    for (const auto& command : commands) {
        std::fprintf(out, "  %s %s\n      %s\n", command.name, command.usage, command.summary);
    }
    std::fprintf(out, "\n'veldrin-data COMMAND --help' describes one command.\n");
}

}  // namespace

int main(int argc, char** argv) {
    using namespace veldrin::tools;
    // With no command, the usage goes to standard error with exit 2; when help is asked for, it
    // goes to standard output with exit 0.
    if (argc < 2 || isHelp(argv[1]) || std::strcmp(argv[1], "help") == 0) {
        printUsage(argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    if (std::strcmp(argv[1], "--version") == 0 || std::strcmp(argv[1], "-v") == 0) {
        std::printf("veldrin-data %s\n", VELDRIN_VERSION);
        return 0;
    }
    const std::vector<std::string> arguments(argv + 2, argv + argc);
    // The first registered command with a matching name runs.
    for (const Command& command : commandRegistry()) {
        if (std::strcmp(command.name, argv[1]) == 0) {
            return runCommand(command, arguments);
        }
    }
    std::fprintf(stderr, "veldrin-data: unknown command '%s'\n", argv[1]);
    printUsage(stderr);
    return 2;
}
