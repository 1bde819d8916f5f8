// Drawing the view pass in painter's order: cells from the farthest ring in, walls then objects.
#pragma once

#include <cstdint>

#include "scene/scene_state.h"

namespace veldrin {

// Surface ids: walls of the n-th cell drawn get 255, 254, ...; objects 0, 1, 2, ... (16 for a
// bucket-sorted object, one per bucket). Only the low byte reaches the pixels.
inline constexpr std::int32_t kFirstWallId = 255;

// Draws the view pass found by the last findVisibleCells on the view camera.
void drawScene(SceneState& scene);
void drawCellWalls(SceneState& scene, VisitEntry& entry, std::int32_t wallId);
// Returns the number of ids the object used: 1, or 16 with depth buckets.
std::int32_t drawObject(SceneState& scene, MeshObject& root, std::int32_t firstId);
void drawFaceAffine(SceneState& scene, MeshFace& face, const MeshObject& node, std::int32_t id,
                    std::int32_t shade);
void drawFacePerspective(SceneState& scene, MeshFace& face, const MeshObject& node, std::int32_t id,
                         std::int32_t shade);
void drawLightVolume(SceneState& scene, MeshObject& root);

// Adds a surface depth, keeping the list far first (after pairs of equal depth); a full list
// takes no more.
void addDepthPair(DepthList& list, float depth, std::int32_t id);

}  // namespace veldrin
