// Tables the spotlights and light volumes read: the light ramp, two spot patterns, the animated pattern.
#pragma once

#include <cstdint>

namespace veldrin {

// A light pattern: 256 x 256 bytes. The animated pattern holds 8 of them and shows a new one
// every 64 ms of scene time, repeating every 512 ms.
inline constexpr std::uint32_t kLightPatternBytes = 65536;
inline constexpr int kAnimatedPatternFrames = 8;
inline constexpr int kAnimatedPatternFrameShift = 6;  // 64 ms per frame
inline constexpr std::uint32_t kLightRampBytes = 64 * 256;

inline const std::uint8_t* animatedPatternFrame(const std::uint8_t* frames, std::uint32_t sceneTime) {
    return frames +
           ((sceneTime >> kAnimatedPatternFrameShift) & (kAnimatedPatternFrames - 1)) * kLightPatternBytes;
}

// The light map: 256 x 256 bytes, row = light-space y, column = light-space x, light-space x / z = 0
// in its middle column.
inline constexpr std::int32_t kLightMapSize = 256;

// The map's byte under 8.8 light coordinates: row ((v >> 8) + 128) mod 256, column
// ((u >> 8) + 128) mod 256 (adding 128 to a byte flips its top bit).
inline std::uint32_t lightMapIndex(std::uint32_t u, std::uint32_t v) {
    return ((v ^ 0x8000) & 0xFF00) | (((u ^ 0x8000) >> 8) & 0xFF);
}

// The ramp's byte for light value `level` (0..63) and a light-space normal z (16.16-free integer):
// its bits 8 to 15 are the signed byte s that selects the column.
inline std::uint32_t lightRampIndex(std::uint8_t level, std::uint32_t normalZ) {
    return std::uint32_t{level} * 256 + ((normalZ >> 8) & 0xFF);
}

// 32 / n for n = 1..48, written with six decimals as the show has always had them; the perspective
// light fill steps its last pixels by (end - current) x this / 32. Entry 0 is unused.
inline constexpr float kLightTailSteps[49] = {
    0.0f,      32.000000f, 16.000000f, 10.666667f, 8.000000f, 6.400000f, 5.333333f, 4.571429f, 4.000000f,
    3.555556f, 3.200000f,  2.909091f,  2.666667f,  2.461538f, 2.285714f, 2.133333f, 2.000000f, 1.882353f,
    1.777778f, 1.684211f,  1.600000f,  1.523810f,  1.454545f, 1.391304f, 1.333333f, 1.280000f, 1.230769f,
    1.185185f, 1.142857f,  1.103448f,  1.066667f,  1.032258f, 1.000000f, 0.969697f, 0.941176f, 0.914286f,
    0.888889f, 0.864865f,  0.842105f,  0.820513f,  0.800000f, 0.780488f, 0.761905f, 0.744186f, 0.727273f,
    0.711111f, 0.695652f,  0.680851f,  0.666667f};

// Pattern constants: the angle step across the pattern for one round spot and for a 2 x 2 grid.
inline constexpr float kSpotPatternStepA = 0.01227f;
inline constexpr float kSpotPatternStepB = 0.02454f;

// ramp[l][s] for l = 0..63 and s = -128..127 at column s mod 256: 0 when s < 12, otherwise
// min(((s - 12) * l) >> 5, l). Scales a light value l by how squarely a face meets the light.
void buildSpotLightRamp(std::uint8_t* ramp);

// P[a][b] = ceil(|sin(a k) sin(b k)| * 57.6) for row a and column b, values 0 to 58.
void buildSpotPattern(float k, std::uint8_t* pattern);

// 8 frames of 256 x 256 rippling light, values 0 to 63, one frame per 64 ms of scene time.
void buildAnimatedPattern(std::uint8_t* frames);

}  // namespace veldrin
