// Model rendering: queueing, the clipper stage by stage, culling, the depth sort and drawing through the
// list.
#include "mainpart/model_rendering.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <deque>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "fillers/project_vertices.h"
#include "mainpart/render_context.h"

namespace veldrin::mainpart {
namespace {

using tracks::Vec3;

// The frame's size in pixels; the identity view maps view x / z from -1 to 1 onto 0 to 64 columns,
// and y / z onto 0 to 48 rows.
constexpr std::int32_t kWidth = 64;
constexpr std::int32_t kHeight = 48;
// screenX is held in pixels times this factor (2^20), so screenCol is screenX / kFixed, while
// screenY stays in plain pixels; x edges such as rightEdge are compared in the same scaled units.
constexpr float kFixed = 1048576.0f;
// Targets are filled with this value before drawing, so any pixel that still holds it was never
// written.
constexpr std::uint32_t kMarker = 0x00123456;

// A render context at 64 x 48 with vertices, corners and triangles of the test's own, projected through an
// identity view: a vertex at view position (x, y, z) lands at ((x / z + 1) x 32, (y / z + 1) x 24).
class ModelRenderingTest : public ::testing::Test {
  protected:
    // The tables are made before initRenderContext, which takes them by reference, and clearLists
    // runs last so every list count starts at zero for each test.
    void SetUp() override {
        arenaReserve(arena, 4'000'000);
        tables = std::make_unique<ShadingTables>();
        initRenderContext(context, arena, *tables);
        context.setClipBounds(0, 0, kWidth, kHeight, kWidth, kHeight);
        view.setViewport(kWidth, kHeight, 0, 0, kWidth, kHeight);
        clearLists(context);
    }

    // Shade channels are set in the ratio 1 : 2 : 3 so that interpolation of each can be told
    // apart; the vertex is projected on its own through the fixture's view. The deque keeps
    // earlier elements in place on emplace_back, so references returned here stay valid while more
    // vertices are added.
    FillVertex& vertex(float x, float y, float z, float shade = 0.0f) {
        FillVertex& v = vertices.emplace_back();
        v.objX = x;
        v.objY = y;
        v.objZ = z;
        v.shade0 = shade;
        v.shade1 = 2.0f * shade;
        v.shade2 = 3.0f * shade;
        FillVertex* list[1] = {&v};
        ProjectVertices(view, list, 1);
        return v;
    }
    // A vertex at screen position (x, y) pixels, exactly, at depth z.
    FillVertex& screenVertex(float x, float y, float z = 1.0f) {
        // Inverts the projection: view x = (pixel x / 32 - 1) x z; for x = 10 at z = 1 that is
        // -0.6875. The exact screen values then overwrite the projected ones, so float rounding in
        // the projection cannot move the vertex off its pixel position.
        FillVertex& v = vertex((x / (kWidth / 2) - 1.0f) * z, (y / (kHeight / 2) - 1.0f) * z, z);
        v.screenX = x * kFixed;
        v.screenY = y;
        return v;
    }
    // The corner only points at the vertex; several corners, in several triangles, may share one
    // vertex.
    FillCorner& corner(FillVertex& v, float u = 0.0f, float texV = 0.0f) {
        return corners.emplace_back(FillCorner{&v, u, texV});
    }
    // The three corners get texture coordinates (0, 0), (100 x 65536, 0) and (0, 50 x 65536), so
    // any interpolated u or v differs from its ends and a wrong weight shows.
    FillTriangle& triangle(FillVertex& a, FillVertex& b, FillVertex& c, float depthBias = 0.0f) {
        FillTriangle& t = triangles.emplace_back();
        t.corners[0] = &corner(a, 0.0f, 0.0f);
        t.corners[1] = &corner(b, 65536.0f * 100.0f, 0.0f);
        t.corners[2] = &corner(c, 0.0f, 65536.0f * 50.0f);
        t.texture = texture.data();
        t.type = static_cast<std::int32_t>(FillerType::Textured);
        t.depthBias = depthBias;
        return t;
    }
    // Appends with no bound check; each caller keeps the count below frameCapacity itself.
    void queue(FillTriangle& t) { context.frameList[context.frameCount++] = &t; }
    // Feeds the clipper's input list directly, skipping classification, so a single stage can be
    // run on a chosen triangle.
    void clipIn(FillTriangle& t) { context.clipIn[context.clipInCount++] = &t; }

