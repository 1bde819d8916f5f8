// Track encoders for the scene's data.
#include "tools/content/scene_format.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace veldrin::tools {

// The float's bit pattern goes out as one little-endian word through u32; memcpy copies the bits
// without converting the value.
void ByteSink::f32(float value) {
    std::uint32_t word;
    std::memcpy(&word, &value, sizeof word);
    u32(word);
}

// Layout: loop flag, segment count (keys - 1), every key time, then for each key its values, its
// outgoing tangents and the next key's incoming tangents. The last key's incoming tangents are
// zeros. Needs at least one key, and every key needs as many components as the first.
std::vector<std::uint8_t> smoothTrack(const std::vector<SmoothKey>& keys, bool looping,
                                      const std::vector<bool>& flat) {
    ByteSink sink;
    const std::size_t count = keys.size();
    const std::size_t n = keys.front().value.size();
    sink.i32(looping ? 1 : 0);
    sink.u32(static_cast<std::uint32_t>(count - 1));
    for (const SmoothKey& key : keys) {
        sink.u32(key.time);
    }
    // Tangent at key i, per unit of time: (P[i+1] - P[i-1]) / (t[i+1] - t[i-1]).
    auto slope = [&](std::size_t i, std::size_t c) -> double {
        if (!flat.empty() && flat[i]) {
            return 0.0;
        }
        std::size_t before = i;
        std::size_t after = i;
        if (i > 0) {
            before = i - 1;
        } else if (looping) {
            before = count - 2;
        }
        if (i + 1 < count) {
            after = i + 1;
        } else if (looping) {
            after = 1;
        }
        // With no neighbour on one side the tangent is zero; a single key always gets zero.
        if (before == i || after == i) {
            return 0.0;
        }
        double span = static_cast<double>(keys[after].time) - static_cast<double>(keys[before].time);
        // At the ends of a loop the time difference would run backwards, so the span is the first
        // segment plus the last. Times 0, 500, 2000, 3000 give 500 + 1000 = 1500.
        if (looping && (i == 0 || i + 1 == count)) {
            span = static_cast<double>(keys[1].time - keys[0].time) +
                   static_cast<double>(keys[count - 1].time - keys[count - 2].time);
        }
        return (keys[after].value[c] - keys[before].value[c]) / span;
    };
    for (std::size_t i = 0; i < count; ++i) {
        // Tangents are per unit time, and multiplying by the segment's length gives them per
        // segment, as Hermite segments run over 0 to 1.
        const double length = i + 1 < count ? static_cast<double>(keys[i + 1].time - keys[i].time) : 0.0;
        for (std::size_t c = 0; c < n; ++c) {
            sink.f32(keys[i].value[c]);
        }
        for (std::size_t c = 0; c < n; ++c) {
            sink.f32(static_cast<float>(slope(i, c) * length));
        }
        for (std::size_t c = 0; c < n; ++c) {
            sink.f32(i + 1 < count ? static_cast<float>(slope(i + 1, c) * length) : 0.0f);
        }
    }
    return sink.take();
}

std::vector<std::uint8_t> constantTrack(const std::vector<float>& values) {
    // One key gives zero segments and zero tangents, so the value never changes.
    return smoothTrack({SmoothKey{0, values}});
}

Quat axisAngle(std::array<float, 3> axis, double angle) {
    const double s = std::sin(angle / 2);
    // Quaternions use half the angle; the axis must be unit length for a unit result.
    return {std::cos(angle / 2), axis[0] * s, axis[1] * s, axis[2] * s};
}

Quat operator*(const Quat& a, const Quat& b) {
    // Hamilton product: a * b applies b first, then a.
    return {a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z, a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x, a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w};
}

namespace {

// Stored conjugated (see Quat).
void writeQuat(ByteSink& sink, const Quat& q) {
    sink.f32(static_cast<float>(q.w));
    sink.f32(static_cast<float>(-q.x));
    sink.f32(static_cast<float>(-q.y));
    sink.f32(static_cast<float>(-q.z));
}

// A rotation track through angles about one axis: each segment's control rotations lie a third
// and two thirds along its arc, so the curve follows the arc.
std::vector<std::uint8_t> axisTrack(std::array<float, 3> axis, const std::vector<std::uint32_t>& times,
                                    const std::vector<double>& angles, bool looping, const Quat& then) {
    ByteSink sink;
    sink.i32(looping ? 1 : 0);
    sink.u32(static_cast<std::uint32_t>(times.size() - 1));
    for (std::uint32_t t : times) {
        sink.u32(t);
    }
    for (std::size_t i = 0; i < angles.size(); ++i) {
        // The last key has no next angle, so its step is zero and its controls equal it.
        const double next = i + 1 < angles.size() ? angles[i + 1] : angles[i];
        const double step = next - angles[i];
        writeQuat(sink, axisAngle(axis, angles[i]) * then);
        writeQuat(sink, axisAngle(axis, angles[i] + step / 3) * then);
        writeQuat(sink, axisAngle(axis, angles[i] + 2 * step / 3) * then);
    }
    return sink.take();
}

}  // namespace

