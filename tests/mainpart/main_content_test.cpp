// The generated main-part members load at every resolution and use what the engine offers: all six
// fillers, depth bias, delta-tracked, vertex-animated and shaded meshes, markers as parents, the burst.
#include <gtest/gtest.h>

#include <set>

#include "main_harness.h"
#include "mainpart/main_loader.h"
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

}  // namespace
}  // namespace veldrin::mainpart