    Arena arena;
    std::unique_ptr<ShadingTables> tables;
    RenderContext context;
    ViewRecord view;
    std::deque<FillVertex> vertices;
    std::deque<FillCorner> corners;
    std::deque<FillTriangle> triangles;
    // One texture page of a single colour; the back-to-front test reads this colour back where
    // only the farther triangle lies.
    std::vector<std::uint32_t> texture = std::vector<std::uint32_t>(kTexturePageTexels, 0x00A0B0C0);
};

// Each count is set to a different non-zero value, so a list that clearLists missed shows up by
// its own number.
TEST_F(ModelRenderingTest, ClearListsEmptiesEveryList) {
    context.frameCount = 3;
    context.keptCount = 4;
    context.clipInCount = 5;
    context.clipOutCount = 6;
    context.clipVertexCount = 7;
    context.clipCornerCount = 8;
    context.clipTriangleCount = 9;
    clearLists(context);
    for (std::int32_t count :
         {context.frameCount, context.keptCount, context.clipInCount, context.clipOutCount,
          context.clipVertexCount, context.clipCornerCount, context.clipTriangleCount}) {
        EXPECT_EQ(count, 0);
    }
}

TEST_F(ModelRenderingTest, APendingMeshIsProjectedAndAppendedInOrderUpToTheCapacity) {
    // A vertex at view (1, 0, 2) moved 3 along z by the mesh's view ends at camZ 2 + 3 = 5.
    FillVertex* vertexList[3] = {&vertex(0, 0, 2), &vertex(1, 0, 2), &vertex(0, 1, 2)};
    for (FillVertex* v : vertexList) {
        // Zeroing camZ means the 5 checked below can only come from queuePendingMeshes projecting
        // the vertices again.
        v->camZ = 0.0f;
    }
    FillTriangle& a = triangle(*vertexList[0], *vertexList[1], *vertexList[2]);
    FillTriangle& b = triangle(*vertexList[0], *vertexList[2], *vertexList[1]);
    FillTriangle* polygonList[2] = {&a, &b};
    MeshNode mesh{};
    mesh.vertexList = vertexList;
    mesh.vertexCount = 3;
    mesh.polygonList = polygonList;
    mesh.polygonCount = 2;
    ViewRecord moved = view;
    moved.translation = Vec3{0.0f, 0.0f, 3.0f};
    auto queueMesh = [&] {
        PendingMeshes pending;
        pending.meshes[0] = &mesh;
        pending.views[0] = moved;
        pending.count = 1;
        queuePendingMeshes(context, pending);
        // Queueing empties the pending set, so each call of the lambda starts from one fresh mesh.
        EXPECT_EQ(pending.count, 0);
    };

    // A triangle already in the list must stay first; the mesh's polygons follow it in polygonList
    // order.
    FillTriangle other{};
    queue(other);
    queueMesh();
    ASSERT_EQ(context.frameCount, 3);
    EXPECT_EQ(context.frameList[0], &other);
    EXPECT_EQ(context.frameList[1], &a);
    EXPECT_EQ(context.frameList[2], &b);
    EXPECT_EQ(vertexList[1]->camZ, 5.0f);  // projected through the view it was given

    // With one free slot left only the first polygon fits: the count stops at frameCapacity and b
    // is not written past it.
    context.frameCount = context.frameCapacity - 1;
    queueMesh();
    EXPECT_EQ(context.frameCount, context.frameCapacity);
    EXPECT_EQ(context.frameList[context.frameCapacity - 1], &a);
}

TEST_F(ModelRenderingTest, ObjectViewIsTheCameraTimesTheMeshUnlessDeltaTracked) {
    ViewRecord camera;
    camera.rotation[0] = Vec3{0.0f, 2.0f, 0.0f};
    camera.rotation[1] = Vec3{0.0f, 0.0f, -3.0f};
    camera.rotation[2] = Vec3{1.0f, 0.0f, 0.0f};
    camera.translation = Vec3{1.0f, 2.0f, 3.0f};
    MeshNode mesh{};
    // A quarter turn about z: x -> y, y -> -x.
    mesh.rotation = tracks::Mat3{{{0.0f, -1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}}};
    // Mesh position minus camera translation is (4 - 1, 2 - 2, 1 - 3) = (3, 0, -2), the offset
    // checked below.
    mesh.position = Vec3{4.0f, 2.0f, 1.0f};
    ViewRecord objectView;
    // A viewport set beforehand must survive buildObjectView: viewWidth 7 and clipBottom 4 are
    // read back unchanged.
    objectView.setViewport(7, 8, 1, 2, 3, 4);

    buildObjectView(camera, mesh, objectView);
    // Row r, column c: camera row r . mesh column c.
    EXPECT_EQ(objectView.rotation[0].x, 2.0f);
    EXPECT_EQ(objectView.rotation[0].y, 0.0f);
    EXPECT_EQ(objectView.rotation[0].z, 0.0f);
    EXPECT_EQ(objectView.rotation[1].z, -3.0f);
    EXPECT_EQ(objectView.rotation[2].x, 0.0f);
    EXPECT_EQ(objectView.rotation[2].y, -1.0f);
    // The offset (3, 0, -2) along the camera's rows.
    EXPECT_EQ(objectView.translation.x, 0.0f);
    EXPECT_EQ(objectView.translation.y, 6.0f);
    EXPECT_EQ(objectView.translation.z, 3.0f);
    EXPECT_EQ(objectView.viewWidth, 7);
    EXPECT_EQ(objectView.clipBottom, 4);

    // With the delta-tracked flag the mesh's own rotation is ignored and the camera's rows are
    // copied as they are.
    mesh.flags = kMeshDeltaTracked;
    buildObjectView(camera, mesh, objectView);
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(objectView.rotation[r].x, camera.rotation[r].x);
        EXPECT_EQ(objectView.rotation[r].y, camera.rotation[r].y);
        EXPECT_EQ(objectView.rotation[r].z, camera.rotation[r].z);
    }
}

TEST_F(ModelRenderingTest, ClassificationDropsKeepsOrClipsByTheOutcodes) {
    struct Case {
        std::int32_t flags[3];
        int expected;  // 0 dropped, 1 kept whole, 2 to the clipper
    };
    // All outcodes zero keeps the triangle whole; a bit shared by all three drops it (Left in the
    // fourth case, Bottom in the last); any other mix goes to the clipper even when every vertex
    // is outside some edge.
    const Case cases[] = {
        {{0, 0, 0}, 1},
        {{kClipLeftFlag, 0, 0}, 2},
        {{kClipLeftFlag, kClipRightFlag, kClipTopFlag}, 2},
        {{kClipLeftFlag, kClipLeftFlag | kClipTopFlag, kClipLeftFlag}, 0},
        {{kClipNearFlag, kClipNearFlag, kClipNearFlag},
         0},  // all behind: dropped here, not by the near stage
        {{kClipNearFlag | kClipLeftFlag, kClipNearFlag, kClipLeftFlag}, 2},
        {{kClipBottomFlag, kClipBottomFlag, kClipBottomFlag | kClipRightFlag}, 0},
    };
    // Each case clears the lists and builds a fresh triangle, then overwrites the outcodes that
    // projection set, so classification sees only the case's flags.
    for (const Case& c : cases) {
        clearLists(context);
        FillTriangle& t = triangle(screenVertex(10, 10), screenVertex(20, 10), screenVertex(10, 20));
        for (int i = 0; i < 3; ++i) {
            t.corners[i]->vertex->clipFlags = c.flags[i];
        }
        queue(t);
        classifyFrameList(context);
        EXPECT_EQ(context.keptCount, c.expected == 1 ? 1 : 0);
        EXPECT_EQ(context.clipInCount, c.expected == 2 ? 1 : 0);
    }
}

// The new vertex of the near stage between an outside and an inside view position, by its definition.
void expectNearVertex(const RenderContext& context, const FillCorner& made, const FillCorner& outside,
                      const FillCorner& inside) {
    const FillVertex& o = *outside.vertex;
    const FillVertex& i = *inside.vertex;
    // t is the fraction of the way from the outside vertex to the inside one at which camZ reaches
    // the near plane at 0.1; for camZ -1 and 2 it is 1.1 / 3.
    const float t = (0.1f - o.camZ) / (i.camZ - o.camZ);
    const FillVertex& v = *made.vertex;
    EXPECT_EQ(v.camZ, 0.1f);
    // invDepth is 1 / 0.1 exactly, because the new vertex lies on the near plane.
    EXPECT_EQ(v.invDepth, 10.0f);
    EXPECT_EQ(v.camX, o.camX + t * (i.camX - o.camX));
    EXPECT_EQ(v.camY, o.camY + t * (i.camY - o.camY));
    EXPECT_EQ(v.shade2, o.shade2 + t * (i.shade2 - o.shade2));
    // Texture coordinates use the same view-space fraction t as the position, not a screen-space
    // one.
    EXPECT_EQ(made.u, outside.u + t * (inside.u - outside.u));
    // The new vertex is projected afresh: x / z is 10 x camX at z = 0.1, then mapped onto the
    // frame's width.
    EXPECT_EQ(v.screenX, (10.0f * v.camX + 1.0f) * context.scaledWidth * 0.5f);
    EXPECT_EQ(v.screenY, (10.0f * v.camY + 1.0f) * context.heightF * 0.5f);
    // On the segment between the two positions.
    const double exactT = (0.1 - o.camZ) / (static_cast<double>(i.camZ) - o.camZ);
    EXPECT_NEAR(v.camX, o.camX + exactT * (i.camX - o.camX), 1e-5);
}

TEST_F(ModelRenderingTest, NearStageSplitsOneBehindIntoTwoAndTwoBehindIntoOne) {
    struct Case {
        float z[3];
        int outputs;
    };
    // Every position of the odd vertex, so that the rotation of the corners is seen to keep the winding.
    const Case cases[] = {
        {{1.0f, 2.0f, 3.0f}, 1},   {{-1.0f, 2.0f, 3.0f}, 2},  {{2.0f, -1.0f, 3.0f}, 2},
        {{2.0f, 3.0f, 0.05f}, 2},  {{-1.0f, -2.0f, 3.0f}, 1}, {{-1.0f, 2.0f, -3.0f}, 1},
        {{2.0f, -1.0f, -3.0f}, 1}, {{0.1f, 0.1f, 0.1f}, 1},   {{-1.0f, -1.0f, 0.0f}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.z[0] << ", " << c.z[1] << ", " << c.z[2]);
        clearLists(context);
        // Shades of 1, 2 and 3 and a depth bias of 20 make both interpolation and copying of the
        // triangle's fields visible.
        FillTriangle& t = triangle(vertex(-0.5f, -0.5f, c.z[0], 1.0f), vertex(0.5f, -0.25f, c.z[1], 2.0f),
                                   vertex(0.0f, 0.5f, c.z[2], 3.0f), 20.0f);
        t.flags = kTwoSidedFlag;
        clipIn(t);
        clipStage(context, ClipBoundary::kNear);
        ASSERT_EQ(context.clipInCount, c.outputs);
        EXPECT_EQ(context.clipOutCount, 0);
        int outsideCount = 0;
        int odd = 0;
        // The odd vertex is the one alone on its side: the outside one when one is behind, the
        // inside one when two are.
        for (int i = 0; i < 3; ++i) {
            const bool outside = c.z[i] < 0.1f;
            outsideCount += outside ? 1 : 0;
        }
        for (int i = 0; i < 3; ++i) {
            if ((c.z[i] < 0.1f) == (outsideCount == 1)) {
                odd = i;
            }
        }
        // x, y and z are the corners rotated to start at the odd one, which keeps the triangle's
        // winding.
        FillCorner* x = t.corners[odd];
        FillCorner* y = t.corners[(odd + 1) % 3];
        FillCorner* z = t.corners[(odd + 2) % 3];
        // With no vertex behind, the original triangle itself is passed on, not a copy.
        if (c.outputs == 1 && outsideCount == 0) {
            EXPECT_EQ(context.clipIn[0], &t);
            continue;
        }
        if (c.outputs == 0) {
            continue;
        }
        // Every triangle made by the stage takes the source's texture, flags and depth bias.
        for (int k = 0; k < context.clipInCount; ++k) {
            const FillTriangle& made = *context.clipIn[k];
            EXPECT_EQ(made.texture, t.texture);
            EXPECT_EQ(made.flags, kTwoSidedFlag);
            EXPECT_EQ(made.depthBias, 20.0f);
        }
        // One behind gives (P_xy, y, z) and (P_xy, z, P_xz): both pieces share the same new
        // corner, and each new point is measured from x, the outside vertex.
        if (outsideCount == 1) {
            const FillTriangle& first = *context.clipIn[0];
            const FillTriangle& second = *context.clipIn[1];
            EXPECT_EQ(first.corners[1], y);
            EXPECT_EQ(first.corners[2], z);
            EXPECT_EQ(second.corners[0], first.corners[0]);
            EXPECT_EQ(second.corners[1], z);
            expectNearVertex(context, *first.corners[0], *x, *y);
            expectNearVertex(context, *second.corners[2], *x, *z);
        } else {
            // Two behind gives (x, P_yx, P_zx): the inside vertex stays and each outside one is
            // replaced by its point toward x.
            const FillTriangle& made = *context.clipIn[0];
            EXPECT_EQ(made.corners[0], x);
            expectNearVertex(context, *made.corners[1], *y, *x);
            expectNearVertex(context, *made.corners[2], *z, *x);
        }
    }
}

TEST_F(ModelRenderingTest, ScreenStagesCutAtEachEdge) {
    struct Case {
        ClipBoundary boundary;
        float x[3];
        float y[3];
        int outputs;
    };
    // Pixel positions; the left edge lies at 0.5, top 0.5, right 64.5, bottom 48.5.
    const Case cases[] = {
        {ClipBoundary::kLeft, {-10.0f, 30.0f, 20.0f}, {10.0f, 12.0f, 30.0f}, 2},
        {ClipBoundary::kLeft, {-10.0f, 30.0f, -20.0f}, {10.0f, 12.0f, 30.0f}, 1},
        {ClipBoundary::kLeft, {0.5f, 30.0f, 20.0f}, {10.0f, 12.0f, 30.0f}, 1},
        {ClipBoundary::kTop, {10.0f, 30.0f, 20.0f}, {-3.0f, 12.0f, 30.0f}, 2},
        {ClipBoundary::kTop, {10.0f, 30.0f, 20.0f}, {-3.0f, -7.0f, 30.0f}, 1},
        {ClipBoundary::kRight, {10.0f, 80.0f, 20.0f}, {10.0f, 12.0f, 30.0f}, 2},
        {ClipBoundary::kRight, {70.0f, 80.0f, 20.0f}, {10.0f, 12.0f, 30.0f}, 1},
        {ClipBoundary::kBottom, {10.0f, 30.0f, 20.0f}, {10.0f, 12.0f, 60.0f}, 2},
        {ClipBoundary::kBottom, {10.0f, 30.0f, 20.0f}, {50.0f, 12.0f, 60.0f}, 1},
        {ClipBoundary::kBottom, {10.0f, 30.0f, 20.0f}, {50.0f, 52.0f, 60.0f}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "boundary " << static_cast<int>(c.boundary) << " x " << c.x[0]);
        clearLists(context);
        // Depths 1, 2 and 4 give invDepth 1, 0.5 and 0.25, the range checked for every new vertex.
        FillTriangle& t = triangle(screenVertex(c.x[0], c.y[0], 1.0f), screenVertex(c.x[1], c.y[1], 2.0f),
                                   screenVertex(c.x[2], c.y[2], 4.0f));
        clipIn(t);
        clipStage(context, c.boundary);
        ASSERT_EQ(context.clipInCount, c.outputs);
        const bool horizontal = c.boundary == ClipBoundary::kLeft || c.boundary == ClipBoundary::kRight;
        const float edge = c.boundary == ClipBoundary::kLeft    ? context.leftEdge
                           : c.boundary == ClipBoundary::kTop   ? context.topEdge
                           : c.boundary == ClipBoundary::kRight ? context.rightEdge
                                                                : context.bottomEdge;
        for (int k = 0; k < context.clipInCount; ++k) {
            for (const FillCorner* made : context.clipIn[k]->corners) {
                // Only corners whose vertex lies in the clipper's own vertex array were made by
                // the stage; corners kept from the source are skipped.
                if (made->vertex >= context.clipVertices &&
                    made->vertex < context.clipVertices + context.clipVertexCount) {
                    const FillVertex& v = *made->vertex;
                    const float value = horizontal ? v.screenX : v.screenY;
                    // The tolerance grows with the edge, because x edges are held in screenX's
                    // scaled units, around a million per pixel.
                    EXPECT_NEAR(value, edge, std::fabs(edge) * 1e-6f + 1e-5f);
                    EXPECT_EQ(v.camZ, 1.0f / v.invDepth);
                    // Depth is interpolated in 1 / z, between the corners' 1, 1/2 and 1/4.
                    EXPECT_GT(v.invDepth, 0.24f);
                    EXPECT_LT(v.invDepth, 1.01f);
                    // Each new vertex carries the row contract of the fillers: the truncated
                    // column, the row after the truncated y, and the distance from y down to that
                    // row.
                    EXPECT_EQ(v.screenCol, static_cast<std::int32_t>(v.screenX / kFixed));
                    EXPECT_EQ(v.screenRow, static_cast<std::int32_t>(v.screenY) + 1);
                    EXPECT_EQ(v.rowStep, static_cast<float>(v.screenRow) - v.screenY);
                }
            }
        }
    }
}

TEST_F(ModelRenderingTest, ScreenStageVertexFollowsItsDefinition) {
    // One vertex left of the frame: the new vertex on the edge to the second corner, measured from the
    // outside.
    FillVertex& a = screenVertex(-10.0f, 10.0f, 1.0f);
    FillVertex& b = screenVertex(30.0f, 12.0f, 2.0f);
    FillTriangle& t = triangle(a, b, screenVertex(20.0f, 30.0f, 4.0f));
    a.shade0 = 100.0f;
    b.shade0 = 300.0f;
    clipIn(t);
    clipStage(context, ClipBoundary::kLeft);
    ASSERT_EQ(context.clipInCount, 2);
    const FillCorner& made = *context.clipIn[0]->corners[0];
    const FillVertex& v = *made.vertex;
    const FillCorner& ca = *t.corners[0];
    const FillCorner& cb = *t.corners[1];
    // p is the fraction of the way from the outside vertex a to b at which screenX meets the left
    // edge.
    const float p = (context.leftEdge - a.screenX) / (b.screenX - a.screenX);
    // invDepth is interpolated linearly on the screen: 1 + 0.2625 x (0.5 - 1) = 0.86875 here.
    const float invDepth = a.invDepth + p * (b.invDepth - a.invDepth);
    EXPECT_EQ(v.screenX, a.screenX + p * (b.screenX - a.screenX));
    EXPECT_EQ(v.screenY, a.screenY + p * (b.screenY - a.screenY));
    EXPECT_EQ(v.shade0, a.shade0 + p * (b.shade0 - a.shade0));
    EXPECT_EQ(v.invDepth, invDepth);
    // u and v are perspective-correct: u x invDepth is interpolated and divided by the
    // interpolated invDepth, so a corner's weight follows its depth.
    EXPECT_EQ(made.u, (ca.u * a.invDepth + p * (cb.u * b.invDepth - ca.u * a.invDepth)) / invDepth);
    EXPECT_EQ(made.v, (ca.v * a.invDepth + p * (cb.v * b.invDepth - ca.v * a.invDepth)) / invDepth);
    EXPECT_EQ(v.screenCol, 0);
    EXPECT_EQ(v.screenRow, 11);
}

TEST_F(ModelRenderingTest, ClipperRowContractAboveAndBelowZero) {
    // Truncated y plus one is the first row; the step below zero is measured to the truncated y.
    struct Case {
        float y;
        std::int32_t row;
        float step;
    };
    // 10.25 starts on row 11, 0.75 below; an exact 10.0 also starts on row 11, a full row below;
    // -0.25 truncates to 0, so row 1 with a step of 0 - (-0.25) = 0.25.
    const Case cases[] = {{10.25f, 11, 0.75f}, {10.0f, 11, 1.0f}, {-0.25f, 1, 0.25f}};
    for (const Case& c : cases) {
        clearLists(context);
        // A triangle cut by the left edge at the height c.y.
        FillTriangle& t =
            triangle(screenVertex(-10.0f, c.y), screenVertex(30.0f, c.y), screenVertex(30.0f, 40.0f));
        clipIn(t);
        clipStage(context, ClipBoundary::kLeft);
        ASSERT_EQ(context.clipInCount, 2);
        const FillVertex& v = *context.clipIn[0]->corners[0]->vertex;
        ASSERT_EQ(v.screenY, c.y);
        EXPECT_EQ(v.screenRow, c.row);
        EXPECT_EQ(v.rowStep, c.step);
    }
}

TEST_F(ModelRenderingTest, NeighboursSharingACutEdgeGetTheSameNewVertex) {
    // A and E are outside the left edge; B, C, D inside. Two triangles walk the edge A-B in opposite
    // directions, and A-C is cut once with A the single outside vertex and once with two outside.
    FillVertex& a = screenVertex(-13.3f, 17.1f, 1.7f);
    FillVertex& b = screenVertex(41.9f, 5.3f, 3.1f);
    FillVertex& c = screenVertex(23.7f, 40.9f, 2.3f);
    FillVertex& d = screenVertex(5.1f, 44.3f, 1.1f);
    FillVertex& e = screenVertex(-5.1f, 44.3f, 1.3f);
    FillTriangle& first = triangle(a, b, c);
    FillTriangle& second = triangle(b, a, d);
    FillTriangle& third = triangle(a, e, c);  // A and E outside
    for (FillTriangle* t : {&first, &second, &third}) {
        t->corners[0]->u = 65536.0f * 3.0f;
        t->corners[1]->u = 65536.0f * 77.0f;
        t->corners[2]->u = 65536.0f * 190.0f;
    }
    // The shared vertices carry the same u in both triangles, so the cut edge has identical ends
    // whichever triangle walks it.
    second.corners[0]->u = first.corners[1]->u;  // B
    second.corners[1]->u = first.corners[0]->u;  // A
    third.corners[2]->u = first.corners[2]->u;   // C
    clipIn(first);
    clipIn(second);
    clipIn(third);
    clipStage(context, ClipBoundary::kLeft);
    // first and second each have one vertex outside and become two pieces each; third has two
    // outside and becomes one, five in all.
    ASSERT_EQ(context.clipInCount, 5);
    // first: (P_ab, B, C), (P_ab, C, Q_ac); second: (P_ad, D, B), (P_ad, B, Q_ab); third: (C, P_ac, Q_ec).
    const FillCorner& abFirst = *context.clipIn[0]->corners[0];
    const FillCorner& acFirst = *context.clipIn[1]->corners[2];
    const FillCorner& abSecond = *context.clipIn[3]->corners[2];
    const FillCorner& acThird = *context.clipIn[4]->corners[1];
    // Bit patterns are compared rather than values with a tolerance: the point on a shared edge
    // must be the same bits whichever way the edge is walked.
    auto expectSame = [](const FillCorner& p, const FillCorner& q) {
        EXPECT_EQ(std::bit_cast<std::uint32_t>(p.vertex->screenX),
                  std::bit_cast<std::uint32_t>(q.vertex->screenX));
        EXPECT_EQ(std::bit_cast<std::uint32_t>(p.vertex->screenY),
                  std::bit_cast<std::uint32_t>(q.vertex->screenY));
        EXPECT_EQ(std::bit_cast<std::uint32_t>(p.vertex->invDepth),
                  std::bit_cast<std::uint32_t>(q.vertex->invDepth));
        EXPECT_EQ(std::bit_cast<std::uint32_t>(p.u), std::bit_cast<std::uint32_t>(q.u));
    };
    expectSame(abFirst, abSecond);
    expectSame(acFirst, acThird);
}

TEST_F(ModelRenderingTest, ATriangleAcrossTheNearPlaneAndTheLeftEdgeBecomesUpToFour) {
    // One vertex behind the eye, one far to the left: the near stage makes two, the left stage cuts both.
    FillTriangle& t =
        triangle(vertex(-3.0f, 0.0f, 1.0f), vertex(0.2f, 0.1f, 2.0f), vertex(0.0f, 0.0f, -1.0f));
    queue(t);
    // clipFrameList returns its results to the frame list, which is read back below.
    clipFrameList(context);
    EXPECT_GE(context.frameCount, 3);
    EXPECT_LE(context.frameCount, 4);
    for (std::int32_t i = 0; i < context.frameCount; ++i) {
        for (const FillCorner* c : context.frameList[i]->corners) {
            EXPECT_GE(c->vertex->camZ, 0.1f);
            // The small relative margin allows for rounding of the cut point onto the edge in
            // scaled units.
            EXPECT_GE(c->vertex->screenX, context.leftEdge * (1.0f - 1e-6f));
        }
    }
}

TEST_F(ModelRenderingTest, RandomClippedTrianglesStayInsideTheBoundsAndTheLists) {
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> spread(-3.0f, 3.0f);
    // Depths from -2 to 6 put many vertices behind the eye or inside the near plane.
    std::uniform_real_distribution<float> depth(-2.0f, 6.0f);
    const float special[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(), 3e38f, -3e38f};
    // Twenty rounds of 800 triangles each, with the generator seeded, so a failure repeats.
    for (int round = 0; round < 20; ++round) {
        clearLists(context);
        // clearLists runs first, so no list still points into the deques when they are emptied.
        triangles.clear();
        corners.clear();
        vertices.clear();
        for (int i = 0; i < 800; ++i) {
            FillVertex* v[3];
            for (auto& slot : v) {
                slot = &vertex(spread(random), spread(random), depth(random));
            }
            // Every fiftieth triangle gets a NaN, an infinity or a value near the float limit in
            // one vertex's x, projected again so its screen values follow.
            if (i % 50 == 0) {
                v[i % 3]->objX = special[(i / 50) % 5];
                FillVertex* list[1] = {v[i % 3]};
                ProjectVertices(view, list, 1);
            }
            queue(triangle(*v[0], *v[1], *v[2]));
        }
        // Whatever the input, the clipper's counts must stay within their capacities and every
        // surviving vertex inside the frame.
        clipFrameList(context);
        ASSERT_LE(context.clipVertexCount, context.clipVertexCapacity);
        ASSERT_LE(context.clipTriangleCount, context.clipTriangleCapacity);
        ASSERT_LE(context.frameCount, context.frameCapacity);
        for (std::int32_t i = 0; i < context.frameCount; ++i) {
            for (const FillCorner* c : context.frameList[i]->corners) {
                const FillVertex& v = *c->vertex;
                // Triangles kept whole lie inside by their outcodes (x and y above 0, at most 64 and 48),
                // cut ones inside the clip edges (0.5 to 64.5 and 48.5) to within a thousandth of a pixel;
                // either way the fillers' rows (screenRow - 1 on) stay in the frame.
                ASSERT_GT(v.screenX, 0.0f);
                ASSERT_LE(v.screenX, context.rightEdge + 0.001f * kFixed);
                ASSERT_GT(v.screenY, 0.0f);
                ASSERT_LE(v.screenY, context.bottomEdge + 1e-3f);
                ASSERT_GE(v.screenRow, 1);
                ASSERT_LE(v.screenRow, kHeight + 1);
                ASSERT_GT(v.invDepth, 0.0f);
                // camZ is at least 0.1 after the near stage, so invDepth is at most 10, with a
                // little room for rounding.
                ASSERT_LE(v.invDepth, 10.0001f);
            }
        }
    }
}

TEST_F(ModelRenderingTest, ACutTriangleOutsideTheFrameIsNeverKept) {
    // What a cut near the float range can leave behind; the fillers must never see it.
    FillTriangle& inside = triangle(screenVertex(10, 10), screenVertex(30, 10), screenVertex(10, 30));
    // farLeft and notANumber start as copies of the inside triangle, then get one coordinate far
    // outside or not a number.
    FillTriangle& farLeft = triangle(screenVertex(10, 10), screenVertex(30, 10), screenVertex(10, 30));
    FillTriangle& notANumber = triangle(screenVertex(10, 10), screenVertex(30, 10), screenVertex(10, 30));
    farLeft.corners[2]->vertex->screenX = -1e23f;
    notANumber.corners[1]->vertex->screenY = std::numeric_limits<float>::quiet_NaN();
    clipIn(inside);
    clipIn(farLeft);
    clipIn(notANumber);
    // finishClipping runs on the clipper's input here with no stage before it, and only the
    // triangle with all finite positions inside the frame reaches the frame list.
    finishClipping(context);
    ASSERT_EQ(context.frameCount, 1);
    EXPECT_EQ(context.frameList[0], &inside);
}

TEST_F(ModelRenderingTest, FullClipArraysDropWhatTheyCannotHold) {
    // Each cut triangle needs two new vertices, so room for three holds the first triangle's two
    // but not the second's four.
    context.clipVertexCapacity = 3;  // room for the two new vertices of one cut triangle
    context.clipCapacity = 3;
    for (int i = 0; i < 5; ++i) {
        // Five identical triangles with one vertex left of the frame, so each needs the left
        // stage.
        queue(triangle(screenVertex(-10.0f, 10.0f), screenVertex(30.0f, 12.0f), screenVertex(20.0f, 30.0f)));
    }
    clipFrameList(context);
    EXPECT_EQ(context.clipVertexCount, 2);
    // Only the first triangle's two pieces reach the frame list; the other four are dropped, not
    // drawn uncut.
    EXPECT_EQ(context.frameCount, 2);
}

TEST_F(ModelRenderingTest, SortPutsTheFarthestFirstAndClearsTheSignBits) {
    DrawList& list = *context.drawList;
    // Keys are stored negative; after sorting the sign bits are cleared and each key comes out as
    // its magnitude.
    const float keys[] = {-3.0f, -10.0f, -1.0f, -7.0f, -1.0f};
    FillTriangle t[5];
    list.count = 5;
    for (int i = 0; i < 5; ++i) {
        list.entries[i] = DrawEntry{.sortKey = keys[i], .triangle = &t[i]};
    }
    sortDrawList(list);
    // Farthest first: 10, 7, 3, then the two keys of 1 in their queue order, entry 2 before entry
    // 4.
    const int order[] = {1, 3, 0, 2, 4};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(list.entries[i].triangle, &t[order[i]]);
        EXPECT_EQ(list.entries[i].sortKey, -keys[order[i]]);
    }
}

