// The figure's fixed-step physics: the sweep line releases tube tips, which swing, stretch, tear and fall.
#pragma once

#include <cstdint>

#include "erz/erz_state.h"

namespace veldrin::erz {

// The physics advances in steps of this length, whatever the frame rate; drawing interpolates
// between steps with the state's stepFraction.
inline constexpr std::int32_t kPhysicsStepMs = 128;
inline constexpr float kStepFractionPerMs = 0.0078125f;  // 1 / 128
inline constexpr float kSweepStart = -14.0f;
// A falling piece whose stored height is below this is out of view for good: it and every later
// point of its path are no longer drawn.
inline constexpr float kFloorHeight = -30.0f;

// One step: the sweep line rises, each path's tip moves (and is released, swings and may tear
// off when the line has reached it), and every point no longer joined falls.
void physicsStep(ErzState& state);

// Runs the steps due by sceneTime (each 128 ms not yet stepped), then sets stepFraction from
// the remainder. Returns the number of steps run.
int catchUpPhysics(ErzState& state, std::int32_t sceneTime);

enum class PieceShape : std::uint8_t { kSphere, kDrop };

// Calls draw(pointIndex, shape) for each falling piece of a path in order: when the whole path
// has fallen, point 0 as a sphere and the rest as drops, otherwise the points past the attached
// ones as drops. Stops at the first piece that has fallen below the floor.
template <typename Draw>
void forEachFallingPiece(const ErzPath& path, Draw draw) {
    const std::int32_t first = path.attachedCount;
    for (std::int32_t i = first; i < path.pointCount; ++i) {
        if (path.points[i].y < kFloorHeight) {
            return;
        }
        draw(i, first == 0 && i == 0 ? PieceShape::kSphere : PieceShape::kDrop);
    }
}

}  // namespace veldrin::erz
