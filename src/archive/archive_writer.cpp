// Archive headers and member data.
#include "archive/archive_writer.h"

#include <array>

#include "archive/crc32.h"
#include "archive/member_encoder.h"

namespace veldrin {
namespace {

// Header values as the standard archiver writes them for MS-DOS-style archives.
constexpr std::uint8_t kArchiverVersion = 11;
constexpr std::uint8_t kMinimumVersion = 1;
constexpr std::uint8_t kHostMsDos = 0;
constexpr std::uint8_t kFlagPathSeparatorsTranslated = 0x10;
constexpr std::uint8_t kFileTypeBinary = 0;
constexpr std::uint8_t kFileTypeArchiveHeader = 2;
constexpr std::uint16_t kAccessModeArchiveBit = 0x20;
// The basic header fields written before the archive name add up to this size: eight single bytes,
// four 4-byte values, two 2-byte values and six more single bytes, so 8 + 16 + 4 + 6 = 34.
constexpr int kMainHeaderFixedSize = 34;
constexpr const char* kArchiveName = "veldrin.arj";

// Little-endian, low byte first: 0x1234 is written as 0x34, then 0x12.
void putWord(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// Also little-endian: four bytes from the lowest up.
void putLong(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

// Names and comments are zero-terminated in the header, so the text itself must hold no zero byte;
// checkMember rejects member names that do.
void putText(std::vector<std::uint8_t>& out, const std::string& text) {
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

// A header block around a basic header: id, size, the bytes, their CRC, no extended headers.
void putHeaderBlock(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& basic,
                    const Crc32Table& crc) {
    putWord(out, kHeaderId);
    // The size word counts only the basic header bytes, and the cast keeps just its low 16 bits;
    // for member headers checkMember bounds the size by kMaxBasicHeaderSize first.
    putWord(out, static_cast<std::uint16_t>(basic.size()));
    out.insert(out.end(), basic.begin(), basic.end());
    // The CRC covers the basic header bytes only, not the id or the size word.
    putLong(out, crc.checksum(basic));
    // A zero extended-header size closes the block, so no extended headers follow.
    putWord(out, 0);
}

std::vector<std::uint8_t> mainHeader() {
    // The first byte is the fixed part's size, 34, counted from this byte up to the archive name;
    // the name and the comment follow that fixed part.
    std::vector<std::uint8_t> basic = {kMainHeaderFixedSize,
                                       kArchiverVersion,
                                       kMinimumVersion,
                                       kHostMsDos,
                                       kFlagPathSeparatorsTranslated,
                                       0,
                                       kFileTypeArchiveHeader,
                                       0};
    putLong(basic, kArchiveTimestamp);        // created
    putLong(basic, kArchiveTimestamp);        // modified
    putLong(basic, 0);                        // archive size (secured archives only)
    putLong(basic, 0);                        // security envelope position
    putWord(basic, 0);                        // where the bare file name starts within the stored name
    putWord(basic, 0);                        // security envelope length
    basic.insert(basic.end(), {0, 0});        // encryption version, last chapter
    basic.insert(basic.end(), {0, 0, 0, 0});  // protection factor, second flags, reserved
    putText(basic, kArchiveName);
    putText(basic, "");  // comment
    return basic;
}

std::vector<std::uint8_t> memberHeader(const std::string& name, std::uint8_t method,
                                       std::uint32_t compressedSize, std::uint32_t size,
                                       std::uint32_t fileCrc) {
    // The fields before the name add up to 30 bytes: eight single bytes, four 4-byte values and
    // three 2-byte values. The method byte is at offset 5.
    std::vector<std::uint8_t> basic = {
        basic_header::kFixedSize,      kArchiverVersion, kMinimumVersion, kHostMsDos,
        kFlagPathSeparatorsTranslated, method,           kFileTypeBinary, 0};
    putLong(basic, kArchiveTimestamp);
    putLong(basic, compressedSize);
    putLong(basic, size);
    // appendArchive passes the CRC-32 of the uncompressed bytes here, not of the compressed data.
    putLong(basic, fileCrc);
    putWord(basic, 0);  // where the bare file name starts within the stored name
    putWord(basic, kAccessModeArchiveBit);
    basic.insert(basic.end(), {0, 0});  // host data
    putText(basic, name);
    putText(basic, "");  // comment
    return basic;
}

// appendArchive runs these checks on every member before compressing any, so a bad member fails
// without compression work, and the first failing member in order sets error.
bool checkMember(const ArchiveMemberSource& member, std::string& error) {
    const std::uint8_t method = static_cast<std::uint8_t>(member.method);
    if (!isReadableMethod(method)) {
        error = member.name + ": method " + std::to_string(method) + " cannot be written (only 1 to 3)";
        return false;
    }
    if (member.name.empty() || member.name.find('\0') != std::string::npos) {
        error = "a member needs a name without zero bytes";
        return false;
    }
    // Fixed fields, the name and the empty comment, each zero-terminated.
    if (basic_header::kFixedSize + member.name.size() + 2 > kMaxBasicHeaderSize) {
        // Only the first 40 characters go into the message, so a very long name does not swamp it.
        error = member.name.substr(0, 40) + "...: the name is too long for a header";
        return false;
    }
    // Keeping the size within a signed 32-bit value also keeps it within the uint32 size field
    // that appendArchive later fills with a cast.
    if (member.bytes.size() > INT32_MAX) {
        error = member.name + ": too large for the archive (at most 2 GB)";
        return false;
    }
    return true;
}

}  // namespace

void appendArchiveHeader(std::vector<std::uint8_t>& out) {
    putHeaderBlock(out, mainHeader(), Crc32Table());
}

void appendMemberHeader(std::vector<std::uint8_t>& out, const std::string& name, std::uint8_t method,
                        std::uint32_t compressedSize, std::uint32_t size, std::uint32_t fileCrc) {
    putHeaderBlock(out, memberHeader(name, method, compressedSize, size, fileCrc), Crc32Table());
}

void appendArchiveEnd(std::vector<std::uint8_t>& out) {
    // The end marker is a header id with a basic header size of 0, followed by no CRC and no
    // extended-header word.
    putWord(out, kHeaderId);
    putWord(out, 0);
}

bool appendArchive(std::span<const ArchiveMemberSource> members, std::vector<std::uint8_t>& out,
                   std::string& error) {
    for (const ArchiveMemberSource& member : members) {
        if (!checkMember(member, error)) {
            return false;
        }
    }
    const Crc32Table crc;
    // The archive is built in its own vector and appended to out only at the end, so out stays
    // unchanged when a member fails part way through.
    std::vector<std::uint8_t> archive;
    appendArchiveHeader(archive);
    for (const ArchiveMemberSource& member : members) {
        // A member whose compressed form is too large fails here, after the members before it were
        // already compressed.
        const std::vector<std::uint8_t> compressed = compressMember(member.bytes, member.method);
        if (compressed.size() > INT32_MAX) {
            error = member.name + ": compressed data too large for the archive";
            return false;
        }
        // The header needs the compressed size, so each member is compressed before its header is
        // written; its compressed data follows the header directly.
        appendMemberHeader(archive, member.name, static_cast<std::uint8_t>(member.method),
                           static_cast<std::uint32_t>(compressed.size()),
                           static_cast<std::uint32_t>(member.bytes.size()), crc.checksum(member.bytes));
        archive.insert(archive.end(), compressed.begin(), compressed.end());
    }
    appendArchiveEnd(archive);
    out.insert(out.end(), archive.begin(), archive.end());
    return true;
}

}  // namespace veldrin