TEST_F(ModelRenderingTest, SortIgnoresTheLow16BitsAndKeepsQueueOrderThere) {
    DrawList& list = *context.drawList;
    const float near = -std::bit_cast<float>(0x40000000u);     // 2.0
    // The two keys differ only in their low 16 bits, so although b is farther it stays after a.
    const float farther = -std::bit_cast<float>(0x4000FFFFu);  // a little more, same top 16 bits
    FillTriangle a;
    FillTriangle b;
    list.entries[0] = DrawEntry{.sortKey = near, .triangle = &a};
    list.entries[1] = DrawEntry{.sortKey = farther, .triangle = &b};
    list.count = 2;
    sortDrawList(list);
    EXPECT_EQ(list.entries[0].triangle, &a);
    EXPECT_EQ(list.entries[1].triangle, &b);
}

TEST_F(ModelRenderingTest, RandomSortMatchesAStableSortOnTheTop16Bits) {
    std::mt19937 random(77);
    std::uniform_real_distribution<float> depth(0.3f, 3000.0f);
    DrawList& list = *context.drawList;
    std::vector<FillTriangle> t(5000);
    std::vector<DrawEntry> reference;
    for (int i = 0; i < 5000; ++i) {
        // Few distinct top halves, so that many keys tie there.
        const float key = -(i % 7 == 0 ? 1.5f : depth(random));
        list.entries[i] = DrawEntry{.sortKey = key, .triangle = &t[i]};
        reference.push_back(list.entries[i]);
    }
    list.count = 5000;
    // The reference ranks by the top 16 bits of the negative keys' bit patterns, largest first; a
    // larger magnitude gives a larger pattern, so farthest comes first and stable_sort keeps queue
    // order among ties.
    std::stable_sort(reference.begin(), reference.end(), [](const DrawEntry& x, const DrawEntry& y) {
        return (std::bit_cast<std::uint32_t>(x.sortKey) >> 16) >
               (std::bit_cast<std::uint32_t>(y.sortKey) >> 16);
    });
    sortDrawList(list);
    for (int i = 0; i < 5000; ++i) {
        ASSERT_EQ(list.entries[i].triangle, reference[i].triangle) << i;
        // Every reference key is negative, so the sorted list must hold its magnitude.
        ASSERT_EQ(list.entries[i].sortKey, -reference[i].sortKey) << i;
    }
}

