// The generated main-part members load at every resolution and use what the engine offers: all six
// fillers, depth bias, delta-tracked, vertex-animated and shaded meshes, markers as parents, the burst.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "main_harness.h"
#include "mainpart/main_loader.h"
#include "mainpart/main_runner.h"
#include "mainpart/node_animation.h"
#include "mainpart/texel_pair_setup.h"
#include "tools/content/mainpart_member.h"
#include "tools/content/twodfx_member.h"

namespace veldrin::mainpart {
namespace {

using namespace test;

TEST(MainContent, GeneratedMembersLoadAndUseEveryFeature) {
    const std::vector<std::uint8_t> effects = tools::makeTwoDfxMember();
    const std::vector<std::uint8_t> model = tools::makeMainPartMember();
    EXPECT_EQ(effects, tools::makeTwoDfxMember()) << "deterministic";
    for (auto [width, height] : {std::pair{320, 240}, std::pair{800, 600}}) {
        MainHarness harness(width, height);
        harness.stream.members[kEffectsMember] = effects;
        harness.stream.members[kModelMember] = model;
        ShowContext context = harness.context();
        MainPartState* state = loadMainPart(context);
        EXPECT_EQ(harness.stream.position(), model.size());
        EXPECT_EQ(state->records.particleBurst.count,
                  static_cast<std::int32_t>(tools::sigilTargets().size()));

        std::set<std::int32_t> fillers;
        std::set<std::int32_t> flags;
        std::int32_t triangles = 0;
        const NodePool& meshes = state->model->pool(ModelNodeKind::kMesh);
        for (std::int32_t m = 0; m < meshes.count; ++m) {
            const MeshNode* mesh = meshes.record<MeshNode>(m);
            flags.insert(mesh->flags);
            triangles += mesh->polygonCount;
            for (std::int32_t t = 0; t < mesh->polygonCount; ++t) {
                fillers.insert(mesh->polygons[t].type);
                // The flame stays inside the quarter of the dynamic page it is drawn into.
                if (mesh->polygons[t].texture == state->model->dynamicPage) {
                    for (const FillCorner* corner : mesh->polygons[t].corners) {
                        EXPECT_LT(corner->u, 128.0f * 65536.0f);
                        EXPECT_LT(corner->v, 128.0f * 65536.0f);
                    }
                }
            }
        }
        EXPECT_EQ(fillers.size(), 6u);
        EXPECT_LT(triangles, 8000) << "well inside a frame's lists";
        auto hasFlag = [&](std::int32_t bits) {
            return std::any_of(flags.begin(), flags.end(),
                               [&](std::int32_t f) { return (f & bits) == bits; });
        };
        EXPECT_TRUE(hasFlag(kMeshDepthBias));
        EXPECT_TRUE(hasFlag(kMeshDeltaTracked));
        EXPECT_TRUE(hasFlag(kMeshDeltaTracked | kMeshVertexTrack));
        EXPECT_TRUE(hasFlag(0x10));
        EXPECT_GE(state->model->pool(ModelNodeKind::kMarker).count, 1);
        EXPECT_EQ(state->model->pool(ModelNodeKind::kEmitter).record<EmitterNode>(0)->burstStart, 140000);
        EXPECT_GE(state->model->light->frozenList.count, 2u);
    }
}

// The filtered triangles of the generated hall read texel pairs, each page's built once, except those of the
// flame, whose page is redrawn every frame; no other triangle carries pairs.
TEST(MainContent, FilteredTrianglesReadTexelPairsExceptTheFlame) {
    MainHarness harness(320, 240);
    harness.stream.members[kEffectsMember] = tools::makeTwoDfxMember();
    harness.stream.members[kModelMember] = tools::makeMainPartMember();
    ShowContext context = harness.context();
    MainPartState* state = loadMainPart(context);
    TexelPairPages pages;
    attachTexelPairs(*state->model, pages);

    std::int32_t withPairs = 0;
    std::int32_t flameFiltered = 0;
    const NodePool& meshes = state->model->pool(ModelNodeKind::kMesh);
    for (std::int32_t m = 0; m < meshes.filled; ++m) {
        const MeshNode* mesh = meshes.record<MeshNode>(m);
        for (std::int32_t t = 0; t < mesh->polygonCount; ++t) {
            const FillTriangle& triangle = mesh->polygons[t];
            const bool filtered = triangle.type == static_cast<std::int32_t>(FillerType::Filtered) ||
                                  triangle.type == static_cast<std::int32_t>(FillerType::FilteredHalf);
            if (!filtered || triangle.texture == state->model->dynamicPage) {
                EXPECT_EQ(triangle.texelPairs, nullptr);
                flameFiltered += filtered ? 1 : 0;
                continue;
            }
            ASSERT_NE(triangle.texelPairs, nullptr);
            EXPECT_EQ(triangle.texelPairs, pages.pairsFor(triangle.texture));
            withPairs += 1;
        }
    }
    EXPECT_GT(withPairs, 0);
    EXPECT_GT(flameFiltered, 0);
}

// Along the whole part the camera keeps clear of the columns (it never flies through one), frames the
// brazier while the flame burns, and frames the sigil, near enough for its sparks to show, while the burst
// swirls and once it has settled.
TEST(MainContent, TheCameraClearsTheColumnsAndFramesTheFlameAndTheSigil) {
    MainHarness harness(320, 240);
    harness.stream.members[kEffectsMember] = tools::makeTwoDfxMember();
    harness.stream.members[kModelMember] = tools::makeMainPartMember();
    ShowContext context = harness.context();
    const MainPartState* state = loadMainPart(context);
    ModelFile& model = *state->model;
    const TrackScratch scratch = allocateTrackScratch(harness.arena, model);
    const tools::HallLayout hall = tools::hallLayout();
    const std::int32_t burstStart = model.pool(ModelNodeKind::kEmitter).record<EmitterNode>(0)->burstStart;
    // The sigil's outermost points in the world: particle space scaled by 3.5, its y turned into depth.
    std::vector<std::array<double, 3>> sigil;
    for (const std::array<float, 3>& target : tools::sigilTargets()) {
        sigil.push_back({hall.emitter[0] + 3.5 * target[0], hall.emitter[1] + 3.5 * target[2],
                         hall.emitter[2] - 3.5 * target[1]});
    }
    ViewRecord view;
    // Where a point lands: x and y from -1 to 1 across the frame, and its depth.
    auto project = [&](const std::array<double, 3>& p) {
        const double d[3] = {p[0] - view.translation.x, p[1] - view.translation.y, p[2] - view.translation.z};
        auto row = [&](const tracks::Vec3& r) { return r.x * d[0] + r.y * d[1] + r.z * d[2]; };
        const double depth = row(view.rotation[2]);
        return std::array<double, 3>{row(view.rotation[0]) / depth, row(view.rotation[1]) / depth, depth};
    };
    auto framed = [&](const std::array<double, 3>& p, double margin) {
        const std::array<double, 3> at = project(p);
        return at[2] > 1.0 && std::abs(at[0]) < margin && std::abs(at[1]) < margin;
    };
    for (std::int32_t t = 0; t < kMainPartEndMs; t += 50) {
        updateTree(model.root, t, scratch);
        const CameraNode& camera = *model.firstCamera();
        for (const std::array<double, 2>& column : hall.columns) {
            const double distance = std::hypot(camera.position.x - column[0], camera.position.y - column[1]);
            ASSERT_GT(distance, hall.columnRadius + 1.0) << "at " << t;
        }
        buildView(camera, view);
        if (kFlameWindow.contains(t)) {
            ASSERT_TRUE(framed(hall.flame, 0.6)) << "the flame at " << t;
        }
        const std::int32_t sinceBurst = t - burstStart;
        if (sinceBurst >= 0 && sinceBurst < 40000) {
            ASSERT_TRUE(framed(hall.emitter, 0.5)) << "the emitter at " << t;
        }
        if (sinceBurst >= 12000 && sinceBurst < 35000) {
            for (const std::array<double, 3>& p : sigil) {
                ASSERT_TRUE(framed(p, 0.95)) << "the sigil at " << t;
            }
            EXPECT_LT(project(hall.emitter)[2], 3.5) << "near enough for the sparks to show at " << t;
        }
    }
}

}  // namespace
}  // namespace veldrin::mainpart
