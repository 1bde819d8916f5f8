// Where things live in the data file: the three songs stored raw at fixed places, then the archive.
#pragma once

#include <array>
#include <cstdint>

namespace veldrin {

// One song's fixed slot at the start of the data file. The music player hands these bytes
// to the module loader straight from memory, so the places never move.
struct SongSlot {
    const char* name;
    std::uint32_t offset;
    std::uint32_t length;
};

inline constexpr int kSongCount = 3;

inline constexpr std::array<SongSlot, kSongCount> kSongSlots = {{
    {"fx.xm", 0, 626'155},
    {"looping.xm", 626'155, 988'736},
    {"brolt.xm", 1'614'891, 453'434},
}};

// The archive of every other member follows the last song directly.
inline constexpr std::uint32_t kArchiveStart = 2'068'325;

static_assert(kSongSlots[1].offset == kSongSlots[0].offset + kSongSlots[0].length);
static_assert(kSongSlots[2].offset == kSongSlots[1].offset + kSongSlots[1].length);
static_assert(kArchiveStart == kSongSlots[2].offset + kSongSlots[2].length);

}  // namespace veldrin
