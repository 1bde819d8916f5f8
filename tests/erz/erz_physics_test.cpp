// The figure's physics: catch-up steps of a late frame, release and tearing, falling pieces, the tube ends.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "erz/erz_drawing.h"
#include "erz/erz_loader.h"
#include "erz/erz_members.h"
#include "erz/tube_geometry.h"
#include "erz/tube_physics.h"
#include "scene/scene_harness.h"

namespace veldrin::test {
namespace {

using tracks::Vec3;

using erz::ErzPath;
using erz::ErzPoint;
using erz::ErzState;
using erz::PieceShape;

// One path of the given points, with room for its rings, inside a state of its own.
struct OnePath {
    explicit OnePath(std::vector<ErzPoint> pointList) : points(std::move(pointList)) {
        const auto n = static_cast<std::int32_t>(points.size());
        rings.resize(static_cast<std::size_t>(n + erz::kExtraRings) * erz::kRingPoints);
        normals.resize(rings.size());
        path = ErzPath{n, points.data(), rings.data(), normals.data(), n};
        state.pathCount = 1;
        state.paths = &path;
        state.sweepLevel = erz::kSweepStart;
        directions = erz::buildRingDirections();
        erz::buildTubeStart(directions, path);
    }
    std::vector<ErzPoint> points;
    std::vector<Vec3> rings;
    std::vector<Vec3> normals;
    erz::RingDirections directions;
    ErzPath path;
    ErzState state{};
};

std::vector<std::pair<std::int32_t, PieceShape>> fallingPieces(const ErzPath& path) {
    std::vector<std::pair<std::int32_t, PieceShape>> pieces;
    erz::forEachFallingPiece(
        path, [&](std::int32_t index, PieceShape shape) { pieces.emplace_back(index, shape); });
    return pieces;
}

TEST(ErzPhysics, ALateFrameRunsItsStepsBeforeDrawing) {
    SceneHarness harness(320, 240);
    harness.stream.members["erzdata.bin"] = figureMember({{{0.0f, 0.0f}, {1.0f, 0.0f}, {2.0f, 0.5f}}});
    harness.stream.members["erz.bin"] = lookMember();
    ShowContext context = harness.context();
    ErzState& state = *erz::loadErzPart(context);
    // The first frame arrives 1,000 ms into the part: 7 steps, 104 ms left over.
    erz::drawFigureFrame(state, 1000);
    EXPECT_EQ(state.stepTime, 896);
    EXPECT_EQ(state.stepFraction, 104 * 0.0078125f);
    float sweep = -14.0f;
    for (int i = 0; i < 7; ++i) {
        sweep += 0.2f;
    }
    EXPECT_EQ(state.sweepLevel, sweep);
    // The remainder carries over: a step is due at 1,024 ms, two more by 1,300 ms.
    EXPECT_EQ(erz::catchUpPhysics(state, 1023), 0);
    EXPECT_EQ(erz::catchUpPhysics(state, 1024), 1);
    EXPECT_EQ(state.stepFraction, 0.0f);
    EXPECT_EQ(erz::catchUpPhysics(state, 1300), 2);
    EXPECT_EQ(state.stepTime, 1280);
}

TEST(ErzPhysics, AReleasedTipSwingsDown) {
    OnePath figure({{0.0f, 0.0f, 0, 0, 0}, {1.0f, 0.0f, 0, 0, 0}});
    erz::physicsStep(figure.state);  // the line is far below: nothing moves
    EXPECT_EQ(figure.points[1].weight, 0.0f);
    figure.state.sweepLevel = 0.0f;
    erz::physicsStep(figure.state);  // 0.2 >= 0.05 x 1 + 0: released
    const ErzPoint& tip = figure.points[1];
    EXPECT_EQ(tip.weight, 1.0f);
    EXPECT_EQ(tip.vx, 0.0f);
    EXPECT_EQ(tip.vy, -0.1f * 1.0f - 0.1f * 1.0f * 1.0f * 1.0f);
    EXPECT_EQ(figure.path.attachedCount, 2);
}

TEST(ErzPhysics, ATwoPointPathFallsAsASphereAndADrop) {
    OnePath figure({{0.0f, 0.0f, 0, 0, 0}, {1.0f, 0.0f, 0, 0, 0}});
    figure.state.sweepLevel = 0.0f;
    int steps = 0;
    while (figure.path.attachedCount == 2 && steps < 100) {
        erz::physicsStep(figure.state);
        ++steps;
    }
    ASSERT_LT(steps, 100);
    EXPECT_EQ(figure.path.attachedCount, 0);  // never 1
    const auto pieces = fallingPieces(figure.path);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0], std::make_pair(0, PieceShape::kSphere));
    EXPECT_EQ(pieces[1], std::make_pair(1, PieceShape::kDrop));
    // From the next step on both fall straight down, faster each step.
    const ErzPoint before = figure.points[0];
    erz::physicsStep(figure.state);
    erz::physicsStep(figure.state);
    EXPECT_EQ(figure.points[0].x, before.x);
    EXPECT_EQ(figure.points[0].weight, 8.0f);
    EXPECT_EQ(figure.points[0].vy, -0.1f * 8.0f);
    EXPECT_LT(figure.points[0].y, before.y);
}

