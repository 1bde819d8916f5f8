// Checked reading of one main-part member: counts, indices, tracks and toggle lists are validated before
// anything uses them, and a violation ends the show with "Corrupt data in <member>: <what>".
#pragma once

#include <cstdint>

#include "shell/arena.h"
#include "shell/data_stream.h"
#include "shell/stream_readers.h"
#include "tracks/keyframe_tracks.h"
#include "tracks/track_records.h"
#include "tracks/vector_math.h"

namespace veldrin::mainpart {

using tracks::DeltaTrack;
using tracks::ToggleList;
using tracks::TrackRef;

class MemberReader {
  public:
    MemberReader(DataStream& stream, Arena& arena, const char* member)
        : stream_(stream), arena_(arena), member_(member) {}

    [[noreturn]] void corrupt(const char* format, ...) const __attribute__((format(printf, 2, 3)));

    std::int32_t readI32() { return stream_.readI32(); }
    float readF32() { return stream_.readF32(); }
    tracks::Vec3 readVector() {
        const float x = readF32();
        const float y = readF32();
        const float z = readF32();
        return {x, y, z};
    }
    void readBytes(void* destination, std::uint32_t count);

    // A count of elements of elementSize bytes in the arena, each stored in at least storedBytes
    // bytes of the member; refused when negative, when the arena bytes would not fit a 32-bit size,
    // or when what is left of the member cannot hold that many elements.
    std::int32_t readCount(std::uint32_t elementSize, const char* what, std::uint32_t storedBytes = 1);
    // An index in 0 .. limit - 1.
    std::int32_t readIndex(std::int32_t limit, const char* what);

    // Track blocks, refused when shorter than their keys, when their key times do not ascend, or when
    // a looping track has no time span to repeat: none of those can be evaluated.
    TrackRef* readSmoothTrack(std::uint32_t components, const char* what);
    TrackRef* readRotationTrack(const char* what);
    // A delta track, refused when its keys do not fit its stream or their end times do not ascend.
    DeltaTrack* readDeltaTrack(std::uint32_t components, const char* what);
    ToggleList readToggles(const char* what);

    Arena& arena() { return arena_; }
    DataStream& stream() { return stream_; }
    const char* member() const { return member_; }

  private:
    void checkKeyTimes(const TrackRef& track, const char* what) const;

    DataStream& stream_;
    Arena& arena_;
    const char* member_;
};

}  // namespace veldrin::mainpart