TEST_F(ModelRenderingTest, CullingKeepsClockwiseAndDegenerateAndTurnsTwoSided) {
    struct Case {
        float x[3];
        float y[3];
        std::uint32_t flags;
        bool drawn;
        bool swapped;
    };
    // With rows growing down, (10, 10), (30, 10), (10, 30) runs clockwise and is drawn; the
    // reversed order is culled unless two-sided, in which case corners 1 and 2 swap; collinear
    // corners are kept.
    const Case cases[] = {
        {{10, 30, 10}, {10, 10, 30}, 0, true, false},             // clockwise with rows growing down
        {{10, 10, 30}, {10, 30, 10}, 0, false, false},            // counter-clockwise
        {{10, 20, 30}, {10, 20, 30}, 0, true, false},             // degenerate
        {{10, 10, 30}, {10, 30, 10}, kTwoSidedFlag, true, true},  // turned round
        {{10, 30, 10}, {10, 10, 30}, kTwoSidedFlag, true, false},
    };
    for (const Case& c : cases) {
        clearLists(context);
        // Depths 2, 3 and 4 with a depth bias of 20 give the key 2 + 3 + 4 + 20 = 29 checked
        // below.
        FillTriangle& t = triangle(screenVertex(c.x[0], c.y[0], 2.0f), screenVertex(c.x[1], c.y[1], 3.0f),
                                   screenVertex(c.x[2], c.y[2], 4.0f), 20.0f);
        t.flags = c.flags;
        // The pointer to the second corner is kept, so a swap shows as it moving to slot 2.
        FillCorner* second = t.corners[1];
        queue(t);
        std::vector<std::uint32_t> target(kWidth * kHeight, kMarker);
        renderLists(context, target.data(), kWidth);
        const DrawList& list = *context.drawList;
        ASSERT_EQ(list.count, c.drawn ? 1 : 0);
        // A culled triangle, like a kept one, must keep its corners where they were.
        EXPECT_EQ(t.corners[c.swapped ? 2 : 1], second);
        if (c.drawn) {
            EXPECT_EQ(list.entries[0].sortKey, 2.0f + 3.0f + 4.0f + 20.0f);
        }
    }
}

