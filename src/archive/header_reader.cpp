// Header blocks of the archive.
#include "archive/header_reader.h"

#include <array>
#include <cstring>

#include "archive/archive_format.h"
#include "archive/corrupt_data.h"

namespace veldrin {
namespace {

// Four CRC bytes follow the basic header and also each extended header.
constexpr int kHeaderCrcSize = 4;

std::uint16_t littleEndian16(const std::uint8_t* bytes) {
    return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

std::uint32_t littleEndian32(const std::uint8_t* bytes) {
    // The top byte is widened before the shift, because shifting a promoted int left by 24 would
    // overflow for bytes of 0x80 and up.
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (std::uint32_t{bytes[3]} << 24);
}

// A short read does not return a failure; it goes straight to corruptDataFile with the header's
// starting offset.
void readOrReport(DataFileInput& input, std::uint8_t* destination, std::size_t count,
                  std::int64_t headerOffset) {
    if (!input.readExact(destination, count)) {
        corruptDataFile("the header at offset %lld is cut short by the end of the file",
                        static_cast<long long>(headerOffset));
    }
}

std::uint16_t readWord(DataFileInput& input, std::int64_t headerOffset) {
    std::uint8_t bytes[2];
    readOrReport(input, bytes, sizeof bytes, headerOffset);
    return littleEndian16(bytes);
}

}  // namespace

// Both sizes must fit in a signed 32-bit number, that is, at most INT32_MAX.
void checkMemberSizes(const MemberHeader& header, std::int64_t headerOffset) {
    if (header.compressedSize > INT32_MAX || header.uncompressedSize > INT32_MAX) {
        corruptDataFile("the member header at offset %lld gives sizes of %u and %u bytes",
                        static_cast<long long>(headerOffset), header.compressedSize, header.uncompressedSize);
    }
}

std::uint16_t basicHeaderSize(std::uint16_t headerId, std::uint16_t storedSize) {
    // Headers with this id store their size with kOffsetSizeBias taken off.
    if (headerId == kOffsetSizeHeaderId) {
        return static_cast<std::uint16_t>(storedSize + kOffsetSizeBias);
    }
    return storedSize;
}

std::uint32_t readHeader(DataFileInput& input, const Crc32Table& crcTable, MemberHeader& header) {
    // Taken before any byte is read, so every error names where the block began.
    const std::int64_t headerOffset = input.tell();
    const std::uint16_t id = readWord(input, headerOffset);
    if (id != kHeaderId && id != kOffsetSizeHeaderId) {
        corruptDataFile("no archive header at offset %lld (id 0x%04X)", static_cast<long long>(headerOffset),
                        id);
    }
    const std::uint16_t size = basicHeaderSize(id, readWord(input, headerOffset));
    // A size of 0 is the end marker: nothing more is read and header keeps its old values.
    if (size == 0) {
        return 0;
    }
    // Checked before reading, because basic is a fixed array of kMaxBasicHeaderSize bytes.
    if (size > kMaxBasicHeaderSize) {
        corruptDataFile("the header at offset %lld is %u bytes long, more than %u",
                        static_cast<long long>(headerOffset), size, kMaxBasicHeaderSize);
    }

    std::array<std::uint8_t, kMaxBasicHeaderSize> basic;
    readOrReport(input, basic.data(), size, headerOffset);
    std::uint8_t storedCrc[kHeaderCrcSize];
    readOrReport(input, storedCrc, sizeof storedCrc, headerOffset);
    // The CRC covers the basic header's bytes only, and the stored value is little-endian.
    if (crcTable.checksum({basic.data(), size}) != littleEndian32(storedCrc)) {
        corruptDataFile("the header at offset %lld fails its CRC check",
                        static_cast<long long>(headerOffset));
    }

    // The fields the reader takes and the name must lie inside the header that was read.
    const int nameOffset = basic[basic_header::kFirstHeaderSize];
    // The size must reach past every field read below, and the name must start inside the header.
    if (size < basic_header::kUsedFieldsEnd || nameOffset >= size) {
        corruptDataFile("the header at offset %lld is too short for its fields",
                        static_cast<long long>(headerOffset));
    }
    // The terminator is searched only within the header, so the later assign cannot run past the
    // bytes that were read.
    const void* nameEnd =
        std::memchr(basic.data() + nameOffset, 0, static_cast<std::size_t>(size - nameOffset));
    if (nameEnd == nullptr) {
        corruptDataFile("the name in the header at offset %lld is not terminated",
                        static_cast<long long>(headerOffset));
    }

    // Extended headers are passed over unread: each is a size word, that many bytes, then a CRC
    // that is not checked. A size word of 0 ends the list.
    for (;;) {
        const std::uint16_t extendedSize = readWord(input, headerOffset);
        if (extendedSize == 0) {
            break;
        }
        if (!input.skip(std::int64_t{extendedSize} + kHeaderCrcSize)) {
            corruptDataFile("an extended header at offset %lld is cut short by the end of the file",
                            static_cast<long long>(headerOffset));
        }
    }

    // Fields are copied only after every check passes, so a corrupt block never leaves header
    // half-filled.
    header.method = basic[basic_header::kMethod];
    header.compressedSize = littleEndian32(&basic[basic_header::kCompressedSize]);
    header.uncompressedSize = littleEndian32(&basic[basic_header::kUncompressedSize]);
    header.fileCrc = littleEndian32(&basic[basic_header::kFileCrc]);
    header.name.assign(reinterpret_cast<const char*>(basic.data() + nameOffset));
    // The position is now at the member's compressed data.
    return header.compressedSize;
}

}  // namespace veldrin
