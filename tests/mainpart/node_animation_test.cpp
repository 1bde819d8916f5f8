// Node animation on small hand-built trees: each animate routine, world frames, the camera's view, the global
// light and the draw pass.
#include "mainpart/node_animation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

#include "fillers/project_vertices.h"
#include "mainpart/model_rendering.h"
#include "support/memory_stream.h"
#include "tools/formats/track_writers.h"
#include "tracks/keyframe_tracks.h"
#include "tracks/track_readers.h"

namespace veldrin::mainpart {
namespace {

using tracks::Mat3;
using tracks::Vec3;

// Builds small node trees by hand and checks each animate routine, the parent-first composition of
// world frames in updateTree, the camera matrix from buildView, the global light's ramp refresh
// and, through DrawPassTest, what drawPass queues and leaves behind. The fixture keeps every
// track, toggle list and node in a deque, because deque growth never moves existing elements, so
// the raw pointers the nodes hold stay valid for the whole test. adopt links nodes through parent,
// firstChild and nextSibling. kQuarterTurnAboutZ maps x to y: applied to (1, 0, 0) it gives (0, 1,
// 0), which the world-frame test relies on.
constexpr Mat3 kQuarterTurnAboutZ = {{{0.0f, -1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}}};

// Compares with exact float equality, so it is used only where the expected values come out
// exactly; 0 and -0 compare equal.
void expectVec(const Vec3& actual, float x, float y, float z) {
    EXPECT_EQ(actual.x, x);
    EXPECT_EQ(actual.y, y);
    EXPECT_EQ(actual.z, z);
}

// Compares entry by entry, so a failure names the row and column that differ.
void expectMat(const Mat3& actual, const Mat3& expected) {
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            EXPECT_EQ(actual.m[i][j], expected.m[i][j]) << i << ", " << j;
        }
    }
}

// Tracks, toggle lists and nodes whose storage lives as long as the test.
class NodeAnimationTest : public ::testing::Test {
  protected:
    // Delta tracks, allocateTrackScratch and the draw pass's render context all take memory from
    // this arena, so it is reserved before any test body runs.
    void SetUp() override { arenaReserve(arena, 4'000'000); }

    // Moves the bytes into the deque first and points the TrackRef at the kept copy; pointing it
    // at the argument would leave it dangling once this call returns.
    TrackRef* track(std::vector<std::uint8_t> bytes) {
        std::vector<std::uint8_t>& kept = trackBytes.emplace_back(std::move(bytes));
        return &refs.emplace_back(TrackRef{kept.data(), 0, static_cast<std::uint32_t>(kept.size())});
    }
    TrackRef* constant(std::vector<float> values) { return track(formats::constantTrack(values)); }
    TrackRef* identityRotation() { return track(formats::constantRotationTrack(formats::kStoredIdentity)); }
    // Parses the bytes through an in-memory stream under the member name "track", so the test uses
    // the same reader as loaded files; the DeltaTrack it returns is allocated in the arena.
    DeltaTrack* delta(std::vector<std::uint8_t> bytes, std::uint32_t components) {
        test::MemoryStream stream;
        stream.members["track"] = std::move(bytes);
        stream.open("track");
        return tracks::readDeltaTrack(stream, arena, components, "track");
    }
    // The times are kept in the fixture so the pointer in the returned ToggleList outlives this
    // call.
    ToggleList toggles(std::vector<std::uint32_t> times) {
        const std::vector<std::uint32_t>& kept = toggleTimes.emplace_back(std::move(times));
        return ToggleList{static_cast<std::uint32_t>(kept.size()), kept.data(), 0};
    }

    // A mesh with smooth tracks holding its place and no rotation.
    MeshNode& mesh(std::int32_t flags, Vec3 position) {
        // Gives the mesh a constant position track and an identity rotation track, so animating it
        // reproduces its place unless a test replaces a track; flags are passed through unchanged.
        MeshNode& node = meshes.emplace_back();
        node.kind = ModelNodeKind::kMesh;
        node.flags = flags;
        node.positionTrack = constant({position.x, position.y, position.z});
        node.rotationTrack = identityRotation();
        return node;
    }
    // The constant value track (7, 8, 9) is what CameraTargetMarkerAndEmitterRoutines expects to
    // see in the marker's value.
    MarkerNode& marker(Vec3 position) {
        MarkerNode& node = markers.emplace_back();
        node.kind = ModelNodeKind::kMarker;
        node.positionTrack = constant({position.x, position.y, position.z});
        node.valueTrack = constant({7.0f, 8.0f, 9.0f});
        return node;
    }
    // Prepends the child, so the most recently adopted child heads its parent's sibling list.
    static void adopt(ModelNode& parent, ModelNode& child) {
        child.parent = &parent;
        child.nextSibling = parent.firstChild;
        parent.firstChild = &child;
    }

