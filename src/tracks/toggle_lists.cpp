// Toggle lists: times passed since the last call, each flipping the flag once.
#include "tracks/keyframe_tracks.h"

namespace veldrin::tracks {

void applyToggles(ToggleList& list, std::uint32_t& word, std::uint32_t time) {
    while (list.cursor < list.count && list.times[list.cursor] <= time) {
        word ^= 1u;
        list.cursor += 1;
    }
}

}  // namespace veldrin::tracks
