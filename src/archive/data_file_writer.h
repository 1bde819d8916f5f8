// Building a whole data file: the three songs in their fixed slots, then the archive.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "archive/archive_writer.h"
#include "archive/data_file_layout.h"

namespace veldrin {

struct DataFileContents {
    // In slot order: fx.xm, looping.xm, brolt.xm.
    std::array<std::vector<std::uint8_t>, kSongCount> songs;
    std::vector<ArchiveMemberSource> members;
};

// The data file's bytes: each song padded with zero bytes to its slot, then the archive of
// the members. The same contents give the same bytes on every machine. Fails (error set)
// when a song is longer than its slot or a member cannot be written (see appendArchive).
bool buildDataFile(const DataFileContents& contents, std::vector<std::uint8_t>& out, std::string& error);

}  // namespace veldrin