    Arena arena;
    // Deques rather than vectors: adding an element never relocates the earlier ones that nodes
    // already point at.
    std::deque<std::vector<std::uint8_t>> trackBytes;
    std::deque<TrackRef> refs;
    std::deque<std::vector<std::uint32_t>> toggleTimes;
    std::deque<MeshNode> meshes;
    std::deque<MarkerNode> markers;
    // Empty until a test fills it with allocateTrackScratch; the routines receive it by reference
    // or as a copy.
    TrackScratch scratch;
};

TEST_F(NodeAnimationTest, MeshTracksRunWhileHiddenUnlessDeltaTracked) {
    MeshNode& smooth = mesh(0x3, {0, 0, 0});
    // A smooth track from (0, 0, 0) at 100 to (10, 20, 30) at 200, so at 150 x lies strictly
    // between 0 and 10.
    smooth.positionTrack =
        track(formats::smoothTrack({{100, {0.0f, 0.0f, 0.0f}}, {200, {10.0f, 20.0f, 30.0f}}}));
    // One toggle at 120: the mesh is hidden from then on, so it is hidden at 150.
    smooth.visibility = toggles({120});
    animateMesh(smooth, 150, scratch);
    EXPECT_EQ(smooth.hidden, 1u);
    EXPECT_GT(smooth.position.x, 0.0f);  // moved on although hidden
    EXPECT_LT(smooth.position.x, 10.0f);

    // Delta-tracked: hidden from 120 to 300, the tracks stand still and then catch up in one evaluation.
    MeshNode& stepped = mesh(kMeshDeltaTracked | 0x3, {0, 0, 0});
    // Starts at (0, 0, 0) at time 100, with keys (2, 4, 8) at 200 and (4, 8, 16) at 300; both keys
    // are still to be decoded.
    stepped.positionDeltaTrack =
        delta(formats::deltaTrack({0, 0, 0}, 100, {200, 300}, {{2, 4, 8}, {4, 8, 16}}), 3);
    // Toggles at 120 and 300: hidden from 120, shown again from 300.
    stepped.visibility = toggles({120, 300});
    animateMesh(stepped, 150, scratch);  // hidden: nothing moves
    expectVec(stepped.position, 0, 0, 0);
    EXPECT_EQ(stepped.positionDeltaTrack->keysLeft, 2);
    // The same track on a mesh that is never hidden, to show what the stepped mesh skipped: at
    // 110, a tenth of the way from 100 to 200, the position is 0.1 × (2, 4, 8).
    MeshNode& twin = mesh(kMeshDeltaTracked | 0x3, {0, 0, 0});
    twin.positionDeltaTrack =
        delta(formats::deltaTrack({0, 0, 0}, 100, {200, 300}, {{2, 4, 8}, {4, 8, 16}}), 3);
    animateMesh(twin, 110, scratch);
    expectVec(twin.position, 0.2f, 0.4f, 0.8f);
    // Still hidden at 250, so the key at 200 stays undecoded even though its time has passed.
    animateMesh(stepped, 250, scratch);
    EXPECT_EQ(stepped.positionDeltaTrack->keysLeft, 2);
    // At 310 both key times have passed, so both are decoded in this one call and the position
    // rests on the last key.
    animateMesh(stepped, 250 + 60, scratch);  // shown again at 300: both keys decoded now
    EXPECT_EQ(stepped.hidden, 0u);
    EXPECT_EQ(stepped.positionDeltaTrack->keysLeft, 0);
    expectVec(stepped.position, 4, 8, 16);
}