std::vector<std::uint8_t> spinTrack(std::array<float, 3> axis, std::uint32_t msPerTurn, const Quat& then) {
    std::vector<std::uint32_t> times;
    std::vector<double> angles;
    constexpr double kQuarter = 1.5707963267948966;
    // Nine keys, k = 0 to 8, make eight quarter turns. At 14000 ms per turn the keys fall at 0,
    // 3500, up to 28000.
    for (int k = 0; k <= 8; ++k) {
        times.push_back(static_cast<std::uint32_t>(k) * msPerTurn / 4);
        angles.push_back(k * kQuarter);
    }
    return axisTrack(axis, times, angles, true, then);
}

std::vector<std::uint8_t> rockTrack(std::array<float, 3> axis, double amplitude, std::uint32_t period,
                                    const Quat& then) {
    std::vector<std::uint32_t> times;
    std::vector<double> angles;
    constexpr int kSteps = 12;
    // Thirteen keys close the loop: key 12 falls at the period, where sin returns to zero. The
    // multiply comes before the divide, so 16000 gives 1333, 2666, up to 16000.
    for (int k = 0; k <= kSteps; ++k) {
        times.push_back(static_cast<std::uint32_t>(k) * period / kSteps);
        angles.push_back(amplitude * std::sin(6.283185307179586 * k / kSteps));
    }
    return axisTrack(axis, times, angles, true, then);
}

std::vector<std::uint8_t> constantRotation(const Quat& q) {
    ByteSink sink;
    // Not looping, zero segments and one key at time 0; the key and its two controls are the same
    // rotation.
    sink.i32(0);
    sink.u32(0);
    sink.u32(0);
    for (int k = 0; k < 3; ++k) {
        writeQuat(sink, q);
    }
    return sink.take();
}

std::vector<std::uint8_t> deltaTrack(const std::vector<float>& initial, std::uint32_t firstTime,
                                     const std::vector<std::uint32_t>& endTimes,
                                     const std::vector<std::vector<float>>& values) {
    const std::size_t n = initial.size();
    ByteSink stream;
    std::vector<float> running = initial;  // what the reader's values will hold at each key start
    for (std::size_t k = 0; k < endTimes.size(); ++k) {
        double largest = 0;
        std::vector<double> wanted(n);
        for (std::size_t c = 0; c < n; ++c) {
            // Each delta is taken from what the reader will hold, not from the previous sample, so
            // rounding errors do not build up.
            wanted[c] = static_cast<double>(values[k][c]) - running[c];
            largest = std::max(largest, std::fabs(wanted[c]));
        }
        // The smallest exponent whose mantissas stay within a signed byte.
        int exponent = -40;
        // Shared exponent per key: largest 0.3 gives 153.6 at -9 and 76.8 at -8, so -8. With no
        // change it stays at -40.
        while (exponent < 60 && largest / std::ldexp(1.0, exponent) > 127.0) {
            ++exponent;
        }
        stream.u8(static_cast<std::uint8_t>(static_cast<std::int8_t>(exponent)));
        for (std::size_t c = 0; c < n; ++c) {
            const double m = std::clamp(std::round(wanted[c] / std::ldexp(1.0, exponent)), -128.0, 127.0);
            const auto mantissa = static_cast<std::int8_t>(m);
            stream.u8(static_cast<std::uint8_t>(mantissa));
            // The value the reader will reach is rebuilt from the stored mantissa, clamping
            // included.
            running[c] += std::ldexp(static_cast<float>(mantissa), exponent);
        }
        stream.u32(endTimes[k]);
    }
    // The header goes first, and the stream follows as a length-prefixed block.
    ByteSink sink;
    for (float v : initial) {
        sink.f32(v);
    }
    sink.u32(firstTime);
    sink.u32(static_cast<std::uint32_t>(endTimes.size()));
    sink.block(stream.bytes());
    return sink.take();
}

void toggleBlock(ByteSink& sink, const std::vector<std::uint32_t>& times) {
    sink.i32(static_cast<std::int32_t>(times.size()));
    for (std::uint32_t t : times) {
        sink.u32(t);
    }
}

}  // namespace veldrin::tools
