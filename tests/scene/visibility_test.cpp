// Views: camera set-up and projection, the portal walk, draw lists, mesh transformation and clipping.
#include "scene/visibility.h"

#include <gtest/gtest.h>

#include <cmath>

#include "loaded_world.h"
#include "scene/polygon_clip.h"
#include "scene/scene_hierarchy.h"
#include "scene/view_setup.h"

namespace veldrin {

using tracks::Vec3;

namespace {

using namespace test;

// Cells of 10 units along x; the camera at (1, 5, 5) looks along +x (right is -y, up is +z).
class VisibilityTest : public ::testing::Test {
  protected:
    void load(const WorldFile& world) {
        loaded = std::make_unique<LoadedWorld>(world);
        scene = loaded->scene;
        updateHierarchy(scene->world, 0);
        aimCamera(*scene->world.viewCameraNode, scene->view.camera);
        scaleViewFrustum(*scene->world.viewCameraNode, scene->view.camera);
        scene->view.scratch.used = 0;
    }
    std::vector<Cell*> visitedCells() const {
        std::vector<Cell*> cells;
        for (int e = 0; e < scene->view.camera.visitCount; ++e) {
            cells.push_back(scene->view.camera.visitList[e].cell);
        }
        return cells;
    }
    std::vector<MeshObject*> drawList(const ViewCamera& camera, int entry) const {
        std::vector<MeshObject*> list;
        for (MeshObject* m = camera.visitList[entry].drawList; m != nullptr; m = m->nextDrawn) {
            list.push_back(m);
        }
        return list;
    }
    MeshObject* mesh(int index) const { return loaded->record<MeshObject>(kMesh, index); }

