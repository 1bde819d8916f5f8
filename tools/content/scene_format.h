// Writing the scene's binary formats: little-endian words, smooth, rotation and delta tracks, toggles.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace veldrin::tools {

class ByteSink {
  public:
    void i32(std::int32_t value) { u32(static_cast<std::uint32_t>(value)); }
    void u32(std::uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8) {
            bytes_.push_back(static_cast<std::uint8_t>(value >> shift));
        }
    }
    void f32(float value);
    void u8(std::uint8_t value) { bytes_.push_back(value); }
    void raw(const std::vector<std::uint8_t>& bytes) {
        bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    }
    // A 4-byte length, then the bytes.
    void block(const std::vector<std::uint8_t>& bytes) {
        u32(static_cast<std::uint32_t>(bytes.size()));
        raw(bytes);
    }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    std::vector<std::uint8_t> take() { return std::move(bytes_); }

  private:
    std::vector<std::uint8_t> bytes_;
};

// A key of a smooth track: its time and value (n components).
struct SmoothKey {
    std::uint32_t time;
    std::vector<float> value;
};

// A Hermite track through the keys with Catmull-Rom tangents scaled to each segment's time span
// (zero tangents at the ends unless looping). `flat` marks keys whose tangents are zero (holds, cuts).
std::vector<std::uint8_t> smoothTrack(const std::vector<SmoothKey>& keys, bool looping = false,
                                      const std::vector<bool>& flat = {});
// A track holding the same values at every time.
std::vector<std::uint8_t> constantTrack(const std::vector<float>& values);

// A rotation as a unit quaternion in the usual (active) convention: v turns into q v q*. The
// scene's rotation of a stored quaternion is the transpose of the usual matrix, so tracks store
// the conjugate; the mesh then turns by exactly this rotation.
struct Quat {
    double w, x, y, z;
};
// Rotation by angle (radians) about a unit axis.
Quat axisAngle(std::array<float, 3> axis, double angle);
Quat operator*(const Quat& a, const Quat& b);

// A steady spin about an axis, looping: one key per quarter turn over two full turns (a
// quaternion comes back to itself after two turns); control rotations on the same arc. Each
// rotation is followed by `then` (applied first).
std::vector<std::uint8_t> spinTrack(std::array<float, 3> axis, std::uint32_t msPerTurn, const Quat& then);
// A rocking rotation about an axis: angle(t) = amplitude * sin(2 pi t / period), looping.
std::vector<std::uint8_t> rockTrack(std::array<float, 3> axis, double amplitude, std::uint32_t period,
                                    const Quat& then);
std::vector<std::uint8_t> constantRotation(const Quat& q);
inline constexpr Quat kNoRotation = {1, 0, 0, 0};

// A delta-coded track of n components through values sampled at the key times (piecewise linear),
// written in its stored form (not length-prefixed): initial values, first time, key count, stream.
// The running value is tracked in single precision exactly as the reader accumulates it.
std::vector<std::uint8_t> deltaTrack(const std::vector<float>& initial, std::uint32_t firstTime,
                                     const std::vector<std::uint32_t>& endTimes,
                                     const std::vector<std::vector<float>>& values);

// A toggle block: count and times.
void toggleBlock(ByteSink& sink, const std::vector<std::uint32_t>& times);

}  // namespace veldrin::tools
