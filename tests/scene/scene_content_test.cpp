// The generated observatory end to end: both runs' cameras stay inside their cells, every frame's
// walls cover the picture, and the world exercises every feature of the engine. What the frames
// show is guarded by the golden runs of the real program (tests/golden).
#include <gtest/gtest.h>

#include <cmath>

#include "scene/credits.h"
#include "scene/fill_queue.h"
#include "scene/light_beams.h"
#include "scene/light_queue.h"
#include "scene/present_scene.h"
#include "scene/scene_hierarchy.h"
#include "scene/scene_loader.h"
#include "scene/scene_runner.h"
#include "scene/visibility.h"
#include "scene_harness.h"
#include "tools/content/scene_member.h"

namespace veldrin {

using tracks::Vec3;

namespace {

// The member is built once, on the first call, and every later test shares those same bytes
// through the function-local static.
const std::vector<std::uint8_t>& sceneMember() {
    static const std::vector<std::uint8_t> member = tools::makeSceneMember();
    return member;
}

struct SceneRun {
    std::int32_t camera, variant;
    std::uint32_t lengthMs;
};
// Each entry is run by every parameterised test below; the camera and the variant are swapped
// between the two runs.
const SceneRun kRuns[] = {{1, 0, tools::kFirstRunSceneMs}, {0, 1, tools::kSecondRunSceneMs}};

// Inside the cell's box, and at least `margin` from each of its walls (portals may be near, and
// so may walls that are portals too: the camera passes through those).
bool inside(const Cell& cell, const Vec3& p, float margin) {
    // Corner 0 is taken as the low bound and corner 6 as the high bound, so a point outside the
    // box fails whatever the margin.
    const Vec3 low = cell.corner(0), high = cell.corner(6);
    if (!(p.x >= low.x && p.x <= high.x && p.y >= low.y && p.y <= high.y && p.z >= low.z && p.z <= high.z)) {
        return false;
    }
    for (std::int32_t w = 0; w < cell.polygonCount; ++w) {
        const CellPolygon& wall = cell.polygons[w];
        bool passable = false;
        // A wall counts as passable only when some cell plane has exactly the same point and
        // normal; the floats are compared for equality, so a wall that is also a portal must carry
        // identical values.
        for (std::int32_t q = 0; q < cell.planeCount; ++q) {
            const CellPlane& plane = cell.planes[q];
            passable = passable || (plane.point.x == wall.point.x && plane.point.y == wall.point.y &&
                                    plane.point.z == wall.point.z && plane.normal.x == wall.normal.x &&
                                    plane.normal.y == wall.normal.y && plane.normal.z == wall.normal.z);
        }
        if (passable) {
            continue;
        }
        // The normal need not be unit length, so the dot product is divided by its length to give
        // a distance. For example, with normal (0, 0, 2) and p 3 units along it from wall.point,
        // the dot product is 6 and the length is 2, so the distance is 3, which passes a margin of
        // 1.5. Inside is the side the normal points to.
        const float length = std::sqrt(dot(wall.normal, wall.normal));
        if (dot(p - wall.point, wall.normal) / length < margin) {
            return false;
        }
    }
    return true;
}

class SceneContentTest : public ::testing::TestWithParam<SceneRun> {
  protected:
    // Replacing the harness destroys the previous one, so a test that needs two worlds moves the
    // first harness out before it loads the second.
    SceneState* load(int width, int height) {
        harness = std::make_unique<test::SceneHarness>(width, height);
        harness->stream.members["scene.bin"] = sceneMember();
        ShowContext context = harness->context();
        // The variant is passed both as the variant and as the last argument, the same way the
        // feature test loads its worlds.
        return loadScene(context, GetParam().camera, GetParam().variant, GetParam().variant);
    }
    std::unique_ptr<test::SceneHarness> harness;
};

TEST_P(SceneContentTest, CameraStaysInsideTheCellItIsTrackedIn) {
    SceneState* scene = load(320, 240);
    const CameraObject& camera = *scene->world.viewCameraNode;
    // Only the hierarchy is updated, in 16 ms steps, and no frame is drawn. The last step lands on
    // lengthMs only when that length is a multiple of 16.
    for (std::uint32_t t = 0; t <= GetParam().lengthMs; t += 16) {
        updateHierarchy(scene->world, t);
        ASSERT_NE(camera.cell, nullptr) << t;
        ASSERT_TRUE(inside(*camera.cell, camera.position, 1.5f))
            << "at " << t << " ms the camera is at " << camera.position.x << ", " << camera.position.y << ", "
            << camera.position.z << ", cell " << (camera.cell - scene->world.cells);
    }
}

TEST_P(SceneContentTest, WallsCoverEveryFrame) {
    SceneState* scene = load(320, 240);
    // Every frame is drawn at 20 ms steps so that the scene advances as it does in a run, but only
    // every 100 ms is the frame pre-filled with the marker. Any pixel that still holds the marker
    // after drawing was never written.
    constexpr std::uint32_t kMarker = 0x5A5A5A5A;
    for (std::uint32_t t = 0; t <= GetParam().lengthMs; t += 20) {
        const bool check = t % 100 == 0;
        if (check) {
            std::fill(scene->frame.pixels, scene->frame.pixels + scene->frame.frameSize, kMarker);
        }
        drawSceneFrame(*scene, static_cast<std::int32_t>(t));
        if (!check) {
            continue;
        }
        // If the visit count reached kViewMaxCells, the visible set could have been cut short, and
        // the coverage check would then mean nothing.
        ASSERT_LT(scene->view.camera.visitCount, kViewMaxCells) << t;
        const auto holes =
            std::count(scene->frame.pixels, scene->frame.pixels + scene->frame.frameSize, kMarker);
        ASSERT_EQ(holes, 0) << "at " << t << " ms";
    }
}

// The frame drawn by three workers, with its fills, lamp steps and beams queued, against the frame drawn fill
// by fill on one thread, each by its own copy of the world at the same times: not one pixel may differ. The
// odd size puts stripe edges in every position.
TEST_P(SceneContentTest, WorkersSharingTheFrameDrawEveryPixelTheSame) {
    SceneState* alone = load(331, 247);
    // Keeps the first world's harness alive while the second load replaces the member.
    const std::unique_ptr<test::SceneHarness> aloneHarness = std::move(harness);
    SceneState* shared = load(331, 247);
    // The three workers and the three queues are attached only to the shared world, so the alone
    // world draws every fill on one thread.
    RowWorkers workers(3);
    FillQueue fills;
    LightQueue lights;
    BeamQueue beams;
    shared->frame.workers = &workers;
    shared->fillQueue = &fills;
    shared->lightQueue = &lights;
    shared->beamQueue = &beams;
    const auto size = static_cast<std::size_t>(alone->frame.frameSize);
    for (std::uint32_t t = 0; t <= GetParam().lengthMs; t += 500) {
        drawSceneFrame(*alone, static_cast<std::int32_t>(t));
        drawSceneFrame(*shared, static_cast<std::int32_t>(t));
        ASSERT_TRUE(std::equal(alone->frame.pixels, alone->frame.pixels + size, shared->frame.pixels))
            << "at " << t << " ms";
    }
}

INSTANTIATE_TEST_SUITE_P(BothRuns, SceneContentTest, ::testing::ValuesIn(kRuns));

// Both variants load into one harness. Resetting the arena's fill to its base between them makes
// the second load reuse the storage the first one used.
TEST(SceneContent, ExercisesEveryFeatureOfTheEngine) {
    test::SceneHarness harness(320, 240);
    harness.stream.members["scene.bin"] = sceneMember();
    std::uint32_t meshFlags = 0, spotFlags = 0;
    bool patternA = false, patternB = false, animated = false, cellEvents = false;
    std::uint32_t togglesByVariant[2] = {0, 0};
    float light[2][2];
    for (std::int32_t variant : {0, 1}) {
        harness.arena.fill = harness.arena.base;
        ShowContext context = harness.context();
        SceneState* scene = loadScene(context, 1 - variant, variant, variant);
        // The light track is sampled at 30000 ms for each variant. The two samples must differ in
        // their first component.
        evalSmoothTrack(2, *scene->world.lightTrack, 30000, light[variant]);
        for (std::int32_t m = 0; m < scene->world.types[0].count; ++m) {
            const auto& mesh = *static_cast<MeshObject*>(scene->world.types[0].record(m));
            // Flags are OR-ed across both variants, so each required flag needs to appear in only
            // one of them. Toggle counts, by contrast, are kept per variant.
            meshFlags |= mesh.flags;
            togglesByVariant[variant] += mesh.toggles.count;
        }
        for (std::int32_t s = 0; s < scene->world.spotCount; ++s) {
            const SpotLight& spot = scene->world.spots[s];
            spotFlags |= spot.flags;
            // Patterns are matched by pointer identity against the world's own pattern pointers.
            patternA = patternA || spot.pattern == scene->world.spotPatternA;
            patternB = patternB || spot.pattern == scene->world.spotPatternB;
            animated = animated || spot.pattern == scene->world.animatedPattern;
            togglesByVariant[variant] += spot.toggles.count;
            EXPECT_NE(spot.cell, nullptr);
        }
        for (std::int32_t c = 0; c < scene->world.types[1].count; ++c) {
            cellEvents = cellEvents ||
                         static_cast<CameraObject*>(scene->world.types[1].record(c))->cellEvents.count > 0;
        }
        bool fullWrap = false, smallWrap = false;
        for (std::int32_t m = 0; m < scene->world.materialCount; ++m) {
            // 0xFFFF is the full wrap, and 0x3F7F is the mask the fill tests use to narrow the
            // wrap to 128 x 64.
            fullWrap = fullWrap || scene->world.materials[m].mask == 0xFFFF;
            smallWrap = smallWrap || scene->world.materials[m].mask == 0x3F7F;
        }
        EXPECT_TRUE(fullWrap && smallWrap);
        // The cell count is checked for each variant on its own.
        EXPECT_GE(scene->world.cellCount, 30);
        EXPECT_LE(scene->world.cellCount, 60);
    }
    for (std::uint32_t flag : {0x4u, 0x8u, 0x10u, 0x20u, 0x40u, 0x80u, 0x400u, 0x800u}) {
        EXPECT_NE(meshFlags & flag, 0u) << "mesh flag " << flag;
    }
    for (std::uint32_t flag : {0x80u, 0x400u, 0x800u}) {
        EXPECT_NE(spotFlags & flag, 0u) << "spotlight flag " << flag;
    }
    EXPECT_TRUE(patternA && patternB && animated && cellEvents);
    EXPECT_GT(togglesByVariant[0], 0u);
    EXPECT_GT(togglesByVariant[1], 0u);
    EXPECT_NE(light[0][0], light[1][0]);

    // Faces: both diagonals, whole quadrilaterals, and walls that are portals too.
    const tools::World world = tools::sceneWorld();
    std::int32_t faceFlags = 0;
    bool wallAndPortal = false, plainDiagonal = false;
    for (const tools::WorldCell& cell : world.cells) {
        for (const tools::WorldFace& face : cell.faces) {
            faceFlags |= face.flags;
            wallAndPortal = wallAndPortal || (face.flags & 0x18) == 0x18;
            plainDiagonal = plainDiagonal || (face.flags & 0x5) == 0;
        }
    }
    // 0x1D requires each of the bits 0x1, 0x4, 0x8 and 0x10 to be set on at least one face.
    EXPECT_EQ(faceFlags & 0x1D, 0x1D);
    EXPECT_TRUE(wallAndPortal && plainDiagonal);
}

}  // namespace
}  // namespace veldrin
