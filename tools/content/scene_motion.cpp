// Rotation tracks of the furniture, written through the shared track writers.
#include "tools/content/scene_motion.h"

#include <cmath>

namespace veldrin::tools {
namespace {

// Stored conjugated (see Quat).
formats::StoredQuaternion stored(const Quat& q) {
    // Negating x, y and z gives the conjugate, and each part is narrowed from double to float.
    return {static_cast<float>(q.w), static_cast<float>(-q.x), static_cast<float>(-q.y),
            static_cast<float>(-q.z)};
}

// A rotation track through angles about one axis: each segment's control rotations lie a third
// and two thirds along its arc, so the curve follows the arc.
std::vector<std::uint8_t> axisTrack(std::array<float, 3> axis, const std::vector<std::uint32_t>& times,
                                    const std::vector<double>& angles, bool looping, const Quat& then) {
    // There is one key per angle. The last key has a step of 0, so its control rotations equal its
    // rotation. Because then multiplies on the right, it is applied before the axis rotation.
    std::vector<formats::RotationKey> keys;
    for (std::size_t i = 0; i < angles.size(); ++i) {
        const double next = i + 1 < angles.size() ? angles[i + 1] : angles[i];
        const double step = next - angles[i];
        keys.push_back(
            {times[i],
             {stored(axisAngle(axis, angles[i]) * then), stored(axisAngle(axis, angles[i] + step / 3) * then),
              stored(axisAngle(axis, angles[i] + 2 * step / 3) * then)}});
    }
    return formats::rotationTrack(keys, looping);
}

}  // namespace

// Builds a unit quaternion only if the axis is unit length, since the half-angle sine scales the
// axis as given.
Quat axisAngle(std::array<float, 3> axis, double angle) {
    const double s = std::sin(angle / 2);
    return {std::cos(angle / 2), axis[0] * s, axis[1] * s, axis[2] * s};
}

Quat operator*(const Quat& a, const Quat& b) {
    return {a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z, a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x, a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w};
}

// The nine keys reach two full turns at 2 × msPerTurn. Since 4π gives the same quaternion as 0,
// the loop closes without a sign flip. For example, 20000 ms per turn puts keys at 0, 5000 and so
// on up to 40000.
std::vector<std::uint8_t> spinTrack(std::array<float, 3> axis, std::uint32_t msPerTurn, const Quat& then) {
    std::vector<std::uint32_t> times;
    std::vector<double> angles;
    constexpr double kQuarter = 1.5707963267948966;
    for (int k = 0; k <= 8; ++k) {
        // The product is taken in 32 bits before dividing, so k × msPerTurn must fit.
        times.push_back(static_cast<std::uint32_t>(k) * msPerTurn / 4);
        angles.push_back(k * kQuarter);
    }
    return axisTrack(axis, times, angles, true, then);
}

// Samples one sine period in 12 steps. Key 12 comes back to about 0 so the loop closes. For
// example, a period of 6000 puts keys every 500 ms, with the full amplitude at key 3.
std::vector<std::uint8_t> rockTrack(std::array<float, 3> axis, double amplitude, std::uint32_t period,
                                    const Quat& then) {
    std::vector<std::uint32_t> times;
    std::vector<double> angles;
    constexpr int kSteps = 12;
    for (int k = 0; k <= kSteps; ++k) {
        times.push_back(static_cast<std::uint32_t>(k) * period / kSteps);
        angles.push_back(amplitude * std::sin(6.283185307179586 * k / kSteps));
    }
    return axisTrack(axis, times, angles, true, then);
}

std::vector<std::uint8_t> constantRotation(const Quat& q) {
    return formats::constantRotationTrack(stored(q));
}

}  // namespace veldrin::tools
