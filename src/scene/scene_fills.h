// The scene's polygon fills: affine and perspective texture mapping, and light volumes.
//
// Each takes a screen polygon (vertices {sx, sy, z, u, v}, at least 3, already clipped in x) and
// writes rows of ScenePixels. Texture coordinates are 8.8 fixed point (the float u, v are in 1/256
// texel) stepped modulo 65,536. A row's span runs from ceil(x_left) to ceil(x_right) - 1; a span
// reaching past its row continues into the next row as the frame's layout gives, but nothing is
// ever written outside the frame.
#pragma once

#include <cstdint>

#include "scene/polygon_clip.h"
#include "scene/scene_state.h"

namespace veldrin {

// Pixels are the template with the texel in the index byte. Every row that writes a pixel clears
// scene.drawnFlag.
void fillAffine(SceneState& scene, std::uint32_t pixelTemplate, const Material& material,
                const ClipPolygon& polygon);
// z, u and v exact at each row's ends; along the row exact every 16 pixels while 24 or more remain,
// then linear.
void fillPerspective(SceneState& scene, std::uint32_t pixelTemplate, const Material& material,
                     const ClipPolygon& polygon);
// Writes the animated light pattern's frame for scene.time into the light byte only.
void fillLightVolume(SceneState& scene, const ClipPolygon& polygon);

// 1 / count from the reciprocal table (the same value computed directly past its end).
inline float reciprocalOf(const SceneState& scene, std::int32_t count) {
    if (count >= 0 && count < scene.reciprocalCount) {
        return scene.reciprocals[count];
    }
    return 1.0f / static_cast<float>(count);
}

}  // namespace veldrin
