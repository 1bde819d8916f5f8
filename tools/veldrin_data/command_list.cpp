// veldrin-data list: one line per archive member of a data file.
#include <cstdio>

#include "archive/archive_stream.h"
#include "shell/show_exit.h"
#include "tools/veldrin_data/command_registry.h"

namespace veldrin::tools {
namespace {

int runList(const std::vector<std::string>& givenArguments) {
    const std::vector<std::string> arguments = withoutOptionsEnd(givenArguments);
    if (arguments.size() != 1) {
        return commandUsageError("list", "expects one data file");
    }
    try {
        // Opening the archive reads its directory; a bad or unreadable file throws ShowExit from
        // here.
        const ArchiveStream archive(arguments[0]);
        // The header widths match the row format below: the name left-aligned in 24, the sizes
        // right-aligned in 10, and the CRC as eight zero-padded hex digits.
        std::printf("%-24s %s %10s %10s %s\n", "NAME", "M", "PACKED", "SIZE", "CRC-32");
        // Rows follow the members' order in the file, not name order.
        for (const DirectoryEntry& entry : archive.directory().inFileOrder()) {
            std::printf("%-24s %u %10u %10u %08x\n", entry.name.c_str(), entry.header.method,
                        entry.header.compressedSize, entry.header.uncompressedSize, entry.header.fileCrc);
        }
    } catch (const ShowExit&) {
        return 1;  // the reason is already on standard error
    }
    return 0;
}

const CommandRegistration registration{Command{
    "list", "FILE", "list the archive members: name, method, compressed size, size, CRC-32", runList}};

}  // namespace
}  // namespace veldrin::tools
