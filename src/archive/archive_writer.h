// Writing an archive in the data file's format: main header, compressed members, end marker.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "archive/archive_format.h"

namespace veldrin {

struct ArchiveMemberSource {
    std::string name;
    std::vector<std::uint8_t> bytes;
    CompressionMethod method = CompressionMethod::kBest;
};

// Every header carries this fixed time stamp (2024-01-01 00:00:00 as an MS-DOS date and time),
// so that the same members give the same bytes on every machine and every day.
inline constexpr std::uint32_t kArchiveTimestamp = 0x5821'0000;

// The pieces of an archive, for writers that bring their own compressed data: the archive's
// own header, one member's header block (its compressed bytes follow it), the end marker.
void appendArchiveHeader(std::vector<std::uint8_t>& out);
void appendMemberHeader(std::vector<std::uint8_t>& out, const std::string& name, std::uint8_t method,
                        std::uint32_t compressedSize, std::uint32_t size, std::uint32_t fileCrc);
void appendArchiveEnd(std::vector<std::uint8_t>& out);

// Appends the archive holding members, in order, to out. Fails (out unchanged, error set) for
// a method the show cannot read (only 1 to 3 are written), an empty name or one that does not
// fit a header, or a member too large for the format's sizes.
bool appendArchive(std::span<const ArchiveMemberSource> members, std::vector<std::uint8_t>& out,
                   std::string& error);

}  // namespace veldrin
