// veldrin-data: builds the default data file from our content generators, and inspects data files.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "tools/veldrin_data/command_registry.h"

namespace veldrin::tools {

std::vector<Command>& commandRegistry() {
    static std::vector<Command> commands;
    return commands;
}

int commandUsageError(const char* name, const std::string& message) {
    for (const Command& command : commandRegistry()) {
        if (std::strcmp(command.name, name) == 0) {
            std::fprintf(stderr, "veldrin-data %s: %s\nusage: veldrin-data %s %s\n", name, message.c_str(), name,
                         command.usage);
        }
    }
    return 2;
}

}  // namespace veldrin::tools

namespace {

void printUsage(std::FILE* out) {
    using veldrin::tools::commandRegistry;
    auto commands = commandRegistry();
    std::sort(commands.begin(), commands.end(),
              [](const auto& a, const auto& b) { return std::strcmp(a.name, b.name) < 0; });
    std::fprintf(out, "usage: veldrin-data COMMAND [ARGUMENT]...\n\nCommands:\n");
    for (const auto& command : commands) {
        std::fprintf(out, "  %s %s\n      %s\n", command.name, command.usage, command.summary);
    }
}

}  // namespace

int main(int argc, char** argv) {
    using namespace veldrin::tools;
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "help") == 0) {
        printUsage(argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    const std::vector<std::string> arguments(argv + 2, argv + argc);
    for (const Command& command : commandRegistry()) {
        if (std::strcmp(command.name, argv[1]) == 0) {
            return command.run(arguments);
        }
    }
    std::fprintf(stderr, "veldrin-data: unknown command '%s'\n", argv[1]);
    printUsage(stderr);
    return 2;
}