TEST_F(NodeAnimationTest, PerVertexTracksFillPositionsAndShading) {
    FillVertex vertices[2];
    // The mesh moves by a position delta track and fills each vertex's coordinates and shading
    // from six-component tracks, three components per vertex for two vertices.
    MeshNode& node = mesh(kMeshDeltaTracked | kMeshVertexTrack | 0x10 | 0x3, {0, 0, 0});
    node.vertices = vertices;
    node.vertexCount = 2;
    node.positionDeltaTrack = delta(formats::constantDeltaTrack({1, 2, 3}), 3);
    // One key at 100, so at time 100 vertex 0 takes (1, 2, 3) and vertex 1 takes (4, 5, 6).
    node.vertexTrack = delta(formats::deltaTrack({0, 0, 0, 0, 0, 0}, 0, {100}, {{1, 2, 3, 4, 5, 6}}), 6);
    node.shadeTrack = delta(formats::constantDeltaTrack({10, 20, 30, 40, 50, 60}), 6);
    ModelFile model{};
    model.pools[0] = NodePool{&node, sizeof(MeshNode), 1, 1};
    // The scratch is sized from the model's node pool; for this mesh it comes to six values, the
    // width of its per-vertex tracks.
    scratch = allocateTrackScratch(arena, model);
    EXPECT_EQ(scratch.count, 6u);

    animateMesh(node, 100, scratch);
    expectVec(node.position, 1, 2, 3);
    EXPECT_EQ(vertices[0].objX, 1.0f);
    EXPECT_EQ(vertices[0].objZ, 3.0f);
    EXPECT_EQ(vertices[1].objY, 5.0f);
    EXPECT_EQ(vertices[0].shade0, 10.0f);
    EXPECT_EQ(vertices[0].shade2, 30.0f);
    EXPECT_EQ(vertices[1].shade1, 50.0f);

    // A scratch too small for the mesh leaves its vertices alone rather than write past it.
    vertices[1].objY = -1.0f;
    // Five values, one short of the six this mesh needs, so the vertex track must not be written;
    // objY keeps the -1 set just above.
    animateMesh(node, 100, TrackScratch{scratch.values, 5});
    EXPECT_EQ(vertices[1].objY, -1.0f);
}

TEST_F(NodeAnimationTest, CameraTargetMarkerAndEmitterRoutines) {
    CameraNode camera{};
    camera.kind = ModelNodeKind::kCamera;
    camera.positionTrack = constant({1, 2, 3});
    camera.fovTrack = constant({0.5f});
    camera.rollTrack = constant({0.25f});
    // Every track here is constant, so time 40 only checks that each track lands in its field.
    animateCamera(camera, 40);
    expectVec(camera.position, 1, 2, 3);
    EXPECT_EQ(camera.fov, 0.5f);
    EXPECT_EQ(camera.roll, 0.25f);

    TargetNode target{};
    target.positionTrack = constant({4, 5, 6});
    animateTarget(target, 40);
    expectVec(target.position, 4, 5, 6);

    MarkerNode& m = marker({1, 1, 1});
    // Toggles at 10, 20 and 30: hidden, shown, then hidden again; at 25 two toggles have passed,
    // so the marker is shown.
    m.visibility = toggles({10, 20, 30});
    animateMarker(m, 25);
    expectVec(m.value, 7, 8, 9);
    EXPECT_EQ(m.hidden, 0u);
    animateMarker(m, 30);
    EXPECT_EQ(m.hidden, 1u);

    EmitterNode emitter{};
    emitter.visibility = toggles({10});
    // A toggle takes effect at its own time: shown at 9, hidden at 10.
    animateEmitter(emitter, 9);
    EXPECT_EQ(emitter.hidden, 0u);
    animateEmitter(emitter, 10);
    EXPECT_EQ(emitter.hidden, 1u);
}

