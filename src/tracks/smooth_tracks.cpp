// Smooth (Hermite) and rotation (spherical Bezier) tracks: key-range handling, segment search, curves.
#include "tracks/keyframe_tracks.h"
#include "tracks/track_bytes.h"

namespace veldrin::tracks {
namespace {

using track_bytes::loadF32;
using track_bytes::loadI32;
using track_bytes::loadU32;

// Stored layout: i32 loop, u32 segments K, (K + 1) u32 times, then K + 1 keys.
constexpr std::uint32_t kHeaderBytes = 8;
constexpr std::uint32_t kFloatsPerRotationKey = 12;  // q, then the control rotations a and b

bool trackFits(const TrackRef& track, std::uint64_t floatsPerKey) {
    if (track.length < kHeaderBytes) {
        return false;
    }
    const std::uint64_t keys = std::uint64_t{loadU32(track.data + 4)} + 1;
    return kHeaderBytes + keys * 4 + keys * floatsPerKey * 4 <= track.length;
}

// Where a track stands at a time: either outside a non-looping key range (hold one key) or
// inside segment `segment` at parameter u.
struct TrackPosition {
    bool holding;
    std::uint32_t key;  // the held key
    std::uint32_t segment;
    float u;
};

std::uint32_t timeAt(const TrackRef& track, std::uint32_t key) {
    return loadU32(track.data + kHeaderBytes + key * 4);
}

// The time within the key range, then the segment search from the remembered segment. Smooth
// tracks move on while t >= the segment's end time, rotation tracks while t > it: at a key time
// both describe the same point of the curve.
TrackPosition locate(TrackRef& track, std::uint32_t time, bool moveOnAtKeyTime) {
    const std::int32_t loop = loadI32(track.data);
    const std::uint32_t segments = loadU32(track.data + 4);
    const std::uint32_t firstTime = timeAt(track, 0);
    const std::uint32_t lastTime = timeAt(track, segments);
    std::uint32_t t = time;
    if (loop == 0) {
        if (time <= firstTime) {
            return {true, 0, 0, 0.0f};
        }
        if (time >= lastTime) {
            return {true, segments, 0, 0.0f};
        }
    } else {
        const auto period = static_cast<std::int32_t>(lastTime - firstTime);
        if (period <= 0) {
            // A looping track without a time span (never in the show's data) holds its first key.
            return {true, 0, 0, 0.0f};
        }
        const auto offset = static_cast<std::int32_t>(time - firstTime);
        std::int32_t r = offset % period;  // takes the sign of offset
        if (r < 0) {
            r += period;
        }
        t = static_cast<std::uint32_t>(r) + firstTime;
    }

    std::uint32_t i = track.segment;
    if (i >= segments || t < timeAt(track, i)) {
        i = 0;
    }
    // The bound on i only matters for key times out of order, which the data never has.
    while (i + 1 < segments && (moveOnAtKeyTime ? t >= timeAt(track, i + 1) : t > timeAt(track, i + 1))) {
        ++i;
    }
    track.segment = i;
    const std::uint32_t start = timeAt(track, i);
    const std::uint32_t end = timeAt(track, i + 1);
    const float u = static_cast<float>(t - start) / static_cast<float>(end - start);
    return {false, 0, i, u};
}

const std::uint8_t* keyAt(const TrackRef& track, std::uint32_t key, std::uint32_t floatsPerKey) {
    const std::uint32_t segments = loadU32(track.data + 4);
    return track.data + kHeaderBytes + (segments + 1) * 4 + key * floatsPerKey * 4;
}

Quaternion loadQuaternion(const std::uint8_t* bytes) {
    return {loadF32(bytes), loadF32(bytes + 4), loadF32(bytes + 8), loadF32(bytes + 12)};
}

}  // namespace

bool smoothTrackFits(const TrackRef& track, std::uint32_t components) {
    return trackFits(track, std::uint64_t{components} * 3);
}

bool rotationTrackFits(const TrackRef& track) {
    return trackFits(track, kFloatsPerRotationKey);
}

void evalSmoothTrack(std::uint32_t components, TrackRef& track, std::uint32_t time, float* out) {
    const std::uint32_t floatsPerKey = components * 3;  // value[n], startTangent[n], endTangent[n]
    const TrackPosition at = locate(track, time, true);
    if (at.holding) {
        const std::uint8_t* key = keyAt(track, at.key, floatsPerKey);
        for (std::uint32_t c = 0; c < components; ++c) {
            out[c] = loadF32(key + c * 4);
        }
        return;
    }
    const float u = at.u;
    const float u2 = u * u;
    const float u3 = u2 * u;
    const float h00 = 2.0f * u3 - 3.0f * u2 + 1.0f;
    const float h10 = u3 - 2.0f * u2 + u;
    const float h01 = 3.0f * u2 - 2.0f * u3;
    const float h11 = u3 - u2;
    const std::uint8_t* from = keyAt(track, at.segment, floatsPerKey);
    const std::uint8_t* to = keyAt(track, at.segment + 1, floatsPerKey);
    for (std::uint32_t c = 0; c < components; ++c) {
        const float value = loadF32(from + c * 4);
        const float startTangent = loadF32(from + (components + c) * 4);
        const float endTangent = loadF32(from + (2 * components + c) * 4);
        const float next = loadF32(to + c * 4);
        out[c] = h00 * value + h10 * startTangent + h11 * endTangent + h01 * next;
    }
}

Mat3 evalRotationTrack(TrackRef& track, std::uint32_t time) {
    const TrackPosition at = locate(track, time, false);
    if (at.holding) {
        return rotationOf(loadQuaternion(keyAt(track, at.key, kFloatsPerRotationKey)));
    }
    const std::uint8_t* from = keyAt(track, at.segment, kFloatsPerRotationKey);
    const Quaternion p0 = loadQuaternion(from);
    const Quaternion p1 = loadQuaternion(from + 16);
    const Quaternion p2 = loadQuaternion(from + 32);
    const Quaternion p3 = loadQuaternion(keyAt(track, at.segment + 1, kFloatsPerRotationKey));
    const float u = at.u;
    const Quaternion q0 = slerp(p0, p1, u);
    const Quaternion q1 = slerp(p1, p2, u);
    const Quaternion q2 = slerp(p2, p3, u);
    const Quaternion r0 = slerp(q0, q1, u);
    const Quaternion r1 = slerp(q1, q2, u);
    return rotationOf(slerp(r0, r1, u));
}

}  // namespace veldrin::tracks
