// The run-time records of keyframe tracks as the loaders build them in the arena.
#pragma once

#include <cstdint>

namespace veldrin::tracks {

// Handle of a smooth or rotation track: its bytes and the segment the last evaluation found.
struct TrackRef {
    const std::uint8_t* data;
    std::uint32_t segment;
    std::uint32_t length;  // bytes at data, so that loaders can check what they index
};

// Run-time state of a delta-compressed track of n floats (see the track evaluators).
struct DeltaTrack {
    float* values;
    std::uint32_t prevTime;
    float* deltas;
    std::uint32_t nextTime;
    std::int32_t keysLeft;
    const std::uint8_t* stream;     // next unread key byte
    const std::uint8_t* streamEnd;  // one past the last key byte, so decoding never runs off
};

// Flip times of a flag: every passed time toggles bit 0 of the flag word once.
struct ToggleList {
    std::uint32_t count;
    const std::uint32_t* times;
    std::uint32_t cursor;  // next time not yet passed
};

// At a time, something of the part (a node's new cell, say) becomes the current target.
template <typename Target>
struct TimedEvent {
    std::uint32_t time;
    Target* target;
};

// Timed events in time order; the cursor is the next one not yet passed.
template <typename Target>
struct EventList {
    std::uint32_t count;
    const TimedEvent<Target>* events;
    std::uint32_t cursor;
};

}  // namespace veldrin::tracks
