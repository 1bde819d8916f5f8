// Polygons on their way to the screen: near-plane clipping with projection, and clipping in screen x.
#pragma once

#include <cstdint>

#include "scene/scene_state.h"

namespace veldrin {

// A polygon vertex: x, y, z (camera space before projection; sx, sy and camera z after it), then
// up to kMaxExtras interpolated fields (texture u and v, light-space values, ...).
inline constexpr int kMaxExtras = 5;
struct ClipVertex {
    float x, y, z;
    float extra[kMaxExtras];
};

// Clipping adds at most one vertex per clip plane to a convex polygon; the room left over keeps
// even degenerate input within bounds (further vertices are dropped).
inline constexpr int kMaxClipVertices = 16;
struct ClipPolygon {
    int count;
    ClipVertex vertices[kMaxClipVertices];

    void clear() { count = 0; }
    void push(const ClipVertex& v) {
        if (count < kMaxClipVertices) {
            vertices[count++] = v;
        }
    }
};

// A wall polygon of a visited cell on the screen: corners in front of the near plane projected,
// edges crossing it cut at z = 1. Extras: u, v.
void projectCellPolygon(const SceneFrame& frame, const VisitEntry& entry, const CellPolygon& polygon,
                        ClipPolygon& out);

// Camera-space polygon to screen: vertices with z >= 1 projected, edges crossing z = 1 cut there;
// `extras` fields copied or interpolated.
void clipNearAndProject(const SceneFrame& frame, const ClipPolygon& in, int extras, ClipPolygon& out);

// Cuts a screen polygon to 0 <= sx < width in two passes; false when fewer than 3 vertices remain
// after a pass. The affine form interpolates sy and the extras linearly on the screen and leaves z
// unset; the perspective form takes z and the extras from the point on the 3D edge.
bool clipScreenX(const SceneFrame& frame, ClipPolygon& polygon, int extras);
bool clipScreenXPerspective(const SceneFrame& frame, ClipPolygon& polygon, int extras);

// The affine screen-x clip against 0 <= x < limit, for polygons in another frame of reference
// (a beam's strip drawn by columns has its rows as x).
bool clipAcross(ClipPolygon& polygon, int extras, float limit);

// Clockwise on the screen (y down) by its first three vertices.
inline bool isFrontFacing(const ClipPolygon& p) {
    const ClipVertex& a = p.vertices[0];
    const ClipVertex& b = p.vertices[1];
    const ClipVertex& c = p.vertices[2];
    return (b.x - a.x) * (c.y - a.y) > (c.x - a.x) * (b.y - a.y);
}

}  // namespace veldrin