TEST_F(NodeAnimationTest, UpdateTreeComposesWorldFramesParentsFirst) {
    // A marker turned a quarter about z at (10, 0, 0): its children see x become y.
    MarkerNode& top = marker({10, 0, 0});
    top.rotation = kQuarterTurnAboutZ;
    // Flags 0x3 take both the parent's rotation and its position: (1, 0, 0) turned to (0, 1, 0),
    // plus (10, 0, 0), gives (10, 1, 0).
    MeshNode& turning = mesh(0x3, {1, 0, 0});             // inherits the rotation
    // With 0x2 the position is still turned and offset, giving (10, 1, 0), but the rotation stays
    // identity.
    MeshNode& upright = mesh(0x2, {1, 0, 0});             // position only
    MeshNode& free = mesh(kMeshDeltaTracked, {0, 0, 0});  // its own frame entirely
    free.positionDeltaTrack = delta(formats::constantDeltaTrack({5, 6, 7}), 3);
    const Mat3 doubled = {{{2, 0, 0}, {0, 2, 0}, {0, 0, 2}}};
    free.rotation = doubled;
    // The parent turns (0, 2, 0) to (-2, 0, 0), and adding (10, 0, 0) gives (8, 0, 0); its own
    // rotation is left as set.
    MarkerNode& child = marker({0, 2, 0});  // non-mesh: position only
    child.rotation = kQuarterTurnAboutZ;
    // Under turning, whose world frame is the quarter turn at (10, 1, 0), the point (0, 0, 1) is
    // unchanged by the turn and lands at (10, 1, 1).
    MeshNode& grandchild = mesh(0x3, {0, 0, 1});
    adopt(top, turning);
    adopt(top, upright);
    adopt(top, free);
    adopt(top, child);
    adopt(turning, grandchild);

    updateTree(&top, 0, scratch);
    expectVec(top.position, 10, 0, 0);
    expectVec(turning.position, 10, 1, 0);
    expectMat(turning.rotation, kQuarterTurnAboutZ);
    expectVec(upright.position, 10, 1, 0);
    expectMat(upright.rotation, Mat3{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}});
    expectVec(free.position, 5, 6, 7);
    expectMat(free.rotation, doubled);
    expectVec(child.position, 8, 0, 0);
    expectMat(child.rotation, kQuarterTurnAboutZ);  // untouched, not composed
    // The grandchild composes with its parent's world frame, computed first.
    expectVec(grandchild.position, 10, 1, 1);
    expectMat(grandchild.rotation, kQuarterTurnAboutZ);

    // A field no track rewrites is carried into the parent's frame again every frame.
    EmitterNode emitter{};
    emitter.kind = ModelNodeKind::kEmitter;
    adopt(top, emitter);
    updateTree(&top, 0, scratch);
    updateTree(&top, 0, scratch);
    expectVec(emitter.position, 10, 10, 0);
}

TEST_F(NodeAnimationTest, ViewLooksAlongTheTargetWithTheFieldOfViewAndRoll) {
    TargetNode target{};
    // The target lies straight along +y from the camera, which stays at the origin.
    target.position = Vec3{0, 10, 0};
    CameraNode camera{};
    camera.target = &target;
    camera.fov = 0.7853982f;
    ViewRecord view;
    view.setViewport(640, 480, 0, 0, 640, 480);
    buildView(camera, view);
    // t is the cotangent of the field of view, computed in double from the same float constants
    // the code is expected to use, so the comparisons below can be exact.
    const double t = std::tan(static_cast<double>(1.5707963f) - static_cast<double>(0.7853982f));
    const float ta = static_cast<float>(t * static_cast<double>(1.33333325f));
    EXPECT_NEAR(t, 1.0, 1e-6);
    expectVec(view.rotation[0], static_cast<float>(t), 0, 0);
    // The up row is t scaled by the test's aspect constant and points along -z, because the second
    // row is scaled by ta and negated.
    expectVec(view.rotation[1], 0, 0, -ta);
    expectVec(view.rotation[2], 0, 1, 0);
    expectVec(view.translation, 0, 0, 0);
    EXPECT_EQ(view.viewWidth, 640);

    // Rolled a quarter turn, the right row points along the unscaled up axis (z here).
    camera.roll = 1.5707963f;
    camera.position = Vec3{0, 0, 0};
    buildView(camera, view);
    EXPECT_NEAR(view.rotation[0].x, 0.0f, 1e-6f);
    EXPECT_NEAR(view.rotation[0].z, static_cast<float>(t), 1e-6f);
    EXPECT_NEAR(view.rotation[1].x, ta, 1e-6f);

    // The right axis stays horizontal whatever the height of the camera.
    camera.roll = 0.0f;
    // The target is above and beside the camera, so the forward row tilts while the right row must
    // keep a zero z.
    camera.position = Vec3{3, -2, 5};
    buildView(camera, view);
    EXPECT_EQ(view.rotation[0].z, 0.0f);
    expectVec(view.translation, 3, -2, 5);
    const Vec3& f = view.rotation[2];
    EXPECT_NEAR(f.x * f.x + f.y * f.y + f.z * f.z, 1.0f, 1e-6f);
}

