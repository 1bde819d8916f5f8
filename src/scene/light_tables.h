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
    return frames + ((sceneTime >> kAnimatedPatternFrameShift) & (kAnimatedPatternFrames - 1)) * kLightPatternBytes;
}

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
