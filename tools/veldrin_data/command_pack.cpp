// veldrin-data pack: builds a data file from three songs and any files as archive members.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "archive/data_file_writer.h"
#include "tools/veldrin_data/command_registry.h"

namespace veldrin::tools {
namespace {

// Reads the whole file as bytes; only a failed open or a bad stream counts as failure, because
// reaching the end is expected.
bool readWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

int runPack(const std::vector<std::string>& arguments) {
    std::string output;
    std::vector<std::string> songFiles;
    std::vector<std::string> memberFiles;
    // One method applies to every member; a later --method replaces an earlier one.
    int method = 1;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
        } else if (optionsEnded) {
            (output.empty() ? output : memberFiles.emplace_back()) = argument;
        } else if (argument == "--music") {
            // The three values after --music are taken as they stand, and a second --music
            // replaces the first set.
            if (arguments.size() - i - 1 < static_cast<std::size_t>(kSongCount)) {
                return commandUsageError("pack", "--music needs three song files: FX LOOPING BROLT");
            }
            songFiles.assign(arguments.begin() + static_cast<std::ptrdiff_t>(i + 1),
                             arguments.begin() + static_cast<std::ptrdiff_t>(i + 1 + kSongCount));
            i += kSongCount;
        } else if (argument == "--method") {
            // Only a single digit from 1 to 3 is accepted; e.g. "2" gives method 2, while "02" or
            // "4" is refused.
            if (i + 1 == arguments.size() || arguments[i + 1].size() != 1 || arguments[i + 1][0] < '1' ||
                arguments[i + 1][0] > '3') {
                return commandUsageError("pack", "--method takes 1, 2 or 3");
            }
            method = arguments[++i][0] - '0';
        } else if (output.empty()) {
            output = argument;
        } else {
            memberFiles.push_back(argument);
        }
    }
    // An empty song list means --music was never given.
    if (output.empty() || songFiles.empty()) {
        return commandUsageError("pack", "expects an output file and --music FX LOOPING BROLT");
    }

    DataFileContents contents;
    for (int song = 0; song < kSongCount; ++song) {
        // The files fill the song slots in the order given: FX, LOOPING, then BROLT.
        if (!readWholeFile(songFiles[song], contents.songs[song])) {
            std::fprintf(stderr, "veldrin-data pack: cannot read %s\n", songFiles[song].c_str());
            return 1;
        }
    }
    for (const std::string& path : memberFiles) {
        ArchiveMemberSource member;
        // Only the file name becomes the member name, so a/x.png and b/x.png would both be named
        // x.png.
        member.name = std::filesystem::path(path).filename().string();
        member.method = static_cast<CompressionMethod>(method);
        if (!readWholeFile(path, member.bytes)) {
            std::fprintf(stderr, "veldrin-data pack: cannot read %s\n", path.c_str());
            return 1;
        }
        contents.members.push_back(std::move(member));
    }

    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!buildDataFile(contents, bytes, error)) {
        std::fprintf(stderr, "veldrin-data pack: %s\n", error.c_str());
        return 1;
    }
    // Writes straight to the output, not through a renamed partial file; a failed write or close
    // shows in the stream state checked after close.
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "veldrin-data pack: cannot write %s\n", output.c_str());
        return 1;
    }
    return 0;
}

const CommandRegistration registration{
    Command{"pack", "OUT --music FX LOOPING BROLT [--method N] FILE...",
            "build a data file: the three songs in their slots, the files as archive members (method 1-3)",
            runPack, "--music --method"}};

}  // namespace
}  // namespace veldrin::tools
