// The hierarchy step: inheritance of placement, absolute meshes, portal crossing and cell events.
#include "scene/scene_hierarchy.h"

#include <gtest/gtest.h>

#include "loaded_world.h"

namespace veldrin {
namespace {

using namespace test;

std::vector<SceneNode*> cellList(const Cell& cell) {
    std::vector<SceneNode*> nodes;
    for (SceneNode* node = cell.nodes; node != nullptr; node = node->nextInCell) {
        nodes.push_back(node);
    }
    return nodes;
}

// A rotation track holding q (w, x, y, z) at every time.
std::vector<std::uint8_t> constantRotation(std::array<float, 4> q) {
    return formats::constantRotationTrack({q[0], q[1], q[2], q[3]});
}

TEST(SceneHierarchy, ChildrenInheritTheirParentsPlacement) {
    WorldFile world;
    // A mesh parent turned 90 degrees about z (rows (0, -1, 0), (1, 0, 0), (0, 0, 1)) at (10, 0, 0)...
    nodeHeader(world.file.nodes, NodeKind::kMesh, -1, 2);
    world.file.nodes.i32(0).i32(0).i32(0).i32(0);  // flags, no faces, end of groups, no vertices
    world.file.nodes.block(constantTrack({10, 0, 0}))
        .block(constantRotation({0.70710678f, 0, 0, -0.70710678f}));
    toggleBlock(world.file.nodes, {});
    toggleBlock(world.file.nodes, {});
    world.file.counts[kMesh] += 1;
    world.file.rootCount += 1;
    // ...with a point child (flags 0) at local (1, 0, 0) and an absolute mesh child at (3, 4, 5).
    world.addPoint(0, constantTrack({1, 0, 0}), -1, 0, false);
    MeshEntry absolute;
    absolute.flags = 0x4;
    absolute.position = {3, 4, 5};
    world.addMesh(absolute, -1, 0, false);
    // A camera at (2, 3, 4) with a mesh child at local (7, 7, 7).
    CameraEntry camera;
    camera.position = constantTrack({2, 3, 4});
    world.addCamera(camera, -1, 1);
    MeshEntry child;
    child.position = {7, 7, 7};
    world.addMesh(child, -1, 0, false);

    LoadedWorld loaded(world);
    updateHierarchy(loaded.scene->world, 0);

    auto* point = loaded.record(kPoint, 0);
    EXPECT_NEAR(point->position.x, 10.0f, 1e-6);
    EXPECT_NEAR(point->position.y, 1.0f, 1e-6);
    EXPECT_EQ(point->position.z, 0.0f);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            EXPECT_EQ(point->rotation.m[i][j], 0.0f);  // points have no rotation of their own
        }
    }
    auto* absoluteMesh = loaded.record(kMesh, 1);
    EXPECT_EQ(absoluteMesh->position.x, 3.0f);
    EXPECT_EQ(absoluteMesh->position.y, 4.0f);
    EXPECT_EQ(absoluteMesh->position.z, 5.0f);
    // Under a camera, whose rotation is all zeros, a mesh sits at the camera and loses its rotation.
    auto* underCamera = loaded.record(kMesh, 2);
    EXPECT_EQ(underCamera->position.x, 2.0f);
    EXPECT_EQ(underCamera->position.y, 3.0f);
    EXPECT_EQ(underCamera->position.z, 4.0f);
    EXPECT_EQ(underCamera->rotation.m[0][0], 0.0f);
    EXPECT_EQ(underCamera->rotation.m[2][2], 0.0f);
}