    std::unique_ptr<LoadedWorld> loaded;
    SceneState* scene = nullptr;
};

TEST_F(VisibilityTest, FieldOfView45ReachesTheFrameEdges) {
    load(WorldFile());
    const ViewCamera& view = scene->view.camera;
    EXPECT_NEAR(view.right.y, -1.0f, 1e-6);
    EXPECT_NEAR(view.up.z, 1.333333f, 1e-6);
    EXPECT_EQ(view.forward.x, 1.0f);
    EXPECT_EQ(view.startCell, &scene->world.cells[0]);
    // Unscaled camera-space (1, 0, 1) and (0, 0.75, 1), as world points.
    const Vec3 rightEdge = toCameraSpace(view, Vec3{2, 4, 5});
    const Vec3 topEdge = toCameraSpace(view, Vec3{2, 5, 5.75f});
    EXPECT_NEAR(scene->frame.centreX * (1 + rightEdge.x / rightEdge.z), 320.0f, 0.001f);
    EXPECT_NEAR(scene->frame.centreY * (1 - topEdge.y / topEdge.z), 0.0f, 0.001f);
}

TEST_F(VisibilityTest, RollTurnsTheSideAxesAboutTheViewDirection) {
    WorldFile world;
    CameraEntry rolled;
    rolled.position = constantTrack({1, 5, 5});
    rolled.roll = 1.5707964f;
    world.addCamera(rolled, 0);
    loaded = std::make_unique<LoadedWorld>(world, 320, 240, 1);
    updateHierarchy(loaded->scene->world, 0);
    ViewCamera camera{};
    aimCamera(*loaded->scene->world.viewCameraNode, camera);
    // A quarter turn: right becomes the old up (+z), up the old -right (+y).
    EXPECT_NEAR(camera.right.z, 1.0f, 1e-6);
    EXPECT_NEAR(camera.up.y, 1.0f, 1e-6);
}

TEST_F(VisibilityTest, PortalWalkVisitsRingsInOrderWithLevels) {
    load(WorldFile(4));
    findVisibleCells(scene->view, scene->view.camera, kViewMaxCells);
    EXPECT_EQ(visitedCells(), (std::vector<Cell*>{&scene->world.cells[0], &scene->world.cells[1],
                                                  &scene->world.cells[2], &scene->world.cells[3]}));
    const std::int32_t levels[] = {0, 0, 1, 2};
    for (int e = 0; e < 4; ++e) {
        EXPECT_EQ(scene->view.camera.visitList[e].level, levels[e]);
    }
    // The free pointer follows the kept entries.
    EXPECT_EQ(scene->view.scratch.used, 4 * sizeof(VisitEntry));
    // The camera's own corners behind the near plane are kept unprojected.
    const CornerView& behind = scene->view.camera.visitList[0].corners[0];  // (0, 0, 0): z = -1
    EXPECT_EQ(behind.inFront, 0);
    EXPECT_EQ(behind.px, behind.x);
    const CornerView& ahead = scene->view.camera.visitList[1].corners[1];  // (20, 0, 0)
    EXPECT_EQ(ahead.inFront, 1);
    EXPECT_EQ(ahead.px, ahead.x / ahead.z);

    for (std::int32_t maxEntries : {1, 2}) {
        scene->view.scratch.used = 0;
        findVisibleCells(scene->view, scene->view.camera, maxEntries);
        EXPECT_EQ(scene->view.camera.visitCount, maxEntries);
        EXPECT_EQ(scene->view.camera.visitList[0].cell, &scene->world.cells[0]);
    }
}

TEST_F(VisibilityTest, CellsOutsideTheWindowAreRejectedButStamped) {
    WorldFile world(2);
    // Cell 2 lies behind the camera (camera z about -11 to -13, |x| and |y| below 10); cell 0's
    // x = 0 side leads to it.
    CellEntry behind = world.file.cells[0];
    behind.corners = boxCorners(world.file.cornerPool, {-12, 0, 0}, {-10, 10, 10});
    world.file.cells.push_back(behind);
    world.file.cells[0].faces[1] = CellFaceEntry{0x18, 0, {}, 2};
    load(world);
    findVisibleCells(scene->view, scene->view.camera, kViewMaxCells);
    EXPECT_EQ(visitedCells(), (std::vector<Cell*>{&scene->world.cells[0], &scene->world.cells[1]}));
    EXPECT_EQ(scene->world.cells[2].visitStamp, scene->view.passStamp);
}

TEST_F(VisibilityTest, DrawListsSortRootsPerCellAndSkipHiddenOrForeignRoots) {
    WorldFile world(2);
    MeshEntry m;
    for (float x : {12.0f, 18.0f, 15.0f, 15.0f}) {
        m.position = {x, 5, 5};
        world.addMesh(m, 1);  // meshes 0..3 in cell 1
    }
    // Mesh 4: hidden root whose visible child (mesh 5) is in cell 1.
    MeshEntry hidden;
    hidden.togglesA = {0};
    world.addMesh(hidden, -1, 1);
    m.position = {13, 5, 5};
    world.addMesh(m, 1, 0, false);
    // Mesh 6: visible root in no cell, its hidden child (mesh 7) in cell 1.
    m.position = {11, 5, 5};
    world.addMesh(m, -1, 1);
    world.addMesh(hidden, 1, 0, false);
    // A camera root whose mesh child (mesh 8) is in cell 1: not a mesh root, not drawn.
    CameraEntry other;
    world.addCamera(other, -1, 1);
    world.addMesh(m, 1, 0, false);
    load(world);

    findVisibleCells(scene->view, scene->view.camera, kViewMaxCells);
    ASSERT_EQ(scene->view.camera.visitCount, 2);
    EXPECT_TRUE(drawList(scene->view.camera, 0).empty());
    // Far to near; of the equal pair, the one taken later (mesh 2, earlier in the file) goes first.
    EXPECT_EQ(drawList(scene->view.camera, 1),
              (std::vector<MeshObject*>{mesh(1), mesh(2), mesh(3), mesh(0), mesh(6)}));
    EXPECT_EQ(mesh(4)->sortStamp, 0u);  // the hidden root was passed over

    ViewCamera light = scene->view.camera;
    light.frontToBack = 1;
    scene->view.scratch.used = 0;
    findVisibleCells(scene->view, light, kLightMaxCells);
    EXPECT_EQ(drawList(light, 1), (std::vector<MeshObject*>{mesh(6), mesh(0), mesh(3), mesh(2), mesh(1)}));
}

TEST_F(VisibilityTest, NextDrawableWalksTheSubtreeOnly) {
    WorldFile world;
    MeshEntry m;
    world.addMesh(m, -1, 2);                                 // mesh 0: R (children T, mesh 2)
    nodeHeader(world.file.nodes, NodeKind::kTarget, -1, 1);  // T, not drawable, with child mesh 1
    writeTargetRecord(world.file.nodes, constantTrack({0, 0, 0}));
    world.file.counts[kTarget] += 1;
    world.addMesh(m, -1, 0, false);  // mesh 1 under T
    world.addMesh(m, -1, 0, false);  // mesh 2
    world.addMesh(m, -1);            // mesh 3: another root
    load(world);
    // Children lists are reversed: R's first child is mesh 2, then T (passed over), then T's child.
    EXPECT_EQ(nextDrawable(mesh(0)), mesh(2));
    EXPECT_EQ(nextDrawable(mesh(2)), mesh(1));
    EXPECT_EQ(nextDrawable(mesh(1)), nullptr);
    EXPECT_EQ(nextDrawable(mesh(3)), nullptr);
}

TEST_F(VisibilityTest, TransformMeshGivesCameraSpaceVerticesAndDepthBuckets) {
    WorldFile world(2);
    MeshEntry m;
    m.position = {15, 5, 5};
    m.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {4, 0, 0}, {4, 1, 0}, {4, 0, 1}};
    m.faces = {{{3, 4, 5}, {}}, {{0, 1, 2}, {}}, {{0, 0, 0}, {}}};
    world.addMesh(m, 1);
    m.flags = 0x10;
    world.addMesh(m, 1);
    m.positions = {{0, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    m.faces = {{{0, 1, 2}, {}}};
    world.addMesh(m, 1);
    load(world);
    ViewCamera& view = scene->view.camera;
    findVisibleCells(scene->view, view, kViewMaxCells);

    transformMesh(scene->view, view, *mesh(0));
    const float* v = mesh(0)->passVertices;
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(mesh(0)->viewVertices, v);
    EXPECT_EQ(mesh(0)->viewStamp, scene->view.passStamp);
    EXPECT_EQ(v[3 * 1 + 2], 15.0f);  // vertex (1, 0, 0) at world (16, 5, 5)
    EXPECT_EQ(v[3 * 1 + 0], 0.0f);
    EXPECT_NEAR(v[3 * 2 + 0], -view.frustumFactor, 1e-6);  // (0, 1, 0): one unit to the left
    EXPECT_EQ(view.zMin, 14.0f);
    EXPECT_EQ(view.zMax, 18.0f);

    // Bucket sorting: the face at the far end (z 18, 18, 18) goes to bucket 15, the near one
    // (14, 15, 14) to bucket 1, the degenerate face at the smallest depth to bucket 0.
    transformMesh(scene->view, view, *mesh(1));
    auto bucketOf = [&](const MeshFace* face) {
        for (int b = 0; b < kDepthBuckets; ++b) {
            for (BucketEntry* e = view.buckets[b]; e != nullptr; e = e->next) {
                if (e->face == face) {
                    EXPECT_EQ(e->node, mesh(1));
                    return b;
                }
            }
        }
        return -1;
    };
    EXPECT_EQ(bucketOf(&mesh(1)->faces[0]), 15);
    EXPECT_EQ(bucketOf(&mesh(1)->faces[1]), 1);
    EXPECT_EQ(bucketOf(&mesh(1)->faces[2]), 0);

    // No depth range at all (a face seen edge-on, all at z = 14): everything in bucket 15.
    mesh(2)->flags |= 0x10;
    transformMesh(scene->view, view, *mesh(2));
    EXPECT_EQ(view.zMin, view.zMax);
    ASSERT_NE(view.buckets[15], nullptr);
    EXPECT_EQ(view.buckets[15]->face, &mesh(2)->faces[0]);
}

class ClipTest : public ::testing::Test {
  protected:
    ClipTest() {
        scene.frame.width = 320;
        scene.frame.height = 240;
        scene.frame.centreX = 160;
        scene.frame.centreY = 120;
    }
    static ClipPolygon polygon(std::initializer_list<ClipVertex> vertices) {
        ClipPolygon p;
        p.clear();
        for (const ClipVertex& v : vertices) {
            p.push(v);
        }
        return p;
    }
    SceneState scene{};
};

TEST_F(ClipTest, NearClipTurnsATriangleWithOneVertexBehindIntoAQuadrilateral) {
    const ClipPolygon in = polygon({{0, 0, 0.5f, {0, 10}}, {1, 0, 2, {100, 20}}, {0, 1, 3, {200, 30}}});
    ClipPolygon out;
    clipNearAndProject(scene.frame, in, 2, out);
    ASSERT_EQ(out.count, 4);
    // The vertex behind is replaced by two on z = 1, one on each of its edges, in edge order.
    EXPECT_EQ(out.vertices[0].z, 1.0f);  // on edge 0 -> 1 at t = 1/3
    EXPECT_FLOAT_EQ(out.vertices[0].extra[0], 100.0f / 3);
    EXPECT_FLOAT_EQ(out.vertices[0].x, 160 * (1.0f / 3 + 1));
    EXPECT_EQ(out.vertices[1].z, 2.0f);
    EXPECT_EQ(out.vertices[1].x, 160 * (0.5f + 1));
    EXPECT_EQ(out.vertices[1].extra[1], 20.0f);
    EXPECT_EQ(out.vertices[2].z, 3.0f);
    EXPECT_FLOAT_EQ(out.vertices[2].y, 120 * (1 - 1.0f / 3));
    EXPECT_EQ(out.vertices[3].z, 1.0f);  // on edge 2 -> 0 at t = 0.8
    EXPECT_FLOAT_EQ(out.vertices[3].extra[0], 40.0f);
}

TEST_F(ClipTest, TriangleAcrossBothSidesIsCutByBothPasses) {
    ClipPolygon p = polygon({{-100, 50, 1, {0, 0}}, {420, 60, 1, {520, 0}}, {160, 200, 1, {260, 100}}});
    ASSERT_TRUE(clipScreenX(scene.frame, p, 2));
    ASSERT_EQ(p.count, 5);
    int onLeft = 0, onRight = 0;
    for (int i = 0; i < p.count; ++i) {
        EXPECT_GE(p.vertices[i].x, 0.0f);
        EXPECT_LE(p.vertices[i].x, 320.0f);
        onLeft += p.vertices[i].x == 0.0f;
        onRight += p.vertices[i].x == 320.0f;
        // u was laid out as sx + 100: linear interpolation on the screen keeps that.
        EXPECT_NEAR(p.vertices[i].extra[0], p.vertices[i].x + 100, 1e-3);
    }
    EXPECT_EQ(onLeft, 2);
    EXPECT_EQ(onRight, 2);

    ClipPolygon outside = polygon({{-30, 0, 1, {}}, {-10, 0, 1, {}}, {-20, 20, 1, {}}});
    EXPECT_FALSE(clipScreenX(scene.frame, outside, 0));
}

TEST_F(ClipTest, PerspectiveXClipFindsTheCutOnTheEdgeIn3d) {
    // A 3D edge from (-3, 0, 1) to (3, 0, 3), projected; the cut at sx = 0 lies where x / z = -1.
    ClipPolygon in = polygon({{-3, 0, 1, {0}}, {3, 0, 3, {60}}, {0, 1, 2, {30}}});
    ClipPolygon p;
    clipNearAndProject(scene.frame, in, 1, p);
    ASSERT_TRUE(clipScreenXPerspective(scene.frame, p, 1));
    // On the edge, x / z = -1 at parameter s with -3 + 6s = -(1 + 2s): s = 0.25, z = 1.5, u = 15.
    bool found = false;
    for (int i = 0; i < p.count; ++i) {
        if (p.vertices[i].x == 0.0f && std::fabs(p.vertices[i].y - 120.0f) < 1e-3f) {
            EXPECT_NEAR(p.vertices[i].z, 1.5f, 1e-5);
            EXPECT_NEAR(p.vertices[i].extra[0], 15.0f, 1e-4);
            found = true;
        }
    }
    EXPECT_TRUE(found);
}

TEST_F(ClipTest, FrontFacingIsClockwiseOnTheScreen) {
    EXPECT_TRUE(isFrontFacing(polygon({{0, 0, 1, {}}, {10, 0, 1, {}}, {0, 10, 1, {}}})));
    EXPECT_FALSE(isFrontFacing(polygon({{0, 0, 1, {}}, {0, 10, 1, {}}, {10, 0, 1, {}}})));
    EXPECT_FALSE(isFrontFacing(polygon({{0, 0, 1, {}}, {5, 5, 1, {}}, {10, 10, 1, {}}})));  // no area
}

}  // namespace
}  // namespace veldrin