TEST(ErzPhysics, PiecesBelowTheFloorAreNotDrawn) {
    struct Case {
        std::int32_t attached;
        std::vector<float> heights;
        std::vector<std::pair<std::int32_t, PieceShape>> drawn;
    };
    const std::vector<Case> cases = {
        {2, {0, 0, -29.9f, -20.0f}, {{2, PieceShape::kDrop}, {3, PieceShape::kDrop}}},
        {2, {0, 0, -30.5f, -20.0f}, {}},  // the walk stops at the first piece below -30
        {2, {0, 0, -20.0f, -31.0f}, {{2, PieceShape::kDrop}}},
        {0, {-31.0f, 0, 0, 0}, {}},
        {0, {-30.0f, 0, -40.0f, 0}, {{0, PieceShape::kSphere}, {1, PieceShape::kDrop}}},
    };
    for (const Case& c : cases) {
        std::vector<ErzPoint> points;
        for (float y : c.heights) {
            points.push_back({0.0f, y, 0, 0, 0});
        }
        const ErzPath path{static_cast<std::int32_t>(points.size()), points.data(), nullptr, nullptr,
                           c.attached};
        EXPECT_EQ(fallingPieces(path), c.drawn) << c.attached << " " << c.heights[0] << " " << c.heights[2];
    }
}

// Rings of a rebuilt tube end: where they stand and how many there are.
TEST(ErzTubeEnd, NeckAndCapReachTheStretchedTip) {
    for (int n : {2, 3, 5}) {
        std::vector<ErzPoint> points;
        for (int i = 0; i < n; ++i) {
            points.push_back({static_cast<float>(i), 0.0f, 0, 0, 0});
        }
        points.back().vx = 0.5f;  // the tip is moving right; at half a step it is 0.25 further
        OnePath figure(points);
        const int rings = erz::rebuildTubeEnd(figure.directions, figure.path, 0.5f);
        EXPECT_EQ(rings, n + 14) << n;
        // The last cap ring is a tiny circle one unit beyond the tip.
        const float tipX = static_cast<float>(n - 1) + 0.25f;
        for (int k = 0; k < erz::kRingPoints; ++k) {
            const Vec3& p = figure.rings[static_cast<std::size_t>(rings - 1) * erz::kRingPoints + k];
            EXPECT_NEAR(p.x, tipX + 1.0f, 0.05f) << n;
            EXPECT_NEAR(std::hypot(p.y, p.z), 0.0f, 0.05f) << n;
        }
        // A tip this close grows no neck: every neck ring has radius 1.
        const int neckStart = n == 2 ? 4 : n + 2;
        for (int ring = neckStart; ring < neckStart + 7; ++ring) {
            const Vec3& p =
                figure.rings[static_cast<std::size_t>(ring) * erz::kRingPoints + 2];  // 90 degrees round
            EXPECT_NEAR(std::hypot(p.y, p.z), 1.0f, 0.001f) << n << " ring " << ring;
        }
    }
}

}  // namespace
}  // namespace veldrin::test