// On two workers the list's halves are classified at once, and the triangles kept whole are keyed while the
// cut ones are clipped: the list, the turned corners and the pixels must come out as on one thread, also
// when the clipper's list is too short for every cut triangle.
TEST_F(ModelRenderingTest, RenderListsOnTwoWorkersKeysAndDrawsAsOnOne) {
    std::mt19937 random(77);
    std::uniform_real_distribution<float> spread(-2.0f, 2.0f);
    std::uniform_real_distribution<float> depth(-0.5f, 4.0f);
    // Depths from -0.5 to 4 send many triangles to the near stage, and every third triangle is
    // two-sided so some turn round.
    for (int i = 0; i < 3000; ++i) {
        FillVertex* v[3];
        for (auto& slot : v) {
            slot = &vertex(spread(random), spread(random), depth(random));
        }
        triangle(*v[0], *v[1], *v[2]).flags = i % 3 == 0 ? kTwoSidedFlag : 0;
    }
    struct Outcome {
        std::vector<std::uint32_t> pixels;
        std::vector<FillTriangle*> entries;
        std::vector<FillCorner*> corners;
    };
    // A snapshot of every triangle's corner pointers in order, used to see and undo two-sided
    // turns.
    auto cornersNow = [&] {
        std::vector<FillCorner*> all;
        for (const FillTriangle& t : triangles) {
            all.insert(all.end(), std::begin(t.corners), std::end(t.corners));
        }
        return all;
    };
    auto render = [&](RowWorkers* workers) {
        // The clipper marks the vertices it works on: a new frame projects them afresh.
        for (FillVertex& v : vertices) {
            FillVertex* list[1] = {&v};
            ProjectVertices(view, list, 1);
        }
        clearLists(context);
        for (FillTriangle& t : triangles) {
            queue(t);
        }
        // Workers are set only for this call, so other tests and the one-thread run use none.
        context.workers = workers;
        Outcome outcome{std::vector<std::uint32_t>(kWidth * kHeight, kMarker), {}, {}};
        renderLists(context, outcome.pixels.data(), kWidth);
        context.workers = nullptr;
        for (std::int32_t i = 0; i < context.drawList->count; ++i) {
            outcome.entries.push_back(context.drawList->entries[i].triangle);
        }
        outcome.corners = cornersNow();
        return outcome;
    };
    // Puts the corners back as they were before any turn, so both runs start from the same
    // winding.
    auto restore = [&](const std::vector<FillCorner*>& corners) {
        auto corner = corners.begin();
        for (FillTriangle& t : triangles) {
            std::copy_n(corner, 3, t.corners);
            corner += 3;
        }
    };
    RowWorkers two(2);
    const std::vector<FillCorner*> before = cornersNow();
    // The clipper's list holds every cut triangle; fills up in the first half; in the second.
    for (const std::int32_t clipCapacity : {context.clipCapacity, 40, 1200}) {
        SCOPED_TRACE(clipCapacity);
        context.clipCapacity = clipCapacity;
        restore(before);
        // The checks that follow make sure the scene is not trivial: many triangles drawn, more
        // than ten made by the clipper, and some turned.
        const Outcome one = render(nullptr);
        ASSERT_GT(one.entries.size(), 300u);
        ASSERT_GT(context.clipTriangleCount, 10);
        ASSERT_NE(one.corners, before) << "some two-sided triangles turn round";
        restore(before);
        // The two-worker run must match the single-thread run in draw order, corner order and
        // every pixel.
        const Outcome both = render(&two);
        EXPECT_EQ(both.entries, one.entries);
        EXPECT_EQ(both.corners, one.corners);
        EXPECT_EQ(both.pixels, one.pixels);
    }
}

