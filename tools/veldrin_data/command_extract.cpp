// veldrin-data extract: writes one archive member of a data file to a file.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "archive/archive_stream.h"
#include "archive/corrupt_data.h"
#include "shell/show_exit.h"
#include "tools/veldrin_data/command_registry.h"

namespace veldrin::tools {
namespace {

int runExtract(const std::vector<std::string>& arguments) {
    std::vector<std::string> positional;
    std::string output;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (optionsEnded) {
            positional.push_back(arguments[i]);
        } else if (arguments[i] == "--") {
            optionsEnded = true;
        } else if (arguments[i] == "-o") {
            if (i + 1 == arguments.size() || arguments[i + 1] == "--") {
                return commandUsageError("extract", "-o needs a file name");
            }
            output = arguments[++i];
        } else {
            positional.push_back(arguments[i]);
        }
    }
    if (positional.size() != 2) {
        return commandUsageError("extract", "expects a data file and a member name");
    }
    try {
        ArchiveStream archive(positional[0]);
        archive.open(positional[1]);
        const MemberHeader& member = archive.currentMember();
        if (output.empty()) {
            output = member.name;
            if (output.find('/') != std::string::npos) {
                return commandUsageError("extract", "the member name is a path; choose a file with -o");
            }
        }
        std::vector<std::uint8_t> bytes(member.uncompressedSize);
        archive.read(bytes.data(), static_cast<std::int32_t>(bytes.size()));
        // The stream checks the CRC when it decodes past the member's end, which a member whose
        // length is a multiple of the block size never needs; the whole member is here, so
        // check it in every case.
        if (Crc32Table().checksum(bytes) != member.fileCrc) {
            corruptDataFile("%s fails its CRC check", member.name.c_str());
        }
        std::FILE* file = std::fopen(output.c_str(), "wb");
        if (file == nullptr) {
            std::fprintf(stderr, "veldrin-data extract: cannot write %s: %s\n", output.c_str(),
                         std::strerror(errno));
            return 1;
        }
        const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        if (std::fclose(file) != 0 || !written) {
            std::fprintf(stderr, "veldrin-data extract: cannot write %s\n", output.c_str());
            return 1;
        }
    } catch (const ShowExit&) {
        return 1;  // the reason is already on standard error
    }
    return 0;
}

const CommandRegistration registration{Command{"extract", "FILE MEMBER [-o OUT]",
                                               "write one archive member (default: to a file named after it)",
                                               runExtract, "-o"}};

}  // namespace
}  // namespace veldrin::tools
