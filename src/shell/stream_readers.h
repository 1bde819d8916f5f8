// Stream-to-arena readers: whole blocks, counted word lists and delta tracks read into working memory.
#pragma once

#include <cstdint>

#include "shell/arena.h"
#include "shell/data_stream.h"

namespace veldrin {

// Handle of a smooth or rotation track: its bytes and the segment the last evaluation found.
struct TrackRef {
    const std::uint8_t* data;
    std::uint32_t segment;
    std::uint32_t length;  // bytes at data, so that loaders can check what they index
};

// A count followed by that many 32-bit words, as stored.
struct CountedWords {
    std::uint32_t count;
    std::uint32_t words[1];  // count words follow in the arena
};

// Run-time state of a delta-compressed track of n floats (see the track evaluators).
struct DeltaTrack {
    float* values;
    std::uint32_t prevTime;
    float* deltas;
    std::uint32_t nextTime;
    std::int32_t keysLeft;
    const std::uint8_t* stream;  // next unread key byte
    const std::uint8_t* streamEnd;  // one past the last key byte, so decoding never runs off
};

// Reads a 4-byte length n and n bytes into the arena; the record's segment starts at 0.
TrackRef* readBlock(DataStream& stream, Arena& arena);
// Reads a 4-byte count n and n words.
CountedWords* readCountedWords(DataStream& stream, Arena& arena);
// Reads n initial values, the first key time, the key count and the key stream.
DeltaTrack* readDeltaTrack(DataStream& stream, Arena& arena, std::uint32_t n);

}  // namespace veldrin
