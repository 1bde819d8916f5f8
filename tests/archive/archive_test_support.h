// Shared helpers of the archive tests: temporary files, data files, test inputs, external programs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "archive/archive_stream.h"
#include "archive/archive_writer.h"

namespace veldrin::test {

using Bytes = std::vector<std::uint8_t>;

// A fresh directory under the system's temporary folder, removed with everything in it.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string file(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

void writeFile(const std::string& path, std::span<const std::uint8_t> bytes);
Bytes readFile(const std::string& path);
// Overwrites one byte of a file in place.
void patchFile(const std::string& path, std::int64_t offset, std::uint8_t value);

// A data file: the archive behind a music area of zero bytes.
Bytes withMusicArea(std::span<const std::uint8_t> archive);
// An archive of the given members, each compressed with its method.
Bytes archiveOf(const std::vector<ArchiveMemberSource>& members);

// Appends a member's header and compressed bytes to an archive under construction.
void appendCompressedMember(Bytes& archive, const std::string& name, const Bytes& bytes, int method = 1);

// Runs action; when the show ends through fatal(), returns its message, else nothing.
std::optional<std::string> fatalMessageOf(const std::function<void()>& action);
// Opens every listed member and reads it to its end.
void readAllMembers(ArchiveStream& archive);
Bytes readMember(ArchiveStream& archive, const std::string& name);

// Test inputs, the same on every machine (raw mt19937 output, no library distributions).
Bytes randomBytes(std::size_t size, std::uint32_t seed);
// Words of a fixed made-up vocabulary in sentences and lines, common words far more often
// than rare ones: compresses like prose.
Bytes textLike(std::size_t size, std::uint32_t seed);

// The program's full path if it is on PATH, else empty.
std::string findProgram(const std::string& name);
struct CommandResult {
    int exitCode;
    std::string output;  // standard output and standard error together
};
CommandResult runCommand(const std::string& command);
std::string shellQuote(const std::string& text);

}  // namespace veldrin::test
