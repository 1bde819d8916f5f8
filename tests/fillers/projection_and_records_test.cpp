// ProjectVertices' stated cases, and the view record as it starts.
#include <gtest/gtest.h>

#include "fillers/project_vertices.h"

namespace veldrin {

using tracks::Vec3;

namespace {

// A 640 x 480 view looking down +z: x = (camX / camZ + 1) x 320, y = (camY / camZ + 1) x 240.
ViewRecord view640() {
    ViewRecord view;
    // The six arguments are view width, view height, then the clip rectangle's left, top, right
    // and bottom, in the order the Records test checks them.
    view.setViewport(640, 480, 0, 0, 640, 480);
    return view;
}

// Only the object coordinates are set, and every other field keeps its default. The vertex is
// returned by value after projection.
FillVertex project(const ViewRecord& view, float x, float y, float z) {
    FillVertex vertex;
    vertex.objX = x;
    vertex.objY = y;
    vertex.objZ = z;
    // ProjectVertices takes an array of vertex pointers, so the single vertex is wrapped in a
    // one-element list.
    FillVertex* list[1] = {&vertex};
    ProjectVertices(view, list, 1);
    return vertex;
}

TEST(ProjectVertices, AVertexOnARowHasNoRowStep) {
    // y = (0.25 + 1) x 240 = 300 exactly
    const FillVertex v = project(view640(), 0.0f, 0.5f, 2.0f);
    EXPECT_EQ(v.screenY, 300.0f);
    EXPECT_EQ(v.screenRow, 300);
    EXPECT_EQ(v.rowStep, 0.0f);
    EXPECT_EQ(v.invDepth, 0.5f);
    // screenX is kept in 12.20 fixed point, so 2^20 stands for one pixel and 320 pixels becomes
    // 320 x 1048576.
    EXPECT_EQ(v.screenX, 320.0f * 1048576.0f);
    EXPECT_EQ(v.clipFlags, 0);
    // just below the row: the next row is its first sampled one
    const FillVertex w = project(view640(), 0.0f, 0.51f, 2.0f);
    // y = (0.255 + 1) x 240 = 301.2, so the first whole row at or below it is 302 and rowStep is
    // 0.8.
    EXPECT_EQ(w.screenRow, 302);
    EXPECT_FLOAT_EQ(w.rowStep, 302.0f - w.screenY);
    EXPECT_GE(w.rowStep, 0.0f);
    EXPECT_LT(w.rowStep, 1.0f);
}

TEST(ProjectVertices, ScreenColumnIsTheProjectedXRoundedUp) {
    ViewRecord view = view640();
    // With rotation rows 0 and 2 zeroed, a vertex at the origin gets camX = translation.x and camZ
    // = translation.z = 1.
    view.rotation[0] = Vec3(0.0f, 0.0f, 0.0f);
    view.rotation[2] = Vec3(0.0f, 0.0f, 0.0f);
    view.translation = Vec3(10.0f / 320.0f - 1.0f, 0.0f, 1.0f);  // camZ = 1: x = 10 exactly
    EXPECT_EQ(project(view, 0, 0, 0).screenX, 10.0f * 1048576.0f);
    EXPECT_EQ(project(view, 0, 0, 0).screenCol, 10);
    view.translation.x = 10.01f / 320.0f - 1.0f;
    // At 10.01 pixels any fraction lifts the column to the next whole one, here 11.
    EXPECT_EQ(project(view, 0, 0, 0).screenCol, 11);
}

// A depth of 0.05 is flagged near and 0.1 is not, yet the flagged vertex still gets invDepth and
// screen position. y = (0 + 1) x 240 gives row 240.
TEST(ProjectVertices, NearVerticesAreFlaggedButStillProjected) {
    const FillVertex v = project(view640(), 0.01f, 0.0f, 0.05f);
    EXPECT_EQ(v.clipFlags & kClipNearFlag, kClipNearFlag);
    EXPECT_EQ(v.invDepth, 1.0f / 0.05f);
    EXPECT_EQ(v.screenX, (0.01f * (1.0f / 0.05f) + 1.0f) * 320.0f * 1048576.0f);
    EXPECT_EQ(v.screenRow, 240);
    // Behind the eye the depth's magnitude is used, and the vertex is flagged.
    const FillVertex behind = project(view640(), 0.0f, 0.0f, -2.0f);
    EXPECT_EQ(behind.invDepth, 0.5f);
    EXPECT_EQ(behind.clipFlags & kClipNearFlag, kClipNearFlag);
    EXPECT_EQ(project(view640(), 0.0f, 0.0f, 0.1f).clipFlags, 0);
}

// These cases show that a vertex exactly on the left or top clip edge is outside. A vertex exactly
// on the right or bottom edge is inside, and half a pixel beyond either one is outside.
TEST(ProjectVertices, OutcodesCompareAgainstTheClipRectangle) {
    ViewRecord view = view640();
    view.setViewport(640, 480, 10, 20, 600, 400);
    const struct {
        float x, y;  // screen position wanted
        std::int32_t flags;
    } cases[] = {
        {10.0f, 200.0f, kClipLeftFlag},
        {10.5f, 200.0f, 0},
        {600.0f, 200.0f, 0},
        {600.5f, 200.0f, kClipRightFlag},
        {300.0f, 20.0f, kClipTopFlag},
        {300.0f, 20.5f, 0},
        {300.0f, 400.0f, 0},
        {300.0f, 400.5f, kClipBottomFlag},
        {0.0f, 479.0f, kClipLeftFlag | kClipBottomFlag},
    };
    for (const auto& c : cases) {
        // camZ = 1: camX = x / 320 - 1
        const FillVertex v = project(view, c.x / 320.0f - 1.0f, c.y / 240.0f - 1.0f, 1.0f);
        EXPECT_EQ(v.clipFlags, c.flags) << c.x << ", " << c.y;
    }
}

TEST(ProjectVertices, RotationAndTranslationGiveViewSpace) {
    ViewRecord view = view640();
    view.rotation[0] = Vec3(0.0f, 1.0f, 0.0f);
    view.rotation[1] = Vec3(0.0f, 0.0f, 1.0f);
    view.rotation[2] = Vec3(1.0f, 0.0f, 0.0f);
    view.translation = Vec3(1.0f, 2.0f, 3.0f);
    const FillVertex v = project(view, 5.0f, 6.0f, 7.0f);
    // camX = row 0 · (5, 6, 7) + 1 = 6 + 1, camY = 7 + 2 and camZ = 5 + 3.
    EXPECT_EQ(v.camX, 7.0f);
    EXPECT_EQ(v.camY, 9.0f);
    EXPECT_EQ(v.camZ, 8.0f);
    // Odd sizes are halved as integers: 641 x 481 projects like 640 x 480.
    view.setViewport(641, 481, 0, 0, 641, 481);
    // The origin maps to camX = 1 and camZ = 3, so x = (1/3 + 1) x 320 whether the width is 640 or
    // 641.
    EXPECT_EQ(project(view, 0.0f, 0.0f, 0.0f).screenX, (1.0f * (1.0f / 3.0f) + 1.0f) * 320.0f * 1048576.0f);
}

TEST(Records, ADefaultViewLooksDownItsOwnAxes) {
    const ViewRecord view;
    EXPECT_EQ(view.translation.x, 0.0f);
    EXPECT_EQ(view.translation.y, 0.0f);
    EXPECT_EQ(view.translation.z, 0.0f);
    const float identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(view.rotation[row].x, identity[row][0]);
        EXPECT_EQ(view.rotation[row].y, identity[row][1]);
        EXPECT_EQ(view.rotation[row].z, identity[row][2]);
    }
    ViewRecord set;
    set.setViewport(1, 2, 3, 4, 5, 6);
    EXPECT_EQ(set.viewWidth, 1);
    EXPECT_EQ(set.viewHeight, 2);
    EXPECT_EQ(set.clipLeft, 3);
    EXPECT_EQ(set.clipTop, 4);
    EXPECT_EQ(set.clipRight, 5);
    EXPECT_EQ(set.clipBottom, 6);
}

TEST(Records, AVectorMinusItselfIsZero) {
    Vec3 v(1.5f, -2.25f, 1e30f);
    // The vector is subtracted from a copy of itself, so even 1e30 cancels to exactly zero.
    v -= Vec3(v);
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_EQ(v.z, 0.0f);
}

}  // namespace
}  // namespace veldrin
