// Track encoders: Hermite tangents, rotation keys, delta coding in the reader's own precision.
#include "tools/formats/track_writers.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace veldrin::formats {
namespace {

// Writes the floats with no count; the reader must already know how many components there are.
void writeFloats(ByteSink& sink, const std::vector<float>& values) {
    for (float v : values) {
        sink.f32(v);
    }
}

void writeQuaternion(ByteSink& sink, const StoredQuaternion& q) {
    // Written in w, x, y, z order, the stored convention.
    sink.f32(q.w).f32(q.x).f32(q.y).f32(q.z);
}

}  // namespace

// The count is written as keys minus one, the number of segments. All times come first, then per
// key its value, leaving and arriving tangents, each n floats with no size written.
std::vector<std::uint8_t> hermiteTrack(const std::vector<HermiteKey>& keys, bool looping) {
    ByteSink sink;
    sink.i32(looping ? 1 : 0);
    sink.u32(static_cast<std::uint32_t>(keys.size() - 1));
    for (const HermiteKey& key : keys) {
        sink.u32(key.time);
    }
    for (const HermiteKey& key : keys) {
        writeFloats(sink, key.value);
        writeFloats(sink, key.leaving);
        writeFloats(sink, key.arriving);
    }
    return sink.take();
}

std::vector<std::uint8_t> smoothTrack(const std::vector<SmoothKey>& keys, bool looping,
                                      const std::vector<bool>& flat) {
    const std::size_t count = keys.size();
    // A loop needs a span to repeat: with one key its period would be 0, which the readers refuse.
    if (count == 0 || (looping && count < 2)) {
        throw std::invalid_argument("a smooth track needs a key, and a looping one two or more");
    }
    // The component count is taken from the first key; every key's value is read with that size.
    const std::size_t n = keys.front().value.size();
    // Tangent at key i, per unit of time: (P[i+1] - P[i-1]) / (t[i+1] - t[i-1]).
    auto slope = [&](std::size_t i, std::size_t c) -> double {
        if (!flat.empty() && flat[i]) {
            return 0.0;
        }
        // Interior keys take their neighbours i-1 and i+1. A loop reaches across the seam, so the
        // first key takes count-2 as before and the last takes 1 as after. A non-looping end keeps
        // i and gets a zero tangent.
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
        // In a two-key loop, before or after also equals i at both ends, so both tangents are
        // zero.
        if (before == i || after == i) {
            return 0.0;
        }
        double span = static_cast<double>(keys[after].time) - static_cast<double>(keys[before].time);
        // Across the seam the times run backwards, so the span is the first segment plus the last.
        // For times 0, 10, 30, 40 at key 0, that gives 10 + 10 = 20 instead of 10 - 30.
        if (looping && (i == 0 || i + 1 == count)) {
            span = static_cast<double>(keys[1].time - keys[0].time) +
                   static_cast<double>(keys[count - 1].time - keys[count - 2].time);
        }
        return (keys[after].value[c] - keys[before].value[c]) / span;
    };
    std::vector<HermiteKey> stored;
    for (std::size_t i = 0; i < count; ++i) {
        // This is the duration of the segment starting at key i. The last key has no segment, so
        // its length is 0 and both of its tangents are zero.
        const double length = i + 1 < count ? static_cast<double>(keys[i + 1].time - keys[i].time) : 0.0;
        HermiteKey key{keys[i].time, keys[i].value, std::vector<float>(n), std::vector<float>(n)};
        for (std::size_t c = 0; c < n; ++c) {
            // Both tangents of a segment are scaled by that segment's length. For keys (0, 0),
            // (10, 5), (30, 15), the slope at key 1 is 15/30 = 0.5. That makes key 0's arriving
            // tangent 5 and key 1's leaving tangent 10.
            key.leaving[c] = static_cast<float>(slope(i, c) * length);
            key.arriving[c] = i + 1 < count ? static_cast<float>(slope(i + 1, c) * length) : 0.0f;
        }
        stored.push_back(std::move(key));
    }
    return hermiteTrack(stored, looping);
}

