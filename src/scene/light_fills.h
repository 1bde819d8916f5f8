// The spotlight fills: occluders into the light map, and light added to the pixels of one surface.
//
// The light fills walk a screen polygon like the surface fills and touch only pixels whose id byte
// is the low byte of the surface id they were given; they add a light-map value to the shade byte
// (a byte addition that wraps at 256). The light map is read at column ((u >> 8) + 128) mod 256 and
// row ((v >> 8) + 128) mod 256 of 8.8 light coordinates, so light-space x / z = 0 is its middle.
#pragma once

#include <cstdint>

#include "scene/light_tables.h"
#include "scene/polygon_clip.h"
#include "scene/scene_state.h"

namespace veldrin {

// Zeros the light map under a polygon of light-map positions (x column, y row): rows from the
// top's ceiling, columns ceil(x_left) .. ceil(x_right) - 1, both cut to the 256 x 256 map.
void fillOccluder(std::uint8_t* lightMap, const ClipPolygon& polygon);

// Extras u, v (8.8 light coordinates): stepped linearly along each row as the affine fill does.
void fillLightAffine(SceneFrame& frame, const std::uint8_t* lightMap, std::int32_t id,
                     const ClipPolygon& polygon);
// Extras u, v and the light-space normal z: the map value scaled through the ramp by the normal z's
// bits 8 to 15 read as a signed byte.
void fillLightShaded(SceneFrame& frame, const std::uint8_t* lightMap, const std::uint8_t* lightRamp,
                     std::int32_t id, const ClipPolygon& polygon);
// Screen polygon with the view z and extras light-space x, y (scaled) and z: u = x / z and v = y / z
// exact every 32 pixels while at least 48 remain, then stepped through the 32 / n table.
void fillLightPerspective(SceneFrame& frame, const std::uint8_t* lightMap, std::int32_t id,
                          const ClipPolygon& polygon);

}  // namespace veldrin