TEST_F(ModelRenderingTest, RenderListsPaintsBackToFront) {
    // Two overlapping squares' halves; the nearer is queued first but drawn last.
    std::vector<std::uint32_t> nearTexture(kTexturePageTexels, 0x00FF0000);
    // The nearer triangle is red and at depth 1; the farther uses the fixture's texture at depth
    // 5.
    FillTriangle& nearer =
        triangle(screenVertex(5, 5, 1.0f), screenVertex(40, 5, 1.0f), screenVertex(5, 40, 1.0f));
    nearer.texture = nearTexture.data();
    FillTriangle& farther =
        triangle(screenVertex(8, 8, 5.0f), screenVertex(45, 8, 5.0f), screenVertex(8, 45, 5.0f));
    queue(nearer);
    queue(farther);
    std::vector<std::uint32_t> target(kWidth * kHeight, kMarker);
    renderLists(context, target.data(), kWidth);
    // At (20, 20) both triangles overlap and the nearer, drawn last, shows; at (9, 40) x + y = 49
    // is past the nearer's edge at 45 but inside the farther's at 53; (59, 0) lies outside both.
    EXPECT_EQ(target[20 * kWidth + 20], 0x00FF0000u);
    EXPECT_EQ(target[40 * kWidth + 9], 0x00A0B0C0u);
    EXPECT_EQ(target[60 - 1], kMarker);
}

