// The spotlight pass of a frame: each working lamp projects its pattern, with shadows, onto what the
// view drew, and adds its lens flare and beam.
#pragma once

#include <cstdint>

#include "scene/polygon_clip.h"
#include "scene/scene_state.h"

namespace veldrin {

// Light-space normal z at and above which a mesh vertex takes the light map's full value: the
// normal (pointing into the mesh) points away from the lamp.
inline constexpr float kFullLightNormalZ = 11264.0f;
// Light-space x and y are scaled by this before the fills: texel coordinate x 256 at the edge of
// the lamp's frustum.
inline constexpr float kLightSpaceScale = 32740.0f;

// Runs after drawScene, on the view pass of the same frame: every spotlight that is on and in a
// cell, in array order.
void lightSpots(SceneState& scene);

// One spotlight's pass (the light camera is aimed and scaled by the caller).
void lightSpot(SceneState& scene, const SpotLight& spot);

// A light-space polygon: x, y, z the light-space position; extras 0..2 the view camera-space x, y,
// z of the same point, extra 3 the light-space normal z (shaded faces only).
using LightPolygon = ClipPolygon;

// Clips against the lamp's square frustum (|x| <= z, |y| <= z) and z >= 0.5; false when fewer than
// 3 vertices remain. `fields` extras are interpolated with x, y, z.
bool clipToLightFrustum(LightPolygon& polygon, int fields);

// Adds the light map to the pixels of surface `id` under the polygon: near walls (level 0..3) with
// the perspective light fill, everything else (mesh faces come with level -1) affine.
void lightPolygon(SceneState& scene, LightPolygon polygon, std::int32_t level, std::int32_t id);
// The same for a mesh face that meets the lamp at an angle: the map value goes through the ramp.
void lightPolygonShaded(SceneState& scene, LightPolygon polygon, std::int32_t id);

// A triangle of light-space points that casts a shadow.
struct OccluderTriangle {
    tracks::Vec3 points[3];
};

// Light-space points onto the light map: z >= 1 to column (x / z + 1) x 128 and row
// (y / z + 1) x 128; an edge crossing z = 1 gets a point there, at (x + 1) x 128, (y + 1) x 128.
void projectToLightMap(const tracks::Vec3* points, int count, ClipPolygon& out);

}  // namespace veldrin
