// Finding a song's slot in the music image at the start of the data file.
#pragma once

#include <cstdint>
#include <string_view>

#include "archive/data_file_layout.h"

namespace veldrin {

// The music image: everything before the archive.
inline constexpr std::uint32_t kMusicImageSize = kArchiveStart;

// The slot of a song, by exact, case-sensitive name; nullptr when there is none.
inline const SongSlot* findSong(std::string_view name) {
    for (const SongSlot& slot : kSongSlots) {
        if (slot.name == name) {
            return &slot;
        }
    }
    return nullptr;
}

}  // namespace veldrin