TEST_F(NodeAnimationTest, GlobalLightFeedsTheRampUntilFrozen) {
    GlobalLight light{};
    // The colour track goes from (0.5, 0.25, 1) at 0 to (1, 1, 1) at 1000; the frozen list turns
    // frozen on at 500.
    light.colourTrack = track(formats::smoothTrack({{0, {0.5f, 0.25f, 1.0f}}, {1000, {1.0f, 1.0f, 1.0f}}}));
    light.intensityTrack = constant({2.0f});
    light.frozenList = toggles({500});
    auto tables = std::make_unique<ShadingTables>();
    LightRamp& ramp = tables->lightRamp;

    updateGlobalLight(light, 0);
    EXPECT_EQ(light.frozen, 0u);
    EXPECT_NEAR(light.colour.y, 0.25f, 1e-6f);
    EXPECT_EQ(light.intensity, 2.0f);
    refreshLightRamp(light, ramp);
    LightRamp expected;
    // The ramp that refreshLightRamp wrote must equal one built directly from the light's colour
    // and intensity.
    buildGlobalLightRamp(expected, light.colour, 2.0f);
    EXPECT_EQ(ramp.entries, expected.entries);
    const LightRamp before = ramp;

    // At 600 the light is frozen, but its colour track still moves on; only the ramp refresh
    // stops.
    updateGlobalLight(light, 600);
    EXPECT_EQ(light.frozen, 1u);
    EXPECT_NE(light.colour.x, 0.5f);
    refreshLightRamp(light, ramp);
    EXPECT_EQ(ramp.entries, before.entries);
}

class DrawPassTest : public NodeAnimationTest {
  protected:
    void SetUp() override {
        // The base SetUp runs first because initRenderContext takes its lists from the arena that
        // SetUp reserves.
        NodeAnimationTest::SetUp();
        tables = std::make_unique<ShadingTables>();
        initRenderContext(context, arena, *tables);
        context.setClipBounds(0, 0, 64, 48, 64, 48);
        cameraView.setViewport(64, 48, 0, 0, 64, 48);
        // The camera sits at z -10, so meshes near the origin lie in front of it.
        cameraView.translation = Vec3{0, 0, -10};
        objectView = cameraView;
        clearLists(context);
        targets = DrawPassTargets{&context, &cameraView, &objectView, &burst};
    }
    // A mesh of one triangle.
    MeshNode& drawable() {
        // The triangle and the pointer the mesh's polygonList refers to live in fixture deques, so
        // they outlive this call.
        MeshNode& node = mesh(0x3, {0, 0, 0});
        FillTriangle& t = ownTriangles.emplace_back();
        node.polygons = &t;
        node.polygonList = &ownPointers.emplace_back(&t);
        node.polygonCount = 1;
        return node;
    }

    std::unique_ptr<ShadingTables> tables;
    RenderContext context;
    ViewRecord cameraView;
    ViewRecord objectView;
    ParticleBurst burst;
    DrawPassTargets targets;
    std::deque<FillTriangle> ownTriangles;
    std::deque<FillTriangle*> ownPointers;
};

TEST_F(DrawPassTest, HiddenNodesAreSkippedButTheirChildrenDrawn) {
    MarkerNode& top = marker({0, 0, 0});
    MeshNode& hiddenMesh = drawable();
    MeshNode& shownChild = drawable();
    MeshNode& shownSibling = drawable();
    hiddenMesh.hidden = 1;
    adopt(top, hiddenMesh);
    adopt(hiddenMesh, shownChild);
    // The sibling hangs off top rather than being adopted, so drawPass must follow nextSibling
    // from the root.
    top.nextSibling = &shownSibling;
    shownSibling.position = Vec3{0, 0, 5};
    drawPass(&top, 0, targets);
    // Two entries: the hidden mesh queues nothing, yet its child is still visited, and the sibling
    // follows in tree order.
    ASSERT_EQ(context.frameCount, 2);
    EXPECT_EQ(context.frameList[0], shownChild.polygons);
    EXPECT_EQ(context.frameList[1], shownSibling.polygons);
    // The last mesh drawn left its own view behind.
    EXPECT_EQ(objectView.translation.z, 15.0f);
    EXPECT_EQ(burst.active, 0);
}