TEST_F(ModelRenderingTest, AMeshCoveringTheScreenLeavesNoPixelUnwritten) {
    // A tilted grid in front of the eye that runs through the near plane above the frame and past every
    // edge: cut by all five stages, its pieces must still meet without gaps and reach the frame's borders.
    constexpr int kCells = 12;
    FillVertex* grid[kCells + 1][kCells + 1];
    for (int row = 0; row <= kCells; ++row) {
        for (int column = 0; column <= kCells; ++column) {
            // x and y run from -3 to 3 in steps of 0.5; z = 1 + 0.5 y + 0.05 x drops below zero
            // along the rows of negative y.
            const float x = -3.0f + 6.0f * static_cast<float>(column) / kCells;
            const float y = -3.0f + 6.0f * static_cast<float>(row) / kCells;
            grid[row][column] = &vertex(x + 0.01f * y, y, 1.0f + 0.5f * y + 0.05f * x);
        }
    }
    for (int row = 0; row < kCells; ++row) {
        for (int column = 0; column < kCells; ++column) {
            FillVertex& a = *grid[row][column];
            FillVertex& b = *grid[row][column + 1];
            FillVertex& c = *grid[row + 1][column];
            FillVertex& d = *grid[row + 1][column + 1];
            // Two triangles per cell, (a, b, d) and (a, d, c), share the diagonal a-d, 288
            // triangles in all.
            queue(triangle(a, b, d));
            queue(triangle(a, d, c));
        }
    }
    std::vector<std::uint32_t> target(kWidth * kHeight, kMarker);
    renderLists(context, target.data(), kWidth);
    // A non-zero count shows the clipper made new vertices, so the coverage check covers cut
    // pieces.
    EXPECT_GT(context.clipVertexCount, 0);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            ASSERT_NE(target[y * kWidth + x], kMarker) << "pixel " << x << ", " << y;
        }
    }
}

