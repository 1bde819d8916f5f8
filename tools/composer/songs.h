// The show's three songs, composed from code: the same bytes on every run and every machine.
#pragma once

#include <cstdint>
#include <vector>

namespace veldrin::tools {

// The scene's song: slow, dark, reverberant pads and metallic percussion. The scene's second run
// starts it at order 32, where the song opens afresh.
std::vector<std::uint8_t> composeFx();
// The main part's song: driving, bright, melodic; about four minutes, looping.
std::vector<std::uint8_t> composeLooping();
// The closing part's song: melancholic, then calm; looping.
std::vector<std::uint8_t> composeBrolt();

// Where a listener (or a test) finds the sections of a song, as pattern-order positions.
struct SongLandmarks {
    int intro = 0;
    int main = 0;     // the full groove with the motif
    int quieter = 0;  // the break (or the calm part)
};

struct SongEntry {
    const char* name;         // the member name in the data file
    std::uint32_t slotBytes;  // the room the data file gives the module
    std::vector<std::uint8_t> (*compose)();
    SongLandmarks landmarks;
    int keyPitchClass;  // the tonic of the song's minor key: 0 is C, 9 is A
};

// The three songs in the order they lie in the data file.
const std::vector<SongEntry>& songTable();

}  // namespace veldrin::tools
