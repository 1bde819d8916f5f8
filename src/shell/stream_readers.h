// Stream-to-arena readers: counted word lists read into working memory.
#pragma once

#include <cstdint>

#include "shell/arena.h"
#include "shell/data_stream.h"

namespace veldrin {

// A count followed by that many 32-bit words, as stored.
struct CountedWords {
    std::uint32_t count;
    std::uint32_t words[1];  // count words follow in the arena
};

// Reads a 4-byte count n and n words.
CountedWords* readCountedWords(DataStream& stream, Arena& arena);

}  // namespace veldrin
