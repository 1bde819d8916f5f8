// Toggle lists and cell-event lists: times passed since the last call, each handled once.
#include "scene/keyframe_tracks.h"

namespace veldrin {

void applyToggles(ToggleList& list, std::uint32_t& word, std::uint32_t time) {
    while (list.cursor < list.count && list.times[list.cursor] <= time) {
        word ^= 1u;
        list.cursor += 1;
    }
}

Cell* applyCellEvents(CellEventList& list, std::uint32_t time) {
    Cell* target = nullptr;
    while (list.cursor < list.count && list.events[list.cursor].time <= time) {
        target = list.events[list.cursor].cell;
        list.cursor += 1;
    }
    return target;
}

}  // namespace veldrin
