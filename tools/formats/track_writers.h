// Writing keyframe tracks as the show stores them: smooth, rotation, delta-coded and toggle blocks.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "tools/formats/byte_sink.h"

namespace veldrin::formats {

// A key of a smooth track as stored: its time, its value (n components), and the curve's
// tangents over the segment that starts here: leaving this key and arriving at the next, both
// scaled to the segment's time span (the last key's are unused).
struct HermiteKey {
    std::uint32_t time;
    std::vector<float> value;
    std::vector<float> leaving;
    std::vector<float> arriving;
};

// A smooth track with the tangents given: i32 loop, u32 segment count, the times, then each key's
// value, leaving and arriving tangents.
std::vector<std::uint8_t> hermiteTrack(const std::vector<HermiteKey>& keys, bool looping = false);

// A key of a smooth track whose tangents are derived: its time and value (n components).
struct SmoothKey {
    std::uint32_t time;
    std::vector<float> value;
};

// A Hermite track through the keys with Catmull-Rom tangents scaled to each segment's time span
// (zero tangents at the ends unless looping). `flat` marks keys whose tangents are zero (holds, cuts).
// Throws std::invalid_argument for no keys, or a looping track of fewer than two.
std::vector<std::uint8_t> smoothTrack(const std::vector<SmoothKey>& keys, bool looping = false,
                                      const std::vector<bool>& flat = {});
// A track holding the same values at every time (one key, not looping).
std::vector<std::uint8_t> constantTrack(const std::vector<float>& values);

// A quaternion exactly as a rotation track stores it (w, x, y, z). The show turns a vector by the
// transpose of the usual matrix of a stored quaternion; a writer that thinks in the usual
// convention stores the conjugate.
struct StoredQuaternion {
    float w, x, y, z;
};
inline constexpr StoredQuaternion kStoredIdentity = {1, 0, 0, 0};

// A key of a rotation track: its time, its rotation and the two control rotations of the
// spherical Bezier segment that starts here.
struct RotationKey {
    std::uint32_t time;
    std::array<StoredQuaternion, 3> rotations;  // the key, then the controls a and b
};

// i32 loop, u32 segment count, the times, then each key's three quaternions.
std::vector<std::uint8_t> rotationTrack(const std::vector<RotationKey>& keys, bool looping = false);
// A rotation track holding one rotation at every time.
std::vector<std::uint8_t> constantRotationTrack(const StoredQuaternion& q);

// A delta-coded track of n components through values sampled at the key times (piecewise linear),
// written in its stored form (not length-prefixed): initial values, first time, key count, and
// the length-prefixed key stream. The running value is tracked in single precision exactly as the
// reader accumulates it.
std::vector<std::uint8_t> deltaTrack(const std::vector<float>& initial, std::uint32_t firstTime,
                                     const std::vector<std::uint32_t>& endTimes,
                                     const std::vector<std::vector<float>>& values);
// A delta-coded track that holds its initial values (no keys).
std::vector<std::uint8_t> constantDeltaTrack(const std::vector<float>& values);

// A toggle block: count and times.
void toggleBlock(ByteSink& sink, const std::vector<std::uint32_t>& times);

}  // namespace veldrin::formats
