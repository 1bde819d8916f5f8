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

// Ends the show with "Corrupt data in <member>: <what> needs <bytes> bytes, but only <left> are
// left" unless the stream's current member still holds bytes more bytes, <what> formatted with
// printf conventions. A count or size that describes more than its member holds is damaged data:
// checked before the arena is asked for room, it never passes for a lack of working memory.
void requireStoredBytes(const DataStream& stream, const char* member, std::uint64_t bytes, const char* format,
                        ...) __attribute__((format(printf, 4, 5)));

}  // namespace veldrin
