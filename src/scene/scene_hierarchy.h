// The hierarchy step: every node evaluates its tracks, inherits its parent's placement, follows portals.
#pragma once

#include <cstdint>

#include "scene/scene_state.h"

namespace veldrin {

// Brings every node to the given scene time (roots in list order, each subtree depth first).
void updateHierarchy(SceneWorld& world, std::uint32_t time);
void visitNodes(SceneWorld& world, SceneNode* head, std::uint32_t time);

// Per-type updates: the type's tracks at `time`, relative to the parent.
void updateMesh(SceneWorld& world, SceneNode& node, std::uint32_t time);
void updateCamera(SceneWorld& world, SceneNode& node, std::uint32_t time);
void updateSpot(SceneWorld& world, SceneNode& node, std::uint32_t time);
void updateTarget(SceneWorld& world, SceneNode& node, std::uint32_t time);
void updatePoint(SceneWorld& world, SceneNode& node, std::uint32_t time);

// Moves the node through the first portal plane it is on or behind, if any (at most one per call).
void trackCell(SceneNode& node);
// Relinks the node at the front of the target cell's node list.
void moveToCell(SceneNode& node, Cell& target);

}  // namespace veldrin
