// Physics steps of the figure: release by the sweep line, the swing of a released tip, tearing and falling.
#include "erz/tube_physics.h"

namespace veldrin::erz {
namespace {

constexpr float kSweepRise = 0.2f;
// The sweep line leans: it reaches a point when its level passes y + 0.05 x.
constexpr float kSweepLean = 0.05f;
// How strongly weight pulls a released tip round and down.
constexpr float kSwing = 0.1f;
// A tip tears off once its next position would be this far (squared) from its neighbour.
constexpr float kTearDistanceSquared = 16.0f;
// Falling points gain this much weight, and so speed, every step.
constexpr float kFallWeight = 4.0f;
constexpr float kFallPull = 0.1f;

void stepTip(ErzPath& path, float sweepLevel) {
    const std::int32_t m = path.attachedCount;
    ErzPoint& tip = path.points[m - 1];
    const ErzPoint& neighbour = path.points[m - 2];
    tip.x += tip.vx;
    tip.y += tip.vy;
    if (sweepLevel < kSweepLean * tip.x + tip.y) {
        return;
    }
    tip.weight += 1.0f;
    const float dx = tip.x - neighbour.x;
    const float dy = tip.y - neighbour.y;
    const float c = kSwing * tip.weight * dx;
    tip.vx = c * dy;
    tip.vy = -kSwing * tip.weight - c * dx;
    const float ax = tip.x + tip.vx - neighbour.x;
    const float ay = tip.y + tip.vy - neighbour.y;
    if (ax * ax + ay * ay >= kTearDistanceSquared) {
        // The tip tears off; a path torn down to its first point falls as a whole.
        path.attachedCount = m <= 2 ? 0 : m - 1;
    }
}

}  // namespace

void physicsStep(ErzState& state) {
    state.sweepLevel += kSweepRise;
    for (std::int32_t p = 0; p < state.pathCount; ++p) {
        ErzPath& path = state.paths[p];
        // A tip torn off in this step starts falling with the next one.
        const std::int32_t m = path.attachedCount;
        if (m >= 2) {
            stepTip(path, state.sweepLevel);
        }
        for (std::int32_t i = m; i < path.pointCount; ++i) {
            ErzPoint& point = path.points[i];
            point.x += point.vx;
            point.y += point.vy;
            point.vx = 0.0f;
            point.weight += kFallWeight;
            point.vy = -kFallPull * point.weight;
        }
    }
}

int catchUpPhysics(ErzState& state, std::int32_t sceneTime) {
    int steps = 0;
    while (sceneTime - state.stepTime >= kPhysicsStepMs) {
        physicsStep(state);
        state.stepTime += kPhysicsStepMs;
        ++steps;
    }
    state.stepFraction = static_cast<float>(sceneTime - state.stepTime) * kStepFractionPerMs;
    return steps;
}

}  // namespace veldrin::erz
