// Shared helpers of the archive tests.
#include "archive_test_support.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

#include "archive/archive_writer.h"
#include "archive/data_file_layout.h"
#include "archive/member_encoder.h"
#include "shell/fatal.h"
#include "shell/show_exit.h"

namespace veldrin::test {

// mkdtemp replaces the trailing XXXXXX in place inside the string's own buffer, so after success
// pattern holds the created directory's name; on failure the constructor throws and no TempDir
// exists.
TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "veldrin-archive-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary directory");
    }
    path_ = pattern;
}

TempDir::~TempDir() {
    // The error_code overload keeps the destructor from throwing; a failed removal is silently
    // left behind.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void writeFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    // Truncation matters when a test overwrites a longer file: without it the old tail would
    // survive past the new bytes.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // One check covers both a failed open (the write then fails too) and a short write, because
    // either leaves the stream in a failed state.
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path);
    }
    // istreambuf_iterator copies raw bytes, whitespace included, with no formatting; an empty file
    // gives an empty Bytes.
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void patchFile(const std::string& path, std::int64_t offset, std::uint8_t value) {
    // Opening with both in and out keeps the existing contents; out alone would truncate the file
    // to zero length.
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(offset);
    file.put(static_cast<char>(value));
    // A failed seekp sets failbit, which makes put fail as well, so this single check catches a
    // bad offset too.
    if (!file) {
        throw std::runtime_error("cannot patch " + path);
    }
}

// Places the archive at kArchiveStart behind a zero-filled music area, so a 100-byte archive
// yields a file of kArchiveStart + 100 bytes.
Bytes withMusicArea(std::span<const std::uint8_t> archive) {
    Bytes file(kArchiveStart + archive.size(), 0);
    std::copy(archive.begin(), archive.end(), file.begin() + kArchiveStart);
    return file;
}

Bytes archiveOf(const std::vector<ArchiveMemberSource>& members) {
    Bytes archive;
    std::string error;
    // appendArchive reports failure through error; throwing it makes the calling test fail with
    // that message.
    if (!appendArchive(members, archive, error)) {
        throw std::runtime_error(error);
    }
    return archive;
}

void appendCompressedMember(Bytes& archive, const std::string& name, const Bytes& bytes, int method) {
    const Bytes compressed = compressMember(bytes, static_cast<CompressionMethod>(method));
    // The header records the method, the compressed size, the uncompressed size and the CRC-32 of
    // the uncompressed bytes, and the compressed bytes follow directly after it.
    appendMemberHeader(archive, name, static_cast<std::uint8_t>(method),
                       static_cast<std::uint32_t>(compressed.size()),
                       static_cast<std::uint32_t>(bytes.size()), Crc32Table().checksum(bytes));
    archive.insert(archive.end(), compressed.begin(), compressed.end());
}

// Only ShowExit is caught, so any other exception propagates to the test. A ShowExit with another
// exit code still returns a non-empty text naming that code, so the caller can tell it apart from
// no exit at all.
std::optional<std::string> fatalMessageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const ShowExit& exit) {
        if (exit.exitCode != kFatalExitCode) {
            return "(exit code " + std::to_string(exit.exitCode) + ")";
        }
        return lastFatalMessage();
    }
    return std::nullopt;
}

Bytes readMember(ArchiveStream& archive, const std::string& name) {
    archive.open(name);
    // The buffer is sized from the opened member's uncompressedSize, so the whole member is read
    // in one call.
    Bytes bytes(archive.currentMember().uncompressedSize);
    archive.read(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    return bytes;
}

void readAllMembers(ArchiveStream& archive) {
    // The bytes read are discarded, so this only lets decoding errors surface while every member
    // is read in directory file order.
    for (const DirectoryEntry& entry : archive.directory().inFileOrder()) {
        readMember(archive, entry.name);
    }
}

Bytes randomBytes(std::size_t size, std::uint32_t seed) {
    std::mt19937 generator(seed);
    Bytes bytes(size);
    for (std::uint8_t& byte : bytes) {
        // mt19937 output is fixed by the C++ standard; shifting right by 24 keeps the top 8 of its
        // 32 bits.
        byte = static_cast<std::uint8_t>(generator() >> 24);
    }
    return bytes;
}

Bytes textLike(std::size_t size, std::uint32_t seed) {
    static const std::array<const char*, 24> kSyllables = {
        "ka",  "lo",  "ver", "din", "tha", "re",  "mos", "el", "an", "tor", "li", "sun",
        "qua", "ber", "om",  "ist", "ne",  "ral", "gen", "cu", "da", "fi",  "ho", "pe"};
    std::mt19937 generator(seed);
    std::vector<std::string> vocabulary;
    // Builds 1500 words of one to four syllables each; duplicate words are possible and kept.
    for (int i = 0; i < 1500; ++i) {
        std::string word;
        const int syllables = 1 + static_cast<int>(generator() % 4);
        for (int s = 0; s < syllables; ++s) {
            word += kSyllables[generator() % kSyllables.size()];
        }
        vocabulary.push_back(word);
    }
    Bytes text;
    std::size_t lineLength = 0;
    bool sentenceStart = true;
    while (text.size() < size) {
        // Cubing a uniform number makes low ranks (common words) far more likely.
        const double uniform = static_cast<double>(generator()) / 4294967296.0;
        std::string word =
            vocabulary[static_cast<std::size_t>(uniform * uniform * uniform * vocabulary.size())];
        if (sentenceStart) {
            // Syllables are all lowercase, so shifting the first letter from 'a' to 'A'
            // capitalises it.
            word[0] = static_cast<char>(word[0] - 'a' + 'A');
        }
        // About one word in 12 ends a sentence with '.', and the next word is then capitalised;
        // otherwise about one in 15 takes a comma.
        sentenceStart = generator() % 12 == 0;
        if (sentenceStart) {
            word += '.';
        } else if (generator() % 15 == 0) {
            word += ',';
        }
        // A word that would pass column 72 starts a new line; the newline replaces the space and
        // is not counted in lineLength.
        if (lineLength + word.size() > 72) {
            text.push_back('\n');
            lineLength = 0;
        } else if (lineLength > 0) {
            text.push_back(' ');
            ++lineLength;
        }
        text.insert(text.end(), word.begin(), word.end());
        lineLength += word.size();
    }
    // The loop can overshoot by one word plus its separator, so the text is cut to exactly size
    // bytes.
    text.resize(size);
    return text;
}

std::string findProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    // An unset PATH is treated as empty, so no candidate is tried and the result is an empty
    // string.
    std::stringstream folders(path != nullptr ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        const std::filesystem::path candidate = std::filesystem::path(folder) / name;
        // Empty PATH entries are skipped; access with X_OK requires the file to be executable.
        if (!folder.empty() && access(candidate.c_str(), X_OK) == 0) {
            return candidate.string();
        }
    }
    return {};
}

CommandResult runCommand(const std::string& command) {
    CommandResult result{-1, {}};
    // Appending 2>&1 merges standard error into the captured output; popen runs the command
    // through the shell.
    std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        return result;
    }
    std::array<char, 4096> chunk;
    std::size_t got;
    // Reading until end of file drains the pipe before pclose waits for the child.
    while ((got = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0) {
        result.output.append(chunk.data(), got);
    }
    const int status = pclose(pipe);
    // exitCode stays -1 when popen fails or when the child did not exit normally, for example if
    // it was killed by a signal.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string shellQuote(const std::string& text) {
    // Each embedded single quote closes the quoted span, adds an escaped quote and reopens it, so
    // it's becomes 'it'\''s'.
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

}  // namespace veldrin::test