// Enough meshes and vertices that the pass waits for room more than once and shares the projections
// between two workers, cutting meshes in two: every vertex as its mesh's own view projects it, the
// triangles in tree order.
TEST_F(DrawPassTest, ManyMeshesOnTwoWorkersProjectAndQueueAsOneByOne) {
    // Twice the pending capacity plus seven, so the queue fills twice and a partial batch is left
    // for the end.
    constexpr int kMeshes = PendingMeshes::kCapacity * 2 + 7;
    // 37 is odd, so a split of the vertices between the two workers can fall inside a mesh.
    constexpr int kVerticesEach = 37;
    std::deque<FillVertex> vertices;
    std::deque<std::vector<FillVertex*>> vertexLists;
    MeshNode* previous = nullptr;
    ModelNode* top = nullptr;
    for (int m = 0; m < kMeshes; ++m) {
        MeshNode& node = drawable();
        // Positions differ from mesh to mesh, so a vertex projected with the wrong mesh's view
        // would not match.
        node.position = Vec3{0.1f * static_cast<float>(m % 5), -0.2f * static_cast<float>(m % 3), 0.5f * m};
        std::vector<FillVertex*>& list = vertexLists.emplace_back();
        for (int v = 0; v < kVerticesEach; ++v) {
            list.push_back(&vertices.emplace_back());
        }
        node.vertexList = list.data();
        node.vertexCount = kVerticesEach;
        for (int v = 0; v < kVerticesEach; ++v) {
            FillVertex& vertex = *node.vertexList[v];
            vertex.objX = static_cast<float>(v % 7) - 3.0f;
            vertex.objY = static_cast<float>(v % 5) * 0.75f;
            vertex.objZ = static_cast<float>(v) * 0.25f - 2.0f;
        }
        if (previous == nullptr) {
            top = &node;
        } else {
            previous->nextSibling = &node;
        }
        previous = &node;
    }
    RowWorkers two(2);
    context.workers = &two;
    drawPass(top, 0, targets);
    // Cleared before two goes out of scope, so the fixture's context keeps no pointer to it.
    context.workers = nullptr;

    ASSERT_EQ(context.frameCount, kMeshes);
    ViewRecord view = cameraView;
    const MeshNode* mesh = static_cast<const MeshNode*>(top);
    for (int m = 0; m < kMeshes; ++m, mesh = static_cast<const MeshNode*>(mesh->nextSibling)) {
        EXPECT_EQ(context.frameList[m], mesh->polygons);
        // The view is rebuilt for each mesh from the camera view, as drawPass builds its object
        // view.
        buildObjectView(cameraView, *mesh, view);
        for (int v = 0; v < kVerticesEach; ++v) {
            // Copies the vertex as drawPass left it and projects the copy again alone; since its
            // object coordinates are unchanged, every byte must match whichever worker computed
            // it.
            FillVertex expected = *mesh->vertexList[v];
            FillVertex* list[1] = {&expected};
            ProjectVertices(view, list, 1);
            const FillVertex& got = *mesh->vertexList[v];
            ASSERT_TRUE(std::memcmp(&expected, &got, sizeof expected) == 0)
                << "mesh " << m << " vertex " << v;
        }
    }
    // The object view is left holding the view of the last mesh in the chain.
    EXPECT_EQ(objectView.translation.z, view.translation.z);
}

TEST_F(DrawPassTest, AVisibleEmitterArmsTheBurstUnlessDisabled) {
    EmitterNode emitter{};
    emitter.kind = ModelNodeKind::kEmitter;
    emitter.origin = Vec3{1, 2, 3};
    emitter.burstStart = 1000;
    // A disabled emitter does not arm the burst even while visible.
    emitter.disabled = 1;
    drawPass(&emitter, 1500, targets);
    EXPECT_EQ(burst.active, 0);

    emitter.disabled = 0;
    emitter.hidden = 1;
    drawPass(&emitter, 1500, targets);
    EXPECT_EQ(burst.active, 0);

    emitter.hidden = 0;
    drawPass(&emitter, 1500, targets);
    EXPECT_EQ(burst.active, 1);
    // The burst time is the draw time less burstStart: 1500 - 1000 = 500.
    EXPECT_EQ(burst.burstTime, 500);
    // The camera translation (0, 0, -10) less the origin (1, 2, 3) gives (-1, -2, -13).
    expectVec(burst.view.translation, -1, -2, -13);
    EXPECT_EQ(burst.view.viewWidth, 64);
    expectVec(burst.view.rotation[2], 0, 0, 1);
}

}  // namespace
}  // namespace veldrin::mainpart
