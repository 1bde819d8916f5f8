// Stream-to-arena readers.
#include "shell/stream_readers.h"

namespace veldrin {

CountedWords* readCountedWords(DataStream& stream, Arena& arena) {
    std::uint32_t count = stream.readU32();
    std::uint64_t bytes = 4 + std::uint64_t{count} * 4;
    if (bytes > UINT32_MAX) {
        bytes = UINT32_MAX;  // cannot fit; the arena check reports it
    }
    auto* record = static_cast<CountedWords*>(arenaAlloc(arena, static_cast<std::uint32_t>(bytes)));
    record->count = count;
    stream.read(record->words, static_cast<std::int32_t>(count * 4));
    return record;
}

}  // namespace veldrin
