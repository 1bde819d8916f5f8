// libFuzzer target: the member directory reader and the decoder on arbitrary bytes.
//
// The first input byte picks what the rest is: odd, an archive (read its directory, then
// decode every listed member); even, one member's compressed data (decoded as method 1).
// Damaged input must end through fatal() (a ShowExit), never crash or touch memory it
// does not own.
#include <cstdint>
#include <cstdio>

#include "archive/archive_decoder.h"
#include "archive/crc32.h"
#include "archive/data_file_input.h"
#include "archive/member_directory.h"
#include "shell/show_exit.h"

namespace {

using namespace veldrin;

// Members may claim up to 2 GB; a few blocks of each (block ends and matches that cross
// them included) explore every code path.
constexpr int kMaxBlocksPerMember = 3;

void decodeMember(ArchiveDecoder& decoder, DataFileInput& input, std::uint8_t* block) {
    for (int i = 0; i < kMaxBlocksPerMember; ++i) {
        if (decoder.decodeBlock(input, block) < kBlockSize) {
            return;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    std::FILE* file = fmemopen(const_cast<std::uint8_t*>(data + 1), size - 1, "rb");
    if (file == nullptr) {
        return 0;
    }
    static std::uint8_t block[kBlockSize];
    const Crc32Table crc;
    ArchiveDecoder decoder(crc);
    DataFileInput input;
    input.attach(file);
    try {
        if ((data[0] & 1) != 0) {
            const MemberDirectory directory = readMemberDirectory(input, crc, 0);
            for (const DirectoryEntry& entry : directory.inFileOrder()) {
                input.seek(entry.headerPosition);
                MemberHeader header;
                readHeader(input, crc, header);
                checkMemberSizes(header, entry.headerPosition);
                decoder.startMember(header);
                decodeMember(decoder, input, block);
            }
        } else {
            MemberHeader header;
            header.method = 1;
            header.compressedSize = static_cast<std::uint32_t>(size - 1);
            header.uncompressedSize = static_cast<std::uint32_t>(size * 64);
            header.name = "fuzz.bin";
            decoder.startMember(header);
            decodeMember(decoder, input, block);
        }
    } catch (const ShowExit&) {
        // Reported as corrupt data: the expected end for damaged input.
    }
    std::fclose(file);
    return 0;
}