std::vector<std::uint8_t> constantTrack(const std::vector<float>& values) {
    // One key at time 0 makes zero segments, and its tangents are all zero.
    return smoothTrack({SmoothKey{0, values}});
}

std::vector<std::uint8_t> rotationTrack(const std::vector<RotationKey>& keys, bool looping) {
    ByteSink sink;
    sink.i32(looping ? 1 : 0);
    // The header is the same as a smooth track's: loop flag, segments as keys minus one, then all
    // times before any rotation.
    sink.u32(static_cast<std::uint32_t>(keys.size() - 1));
    for (const RotationKey& key : keys) {
        sink.u32(key.time);
    }
    for (const RotationKey& key : keys) {
        for (const StoredQuaternion& q : key.rotations) {
            writeQuaternion(sink, q);
        }
    }
    return sink.take();
}

std::vector<std::uint8_t> constantRotationTrack(const StoredQuaternion& q) {
    // Using the key as both controls gives a segment that never leaves it.
    return rotationTrack({RotationKey{0, {q, q, q}}});
}

std::vector<std::uint8_t> deltaTrack(const std::vector<float>& initial, std::uint32_t firstTime,
                                     const std::vector<std::uint32_t>& endTimes,
                                     const std::vector<std::vector<float>>& values) {
    const std::size_t n = initial.size();
    ByteSink stream;
    // Running is float so it accumulates exactly as the reader does. Each delta then also carries
    // the rounding left over from earlier keys.
    std::vector<float> running = initial;  // what the reader's values will hold at each key start
    for (std::size_t k = 0; k < endTimes.size(); ++k) {
        double largest = 0;
        std::vector<double> wanted(n);
        for (std::size_t c = 0; c < n; ++c) {
            wanted[c] = static_cast<double>(values[k][c]) - running[c];
            largest = std::max(largest, std::fabs(wanted[c]));
        }
        // The smallest exponent whose mantissas stay within a signed byte.
        int exponent = -40;
        // The search starts at -40 and caps at 60, so an all-zero delta keeps -40. For largest
        // 3.0, 2^-6 gives 192 > 127 and 2^-5 gives 96, so the exponent is -5.
        while (exponent < 60 && largest / std::ldexp(1.0, exponent) > 127.0) {
            ++exponent;
        }
        stream.u8(static_cast<std::uint8_t>(static_cast<std::int8_t>(exponent)));
        for (std::size_t c = 0; c < n; ++c) {
            // Because largest / 2^e is at most 127, the clamp only takes effect once the exponent
            // is held at the cap.
            const double m = std::clamp(std::round(wanted[c] / std::ldexp(1.0, exponent)), -128.0, 127.0);
            const auto mantissa = static_cast<std::int8_t>(m);
            stream.u8(static_cast<std::uint8_t>(mantissa));
            // Running advances by the quantised step, not by wanted. Wanted 0.1 at exponent -10
            // rounds to 102, adding 0.099609375; the remaining 0.000390625 joins the next key's
            // delta.
            running[c] += std::ldexp(static_cast<float>(mantissa), exponent);
        }
        // Each key in the stream is the exponent byte, n mantissa bytes, then its end time.
        stream.u32(endTimes[k]);
    }
    ByteSink sink;
    // The initial values go out first with no count, then the first time, the key count and the
    // length-prefixed key stream.
    writeFloats(sink, initial);
    sink.u32(firstTime);
    sink.u32(static_cast<std::uint32_t>(endTimes.size()));
    sink.block(stream.bytes());
    return sink.take();
}

std::vector<std::uint8_t> constantDeltaTrack(const std::vector<float>& values) {
    // With no keys the stream is empty and its block holds only a zero length.
    return deltaTrack(values, 0, {}, {});
}

void toggleBlock(ByteSink& sink, const std::vector<std::uint32_t>& times) {
    // The count is signed i32 while the times are u32.
    sink.i32(static_cast<std::int32_t>(times.size()));
    for (std::uint32_t t : times) {
        sink.u32(t);
    }
}

}  // namespace veldrin::formats
