// Lens flares: when a lamp faces the viewer and its housing is not hidden, a glow and three rings
// are added to the light bytes along the line from the lamp through the centre of the picture.
#pragma once

#include <cstdint>

#include "scene/scene_state.h"

namespace veldrin {

// A flare sprite on the screen: its rectangle and the 8.8 sprite coordinates at its sides.
struct FlareSprite {
    float left, top, uLeft, vTop, right, bottom, uRight, vBottom;
};

// The flare of the lamp whose light camera is set up, seen by the view camera.
void drawFlare(SceneState& scene);

// How strongly the flare shows (0 = not at all, at most 8): from how squarely the lamp faces the
// viewer (c, 1 to 16) and how many of the five samples around its screen point are unhidden.
std::int32_t flareAmount(std::int32_t facing, std::int32_t visibleSamples);

// Cuts the sprite to the frame, moving its sprite coordinates in proportion; false when it lies
// entirely outside.
bool clipFlareSprite(const SceneFrame& frame, FlareSprite& sprite);

// Adds scale[amount][sprite texel] to the light byte of every pixel the sprite covers.
void fillFlareSprite(SceneFrame& frame, const SceneLighting& lighting, const FlareSprite& sprite,
                     std::int32_t amount);

}  // namespace veldrin