TEST_F(ModelRenderingTest, MoreThanTheDrawListHoldsAfterClippingDrawsNothing) {
    // 14,000 whole triangles and 2,000 that the left edge cuts in two: 18,000 after clipping.
    FillTriangle& whole = triangle(screenVertex(10, 10), screenVertex(30, 10), screenVertex(10, 30));
    FillTriangle& cut = triangle(screenVertex(-10, 10), screenVertex(30, 12), screenVertex(20, 30));
    for (int i = 0; i < 14000; ++i) {
        queue(whole);
    }
    for (int i = 0; i < 2000; ++i) {
        queue(cut);
    }
    std::vector<std::uint32_t> target(kWidth * kHeight, kMarker);
    renderLists(context, target.data(), kWidth);
    // 14,000 + 2 x 2,000 = 18,000 triangles reach the frame list, more than the draw list takes,
    // so none is drawn rather than only some.
    EXPECT_EQ(context.frameCount, 18000);
    EXPECT_EQ(context.drawList->count, 0);
    EXPECT_TRUE(std::all_of(target.begin(), target.end(), [](std::uint32_t p) { return p == kMarker; }));

    // Within the limit the same frame draws.
    clearLists(context);
    for (int i = 0; i < 12000; ++i) {
        queue(whole);
    }
    for (int i = 0; i < 2000; ++i) {
        queue(cut);
    }
    renderLists(context, target.data(), kWidth);
    // 12,000 + 2 x 2,000 = 16,000 fits, so the draw list's limit lies between 16,000 and 17,999.
    EXPECT_EQ(context.drawList->count, 16000);
    // (15, 15) lies inside the whole triangle, since 15 + 15 is within its edge at x + y = 40.
    EXPECT_NE(target[15 * kWidth + 15], kMarker);
}

}  // namespace
}  // namespace veldrin::mainpart
