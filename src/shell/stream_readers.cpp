// Stream-to-arena readers.
#include "shell/stream_readers.h"

#include <cstring>

namespace veldrin {

namespace {

// Records that hold pointers need their natural alignment, which plain arena blocks (4 bytes)
// do not promise on a 64-bit machine.
template <typename Record>
Record* allocateRecord(Arena& arena) {
    return static_cast<Record*>(arenaAllocAligned(arena, sizeof(Record), alignof(Record)));
}

}  // namespace

TrackRef* readBlock(DataStream& stream, Arena& arena) {
    auto* ref = allocateRecord<TrackRef>(arena);
    std::uint32_t length = stream.readU32();
    auto* data = static_cast<std::uint8_t*>(arenaAlloc(arena, length));
    stream.read(data, static_cast<std::int32_t>(length));
    *ref = TrackRef{data, 0, length};
    return ref;
}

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

DeltaTrack* readDeltaTrack(DataStream& stream, Arena& arena, std::uint32_t n) {
    auto* track = allocateRecord<DeltaTrack>(arena);
    auto* words = static_cast<float*>(arenaAlloc(arena, n * 8));
    track->values = words;
    track->deltas = words + n;
    stream.read(track->values, static_cast<std::int32_t>(n * 4));
    std::memset(track->deltas, 0, n * 4);
    track->nextTime = stream.readU32();
    track->prevTime = track->nextTime - 1;
    track->keysLeft = stream.readI32();
    std::uint32_t streamBytes = stream.readU32();
    auto* keys = static_cast<std::uint8_t*>(arenaAlloc(arena, streamBytes));
    stream.read(keys, static_cast<std::int32_t>(streamBytes));
    track->stream = keys;
    track->streamEnd = keys + streamBytes;
    return track;
}

}  // namespace veldrin
