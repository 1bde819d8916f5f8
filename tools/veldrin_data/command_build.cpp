// veldrin-data build: the default data file, from our composer and content generators.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "archive/data_file_writer.h"
#include "tools/composer/songs.h"
#include "tools/content/default_members.h"
#include "tools/veldrin_data/command_registry.h"

namespace veldrin::tools {
namespace {

// Shared by the registration and by every usage error, so both name the same command.
constexpr const char* kName = "build";

// Returns false if the open, write, close or rename fails; the partial file is removed only when
// the write or close fails.
bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    // Written next to the target and renamed, so an interrupted build never leaves half a file
    // where the show looks for its data.
    const std::string partial = path + ".partial";
    std::FILE* file = std::fopen(partial.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (std::fclose(file) != 0 || !written) {
        std::remove(partial.c_str());
        return false;
    }
    return std::rename(partial.c_str(), path.c_str()) == 0;
}

int build(const std::vector<std::string>& givenArguments) {
    // The registration declares no options, so main has already refused every hyphenated argument
    // before "--".
    const std::vector<std::string> arguments = withoutOptionsEnd(givenArguments);
    if (arguments.size() != 1) {
        return commandUsageError(kName, "needs the output file");
    }
    DataFileContents contents;
    const auto& songs = songTable();
    // Bounded by both sizes: extra composed songs are dropped and slots without a song keep their
    // default contents.
    for (std::size_t i = 0; i < contents.songs.size() && i < songs.size(); ++i) {
        contents.songs[i] = songs[i].compose();
    }
    // Each member is generated here, and its stored method number is cast to the archive's
    // compression method.
    for (const GeneratedMember& member : defaultMembers()) {
        contents.members.push_back(ArchiveMemberSource{member.name, member.generate(),
                                                       static_cast<CompressionMethod>(member.method)});
    }
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!buildDataFile(contents, bytes, error)) {
        std::fprintf(stderr, "veldrin-data build: %s\n", error.c_str());
        return 1;
    }
    if (!writeFile(arguments[0], bytes)) {
        // errno here comes from whichever of fopen or rename failed.
        std::fprintf(stderr, "veldrin-data build: cannot write %s: %s\n", arguments[0].c_str(),
                     std::strerror(errno));
        return 1;
    }
    return 0;
}

// Built during static initialisation, so the command is in the registry before main looks it up.
const CommandRegistration kRegistration({kName, "OUT",
                                         "writes the default data file made by our content generators",
                                         build});

}  // namespace
}  // namespace veldrin::tools
