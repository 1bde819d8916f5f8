// Writes a starting corpus for the archive fuzzer: small archives and bare compressed members
// made by our encoder, each behind the fuzzer's one-byte mode prefix.
#include <cstdio>
#include <string>
#include <vector>

#include "archive/archive_writer.h"
#include "archive/member_encoder.h"

namespace {

using namespace veldrin;
using Bytes = std::vector<std::uint8_t>;

// Returns `size` bytes of repeated words that are the same on every run. A linear congruential
// step picks each word from bits 16 and up, modulo the 11 words, and the resize cuts the last word
// short.
Bytes sampleText(std::size_t size) {
    static const char* kWords[] = {"the ",  "show ",  "runs ",  "in ", "five ",   "parts, ",
                                   "each ", "drawn ", "pixel ", "by ", "pixel.\n"};
    Bytes text;
    std::uint32_t state = 1;
    while (text.size() < size) {
        // The state wraps modulo 2^32 through unsigned overflow.
        state = state * 214013 + 2531011;
        const std::string word = kWords[(state >> 16) % 11];
        text.insert(text.end(), word.begin(), word.end());
    }
    text.resize(size);
    return text;
}

// The mode byte goes first: the fuzzer reads an odd byte as an archive and an even one as a bare
// member. A file that cannot be opened is reported and skipped, and main carries on.
void writeSeed(const std::string& folder, const std::string& name, std::uint8_t mode, const Bytes& bytes) {
    const std::string path = folder + "/" + name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::perror(path.c_str());
        return;
    }
    std::fputc(mode, file);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_archive_seeds FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    // These are 3000 pseudo-random bytes from the same step, seeded with 7.
    Bytes random(3000);
    std::uint32_t state = 7;
    for (std::uint8_t& byte : random) {
        state = state * 214013 + 2531011;
        byte = static_cast<std::uint8_t>(state >> 16);
    }
    const std::vector<std::pair<std::string, Bytes>> samples = {
        {"text", sampleText(4000)}, {"run", Bytes(2000, 'a')}, {"random", random}, {"one", Bytes{'x'}}};
    // For each of methods 1 to 3, every sample is written as a bare member with mode 0. The
    // samples are also collected into one archive per method, written with mode 1.
    for (int method = 1; method <= 3; ++method) {
        std::vector<ArchiveMemberSource> members;
        for (const auto& [name, bytes] : samples) {
            members.push_back({name + ".bin", bytes, static_cast<CompressionMethod>(method)});
            writeSeed(folder, "member-" + name + "-m" + std::to_string(method), 0,
                      compressMember(bytes, static_cast<CompressionMethod>(method)));
        }
        Bytes archive;
        std::string error;
        // If the archive cannot be built, main stops with exit code 1 and keeps the seeds written
        // so far.
        if (!appendArchive(members, archive, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        writeSeed(folder, "archive-m" + std::to_string(method), 1, archive);
    }
    // This archive has only a header and an end, with no members.
    Bytes empty;
    appendArchiveHeader(empty);
    appendArchiveEnd(empty);
    writeSeed(folder, "archive-empty", 1, empty);
    return 0;
}
