// The nine word-wide blends of two 0x00RRGGBB pixels in eighths, and the tables the screen effects pick them
// from.
#pragma once

#include <cstdint>

namespace veldrin::mainpart {

// Routine k of the family gives, per channel, floor(((8 - k) x a + k x b) / 8): weight k / 8 for b.
inline constexpr std::int32_t kBlendSteps = 9;

// The blend without unpacking channels: each byte splits into its high five bits (whose eighths cannot
// reach the byte below) and its low three bits (whose weighted sum may carry into the high part, so it
// is masked back to the high bits before the shift). Exact per channel while both top bytes are 0.
constexpr std::uint32_t blendEighths(std::uint32_t a, std::uint32_t b, std::uint32_t k) {
    const std::uint32_t high = (8 - k) * (a & 0xF8F8F8F8u) + k * (b & 0xF8F8F8F8u);
    const std::uint32_t low = ((8 - k) * (a & 0x07070707u) + k * (b & 0x07070707u)) & 0xF8F8F8F8u;
    return (high + low) >> 3;
}

using BlendRoutine = std::uint32_t (*)(std::uint32_t a, std::uint32_t b);

// One routine per weight, indexed by k = 0..8.
struct BlendTable {
    BlendRoutine routines[kBlendSteps];
};

template <std::uint32_t k>
std::uint32_t blendRoutine(std::uint32_t a, std::uint32_t b) {
    return blendEighths(a, b, k);
}

// The wave dissolve's variant: a black b is transparent and leaves a (routine 0 always gives a).
template <std::uint32_t k>
std::uint32_t blendOverRoutine(std::uint32_t a, std::uint32_t b) {
    return (k == 0 || b == 0) ? a : blendEighths(a, b, k);
}

inline void fillBlendTable(BlendTable& table) {
    table =
        BlendTable{{&blendRoutine<0>, &blendRoutine<1>, &blendRoutine<2>, &blendRoutine<3>, &blendRoutine<4>,
                    &blendRoutine<5>, &blendRoutine<6>, &blendRoutine<7>, &blendRoutine<8>}};
}

inline void fillBlendOverTable(BlendTable& table) {
    table = BlendTable{{&blendOverRoutine<0>, &blendOverRoutine<1>, &blendOverRoutine<2>,
                        &blendOverRoutine<3>, &blendOverRoutine<4>, &blendOverRoutine<5>,
                        &blendOverRoutine<6>, &blendOverRoutine<7>, &blendOverRoutine<8>}};
}

}  // namespace veldrin::mainpart
