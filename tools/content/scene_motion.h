// Motions of the observatory's furniture: rotations in the usual convention, spins and rocking.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "tools/formats/track_writers.h"

namespace veldrin::tools {

// A rotation as a unit quaternion in the usual (active) convention: v turns into q v q*. The
// scene's rotation of a stored quaternion is the transpose of the usual matrix, so tracks store
// the conjugate; the mesh then turns by exactly this rotation.
struct Quat {
    double w, x, y, z;
};
// Rotation by angle (radians) about a unit axis.
Quat axisAngle(std::array<float, 3> axis, double angle);
Quat operator*(const Quat& a, const Quat& b);
inline constexpr Quat kNoRotation = {1, 0, 0, 0};

// A steady spin about an axis, looping: one key per quarter turn over two full turns (a
// quaternion comes back to itself after two turns); control rotations on the same arc. Each
// rotation is followed by `then` (applied first).
std::vector<std::uint8_t> spinTrack(std::array<float, 3> axis, std::uint32_t msPerTurn, const Quat& then);
// A rocking rotation about an axis: angle(t) = amplitude * sin(2 pi t / period), looping.
std::vector<std::uint8_t> rockTrack(std::array<float, 3> axis, double amplitude, std::uint32_t period,
                                    const Quat& then);
std::vector<std::uint8_t> constantRotation(const Quat& q);

}  // namespace veldrin::tools
