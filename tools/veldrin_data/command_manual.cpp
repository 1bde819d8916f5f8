// veldrin-data manual: the manual pages of both programs, written from the tables that print their --help.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "shell/command_line.h"
#include "tools/veldrin_data/command_registry.h"

namespace veldrin::tools {
namespace {

constexpr const char* kName = "manual";

std::string toolManualPage() {
    // Sorts a copy by name, so the page's order does not depend on the order in which the files
    // registered their commands.
    auto commands = commandRegistry();
    std::sort(commands.begin(), commands.end(),
              [](const auto& a, const auto& b) { return std::strcmp(a.name, b.name) < 0; });
    std::string page =
        std::string(".TH VELDRIN\\-DATA 1 \"\" \"veldrin ") + VELDRIN_VERSION + "\" \"Veldrin\"\n";
    page += ".SH NAME\nveldrin\\-data \\- builds, lists, extracts and packs Veldrin data files\n";
    page += ".SH SYNOPSIS\n.B veldrin\\-data\n.I COMMAND\n[ARGUMENT]...\n";
    page +=
        ".SH DESCRIPTION\nEvery command takes \\-\\-help (or \\-h). An argument starting with a hyphen "
        "is one of the command's options or refused, never a file name, until \\-\\- ends the options.\n";
    page += ".SH COMMANDS\n";
    for (const Command& command : commands) {
        // Each command becomes a tagged paragraph: the bold name with its usage as the tag, then
        // the summary; every piece goes through roffText.
        page += ".TP\n\\fB" + roffText(command.name) + "\\fR " + roffText(command.usage) + "\n" +
                roffText(command.summary) + "\n";
        // The details paragraph appears only when the command has details.
        if (command.details[0] != '\0') {
            page += roffText(command.details) + "\n";
        }
    }
    page += ".SH EXIT STATUS\n0 on success, 1 on failure, 2 for a wrong command line.\n";
    page += ".SH SEE ALSO\n.BR veldrin (6)\n";
    return page;
}

int runManual(const std::vector<std::string>& givenArguments) {
    const std::vector<std::string> arguments = withoutOptionsEnd(givenArguments);
    // Exactly two arguments, and the first must name one of the two programs.
    if (arguments.size() != 2 || (arguments[0] != "veldrin" && arguments[0] != "veldrin-data")) {
        return commandUsageError(kName, "expects veldrin or veldrin-data, and the output file");
    }
    // The program's page comes from manualPage with the build's version; the tool's page is built
    // above.
    const std::string page = arguments[0] == "veldrin" ? manualPage(VELDRIN_VERSION) : toolManualPage();
    std::FILE* file = std::fopen(arguments[1].c_str(), "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "veldrin-data manual: cannot write %s: %s\n", arguments[1].c_str(),
                     std::strerror(errno));
        return 1;
    }
    const bool written = std::fwrite(page.data(), 1, page.size(), file) == page.size();
    if (std::fclose(file) != 0 || !written) {
        std::fprintf(stderr, "veldrin-data manual: cannot write %s\n", arguments[1].c_str());
        return 1;
    }
    return 0;
}

const CommandRegistration kRegistration{
    Command{kName, "PROGRAM OUT",
            "write the manual page of veldrin or veldrin-data (roff) from its option table", runManual}};

}  // namespace
}  // namespace veldrin::tools
