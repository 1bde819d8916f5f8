// Portal visibility, draw lists and mesh transformation for one view (the camera or a spotlight).
#pragma once

#include <cstdint>

#include "scene/scene_state.h"

namespace veldrin {

// Cells the views may visit: the viewing camera and each spotlight.
inline constexpr std::int32_t kViewMaxCells = 35;
inline constexpr std::int32_t kLightMaxCells = 26;

// Camera-space coordinates of a world point.
inline tracks::Vec3 toCameraSpace(const ViewCamera& camera, const tracks::Vec3& p) {
    const tracks::Vec3 d = p - camera.position;
    return {dot(d, camera.right), dot(d, camera.up), dot(d, camera.forward)};
}

// A new pass: walks the portals from the camera's cell, ring by ring, keeping the cells whose
// corners are not all outside the window left by the rings before; then builds each kept cell's
// draw list. The visit list starts at the scratch's free pointer, which ends after it.
void findVisibleCells(ViewPass& pass, ViewCamera& camera, std::int32_t maxEntries);

// The node after `node` in its subtree's depth-first order that is drawable, or nullptr. The
// subtree root's own siblings are never visited.
MeshObject* nextDrawable(SceneNode* node);

// Transforms the vertices of every drawable node of root's subtree into camera space (into the
// scratch), records the depth range, and with depth buckets sorts the faces into the 16 lists.
// A node whose vertices do not fit the scratch gets passVertices = nullptr and is not drawn.
void transformMesh(ViewPass& pass, ViewCamera& camera, MeshObject& root);

}  // namespace veldrin
