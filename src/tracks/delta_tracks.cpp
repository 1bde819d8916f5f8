// Delta-coded tracks: keys of 8-bit mantissas with a shared power-of-two exponent, decoded forward once.
#include <cmath>

#include "tracks/keyframe_tracks.h"
#include "tracks/track_bytes.h"

namespace veldrin::tracks {
namespace {

// A key is one exponent byte, one mantissa byte per component, then its 4-byte end time.
std::uint64_t keyBytes(std::uint32_t components) {
    return std::uint64_t{components} + 5;
}

}  // namespace

bool deltaTrackFits(const DeltaTrack& track, std::uint32_t components) {
    if (track.keysLeft < 0) {
        return false;
    }
    const auto streamBytes = static_cast<std::uint64_t>(track.streamEnd - track.stream);
    return static_cast<std::uint64_t>(track.keysLeft) * keyBytes(components) <= streamBytes;
}

void evalDeltaTrack(std::uint32_t components, DeltaTrack& track, std::uint32_t time, float* out) {
    float u = 1.0f;
    bool pastLastKey = false;
    while (time > track.nextTime) {
        if (track.keysLeft <= 0 ||
            static_cast<std::uint64_t>(track.streamEnd - track.stream) < keyBytes(components)) {
            pastLastKey = true;
            break;
        }
        track.prevTime = track.nextTime;
        track.keysLeft -= 1;
        const int exponent = static_cast<std::int8_t>(*track.stream++);
        for (std::uint32_t c = 0; c < components; ++c) {
            track.values[c] += track.deltas[c];
            const int mantissa = static_cast<std::int8_t>(*track.stream++);
            track.deltas[c] = std::ldexp(static_cast<float>(mantissa), exponent);
        }
        track.nextTime = track_bytes::loadU32(track.stream);
        track.stream += 4;
    }
    if (!pastLastKey) {
        // Before the first key prevTime is firstTime - 1 and the deltas are 0, so the wrapped
        // difference only ever multiplies zeros.
        u = static_cast<float>(time - track.prevTime) / static_cast<float>(track.nextTime - track.prevTime);
    }
    for (std::uint32_t c = 0; c < components; ++c) {
        out[c] = track.values[c] + track.deltas[c] * u;
    }
}

}  // namespace veldrin::tracks
