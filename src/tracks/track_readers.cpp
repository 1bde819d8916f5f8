// Stream-to-arena readers of stored tracks.
#include "tracks/track_readers.h"

#include <cstring>

#include "shell/stream_readers.h"

namespace veldrin::tracks {

// The TrackRef is taken from the arena before the data. The stored length is checked against what
// is left of the member before the arena is asked for that many bytes, so a damaged length ends
// the show as corrupt data rather than as a lack of working memory. Segment 0 makes the first
// evaluation search from the first key.
TrackRef* readTrackBlock(DataStream& stream, Arena& arena, const char* member) {
    auto* ref = arenaArray<TrackRef>(arena, 1, ArenaFill::kUninitialised);
    std::uint32_t length = stream.readU32();
    requireStoredBytes(stream, member, length, "track block of %u bytes", length);
    auto* data = static_cast<std::uint8_t*>(arenaAlloc(arena, length));
    stream.read(data, static_cast<std::int32_t>(length));
    *ref = TrackRef{data, 0, length};
    return ref;
}

// Values and deltas share one arena block of 2n floats, deltas second. The deltas start at 0 and
// prevTime is set to the first key time less 1, so any time before the first key evaluates to the
// initial values. The key stream's own length is checked separately before the arena is asked for
// room for it.
DeltaTrack* readDeltaTrack(DataStream& stream, Arena& arena, std::uint32_t n, const char* member) {
    auto* track = arenaArray<DeltaTrack>(arena, 1, ArenaFill::kUninitialised);
    requireStoredBytes(stream, member, std::uint64_t{n} * 4, "delta track of %u values", n);
    auto* words = static_cast<float*>(arenaAlloc(arena, arenaCheckedSize(std::uint64_t{n} * 8)));
    track->values = words;
    track->deltas = words + n;
    stream.read(track->values, static_cast<std::int32_t>(n * 4));
    std::memset(track->deltas, 0, n * 4);
    track->nextTime = stream.readU32();
    track->prevTime = track->nextTime - 1;
    track->keysLeft = stream.readI32();
    std::uint32_t streamBytes = stream.readU32();
    requireStoredBytes(stream, member, streamBytes, "delta track key stream of %u bytes", streamBytes);
    auto* keys = static_cast<std::uint8_t*>(arenaAlloc(arena, streamBytes));
    stream.read(keys, static_cast<std::int32_t>(streamBytes));
    track->stream = keys;
    track->streamEnd = keys + streamBytes;
    return track;
}

}  // namespace veldrin::tracks
