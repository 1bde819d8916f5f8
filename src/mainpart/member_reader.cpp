// Checked field, track and toggle readers for the main part's members.
#include "mainpart/member_reader.h"

#include <cstdarg>
#include <cstdio>

#include "shell/fatal.h"
#include "tracks/track_bytes.h"
#include "tracks/track_readers.h"

namespace veldrin::mainpart {
namespace {

constexpr std::uint64_t kMaxBlockBytes = 0x7FFFFFFF;
// A stored smooth or rotation track: i32 loop, u32 segments, then the key times.
constexpr std::uint32_t kTrackLoopOffset = 0;
constexpr std::uint32_t kTrackSegmentsOffset = 4;
constexpr std::uint32_t kTrackTimesOffset = 8;
// A delta key: one exponent byte, one mantissa byte per component, then its end time.
constexpr std::uint32_t kDeltaKeyFixedBytes = 1;

}  // namespace

void MemberReader::corrupt(const char* format, ...) const {
    char what[256];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(what, sizeof what, format, arguments);
    va_end(arguments);
    fatal("Corrupt data in %s: %s", member_, what);
}

void MemberReader::readBytes(void* destination, std::uint32_t count) {
    if (count > 0) {
        stream_.read(destination, static_cast<std::int32_t>(count));
    }
}

std::int32_t MemberReader::readCount(std::uint32_t elementSize, const char* what, std::uint32_t storedBytes) {
    const std::int32_t count = readI32();
    if (count < 0 || static_cast<std::uint64_t>(count) * elementSize > kMaxBlockBytes) {
        corrupt("%s count %d", what, count);
    }
    requireStoredBytes(stream_, member_, std::uint64_t{static_cast<std::uint32_t>(count)} * storedBytes,
                       "%s count %d", what, count);
    return count;
}

std::int32_t MemberReader::readIndex(std::int32_t limit, const char* what) {
    const std::int32_t index = readI32();
    if (index < 0 || index >= limit) {
        corrupt("%s index %d outside 0..%d", what, index, limit - 1);
    }
    return index;
}

// Equal or falling key times give a segment of no length, which the evaluators would divide by; a
// looping track needs a span of at least one millisecond (and one the signed period can hold).
void MemberReader::checkKeyTimes(const TrackRef& track, const char* what) const {
    using tracks::track_bytes::loadI32;
    using tracks::track_bytes::loadU32;
    const std::uint32_t segments = loadU32(track.data + kTrackSegmentsOffset);
    const std::uint8_t* times = track.data + kTrackTimesOffset;
    for (std::uint32_t i = 0; i < segments; ++i) {
        if (loadU32(times + (i + 1) * 4) <= loadU32(times + i * 4)) {
            corrupt("%s track key %u at %u ms does not follow %u ms", what, i + 1,
                    loadU32(times + (i + 1) * 4), loadU32(times + i * 4));
        }
    }
    if (loadI32(track.data + kTrackLoopOffset) != 0) {
        const std::uint32_t period = loadU32(times + segments * 4) - loadU32(times);
        if (period == 0 || period > 0x7FFFFFFFu) {
            corrupt("%s track loops over a period of %u ms", what, period);
        }
    }
}

TrackRef* MemberReader::readSmoothTrack(std::uint32_t components, const char* what) {
    TrackRef* track = tracks::readTrackBlock(stream_, arena_, member_);
    if (!smoothTrackFits(*track, components)) {
        corrupt("%s track of %u bytes is shorter than its keys", what, track->length);
    }
    checkKeyTimes(*track, what);
    return track;
}

TrackRef* MemberReader::readRotationTrack(const char* what) {
    TrackRef* track = tracks::readTrackBlock(stream_, arena_, member_);
    if (!rotationTrackFits(*track)) {
        corrupt("%s rotation track of %u bytes is shorter than its keys", what, track->length);
    }
    checkKeyTimes(*track, what);
    return track;
}

DeltaTrack* MemberReader::readDeltaTrack(std::uint32_t components, const char* what) {
    DeltaTrack* track = tracks::readDeltaTrack(stream_, arena_, components, member_);
    if (!deltaTrackFits(*track, components)) {
        corrupt("%s delta track announces more keys than it holds", what);
    }
    // Each key ends later than the one before, the first later than the track's first time: a key
    // of no length would be divided by.
    std::uint32_t previous = track->nextTime;
    const std::uint8_t* key = track->stream;
    for (std::int32_t k = 0; k < track->keysLeft; ++k) {
        key += kDeltaKeyFixedBytes + components;
        const std::uint32_t end = tracks::track_bytes::loadU32(key);
        key += 4;
        if (end <= previous) {
            corrupt("%s delta track key %d ends at %u ms, not after %u ms", what, k, end, previous);
        }
        previous = end;
    }
    return track;
}

ToggleList MemberReader::readToggles(const char* what) {
    const std::int32_t count = readCount(4, what, 4);
    auto* times =
        arenaArray<std::uint32_t>(arena_, static_cast<std::uint32_t>(count), ArenaFill::kUninitialised);
    readBytes(times, static_cast<std::uint32_t>(count) * 4);
    return ToggleList{static_cast<std::uint32_t>(count), times, 0};
}

}  // namespace veldrin::mainpart
