// Reading the little-endian words of a stored track in place, at any alignment.
#pragma once

#include <cstdint>
#include <cstring>

namespace veldrin::tracks::track_bytes {

inline std::uint32_t loadU32(const std::uint8_t* bytes) {
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (std::uint32_t{bytes[3]} << 24);
}

inline std::int32_t loadI32(const std::uint8_t* bytes) {
    return static_cast<std::int32_t>(loadU32(bytes));
}

inline float loadF32(const std::uint8_t* bytes) {
    const std::uint32_t word = loadU32(bytes);
    float value;
    std::memcpy(&value, &word, sizeof value);
    return value;
}

}  // namespace veldrin::tracks::track_bytes