TEST(SceneHierarchy, NodesCrossOnePortalPerStepEvenOnThePlane) {
    WorldFile world(3);
    // Cell 0 spans x 0..10 with its portal to cell 1 on x = 10. A point at x = 10 exactly is on
    // the plane (d = 0) and crosses; one at x = 25 crosses into cell 1 only, then cell 2 next step.
    world.addPoint(0, constantTrack({10, 5, 5}), 0);
    world.addPoint(0, constantTrack({25, 5, 5}), 0);
    world.addPoint(0, constantTrack({5, 5, 5}), 0);
    LoadedWorld loaded(world);
    SceneState& scene = *loaded.scene;
    updateHierarchy(scene.world, 0);
    EXPECT_EQ(loaded.record(kPoint, 0)->cell, &scene.world.cells[1]);
    EXPECT_EQ(loaded.record(kPoint, 1)->cell, &scene.world.cells[1]);
    EXPECT_EQ(loaded.record(kPoint, 2)->cell, &scene.world.cells[0]);
    updateHierarchy(scene.world, 0);
    EXPECT_EQ(loaded.record(kPoint, 1)->cell, &scene.world.cells[2]);
    EXPECT_EQ(cellList(scene.world.cells[2]), (std::vector<SceneNode*>{loaded.record(kPoint, 1)}));
    // Each node is in exactly the list of its cell.
    std::size_t listed = 0;
    for (int c = 0; c < 3; ++c) {
        for (SceneNode* node : cellList(scene.world.cells[c])) {
            EXPECT_EQ(node->cell, &scene.world.cells[c]);
            ++listed;
        }
    }
    EXPECT_EQ(listed, 5u);  // camera, target and three points
}

TEST(SceneHierarchy, NodeCrossingTwoPortalsTakesTheFirstPlaneInOrder) {
    WorldFile world(2);
    // A third cell; cell 1 gets a second portal (face 2, y = 0) leading to it. A point at (5, -3, 5)
    // placed in cell 1 is behind both of its planes: x = 10 (to cell 0) comes first.
    CellEntry extra = world.file.cells[0];
    extra.corners = boxCorners(world.file.cornerPool, {10, -10, 0}, {20, 0, 10});
    world.file.cells.push_back(extra);
    world.file.cells[1].faces[2] = CellFaceEntry{0x10, 0, {}, 2};
    world.addPoint(0, constantTrack({5, -3, 5}), 1);
    LoadedWorld loaded(world);
    updateHierarchy(loaded.scene->world, 0);
    EXPECT_EQ(loaded.record(kPoint, 0)->cell, &loaded.scene->world.cells[0]);
}

TEST(SceneHierarchy, CameraCellEventRelinksEvenIntoItsOwnCell) {
    WorldFile world(2);
    world.addTarget(constantTrack({1, 1, 1}), 0);
    CameraEntry camera;
    camera.position = constantTrack({5, 5, 5});
    camera.cellEvents = {{100, 0}, {200, 1}, {300, 0}};
    world.addCamera(camera, 0);
    LoadedWorld loaded(world);
    SceneState& scene = *loaded.scene;
    auto* moving = loaded.record(kCamera, 1);
    updateHierarchy(scene.world, 50);
    ASSERT_EQ(cellList(scene.world.cells[0]).front(), moving);
    // The target added after the camera is at the front now: the event relinks the camera to the front.
    moveToCell(*loaded.record(kTarget, 1), scene.world.cells[0]);
    ASSERT_NE(cellList(scene.world.cells[0]).front(), moving);
    updateHierarchy(scene.world, 100);
    EXPECT_EQ(cellList(scene.world.cells[0]).front(), moving);
    EXPECT_EQ(cellList(scene.world.cells[0]).size(), 4u);
    // Events at 200 and 300 passed in one step: only the last one counts.
    updateHierarchy(scene.world, 350);
    EXPECT_EQ(moving->cell, &scene.world.cells[0]);
    EXPECT_EQ(cellList(scene.world.cells[1]).size(), 0u);
}

TEST(SceneHierarchy, MeshTogglesFlipTheHiddenWord) {
    WorldFile world;
    MeshEntry mesh;
    mesh.togglesA = {100, 300};
    world.addMesh(mesh, 0);
    LoadedWorld loaded(world);
    auto* node = loaded.record<MeshObject>(kMesh, 0);
    const std::pair<std::uint32_t, std::uint32_t> steps[] = {{50, 0}, {100, 1}, {299, 1}, {300, 0}};
    for (const auto& [time, hidden] : steps) {
        updateHierarchy(loaded.scene->world, time);
        EXPECT_EQ(node->hidden, hidden) << time;
    }
}

}  // namespace
}  // namespace veldrin
