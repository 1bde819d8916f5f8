// Where the three songs lie in the music image at the start of the data file.
#pragma once

#include <cstdint>
#include <string_view>

namespace veldrin {

struct SongSlot {
    std::string_view name;
    std::uint32_t offset;
    std::uint32_t length;
};

inline constexpr SongSlot kSongTable[] = {
    {"fx.xm", 0, 626'155},
    {"looping.xm", 626'155, 988'736},
    {"brolt.xm", 1'614'891, 453'434},
};

// The music image: everything before the archive.
inline constexpr std::uint32_t kMusicImageSize = 2'068'325;

// The slot of a song, by exact, case-sensitive name; nullptr when there is none.
inline const SongSlot* findSong(std::string_view name) {
    for (const SongSlot& slot : kSongTable) {
        if (slot.name == name) {
            return &slot;
        }
    }
    return nullptr;
}

}  // namespace veldrin
