// Reading "mainpart.mv2" from files built here: pages, bump slopes, materials, the node tree's order and
// pools, mesh records, and every kind of data the part refuses as corrupt.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "fillers/page_layout.h"
#include "main_harness.h"
#include "mainpart/model_reader.h"

namespace veldrin::mainpart {
namespace {

using namespace test;

class ModelFileTest : public ::testing::Test {
  protected:
    ModelFile* read(const std::vector<std::uint8_t>& bytes) {
        harness.stream.members[kModelMember] = bytes;
        ModelFile* model = readModelFile(harness.stream, harness.arena);
        // Requiring the stream to end exactly at the last byte makes a reader that stops early, or
        // skips trailing data, fail the test even when the model it returns looks right.
        EXPECT_EQ(harness.stream.position(), bytes.size()) << "not read to its end";
        return model;
    }
    // Runs the reader inside fatalMessageOf and returns the fatal message it raised, so each
    // corrupt-data case can compare the exact text.
    std::string failure(const std::vector<std::uint8_t>& bytes) {
        harness.stream.members[kModelMember] = bytes;
        return fatalMessageOf([&] { readModelFile(harness.stream, harness.arena); });
    }
    MainHarness harness;
};

// Reference for one bump entry: the low byte is clamp(right − here + 128) and the high byte is
// clamp(below − here + 128), with neighbours wrapping modulo 256 across the row and the column.
// For example, here 250 and right 10 gives −112, which clamps to 0; here 10 and right 250 gives
// 368, which clamps to 255; a flat map gives 128 | 128 << 8 = 0x8080.
std::uint16_t expectedSlope(const std::vector<std::uint8_t>& h, int x, int y) {
    const int here = h[y * 256 + x];
    const int right = std::clamp(h[y * 256 + (x + 1) % 256] - here + 128, 0, 255);
    const int below = std::clamp(h[((y + 1) % 256) * 256 + x] - here + 128, 0, 255);
    return static_cast<std::uint16_t>(right | (below << 8));
}

TEST_F(ModelFileTest, PagesAndMaterialsResolveToAlignedBlocks) {
    formats::ModelFileData file = minimalModel();
    formats::Palette second = greyPalette();
    std::reverse(second.begin(), second.end());
    // Indices change along each row and from row to row, so a transposed or shifted page layout
    // would show up. For example, i = 256 gives 1792 + 1 = 1793, which wraps to 1 as a byte.
    std::vector<std::uint8_t> indices(65536);
    for (std::size_t i = 0; i < indices.size(); ++i) {
        indices[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
    }
    // The minimal model brings one page, so this reversed grey palette makes page 1 and the count
    // two.
    file.pages.push_back({second, indices});
    // Steep heights so that slopes clamp at both ends, and the wrap at 255 matters.
    std::vector<std::uint8_t> heights(65536);
    for (int i = 0; i < 65536; ++i) {
        // The column term steps by 37 and the row term grows quadratically, so neighbouring
        // heights differ widely in both directions and the byte cast wraps them.
        heights[i] = static_cast<std::uint8_t>((i % 256) * 37 + (i / 256) * (i / 256) * 3);
    }
    // Bump page 0 is flat at 90 and page 1 is the steep map; each page holds 256 × 256 heights.
    file.bumpHeights = {std::vector<std::uint8_t>(65536, 90), heights};
    // Each material is {kind, texture page, bump page}, with −1 meaning no bump page; the third
    // material's 99s are out of range but are never checked because its kind is not 0.
    file.materials = {{0, 1, 1}, {0, 0, -1}, {3, 99, 99}, {0, 0, 0}};
    ModelFile* model = read(formats::writeModelFile(file));

    ASSERT_EQ(model->texturePageCount, 2);
    // Both blocks start on a boundary of their own page size.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(model->textureBlock) % kTexturePageBytes, 0u);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(model->bumpBlock) % kBumpPageBytes, 0u);
    // Pages lie back to back in the texture block, so page 1 starts one page's texels in.
    const std::uint32_t* page1 = model->textureBlock + kTexturePageTexels;
    // Stored in the pages' tiles: texel i of the file's rows sits at its row and column's offset.
    for (int i : {0, 1, 255, 256, 40000, 65535}) {
        // Each palette entry is three bytes, and the texel is expected as 0x00RRGGBB.
        const std::uint8_t* rgb = &second[3 * indices[i]];
        EXPECT_EQ(page1[pageOffset(i / 256, i % 256)], (std::uint32_t{rgb[0]} << 16) | (rgb[1] << 8) | rgb[2])
            << "texel " << i;
    }
    // The dynamic page follows the file's pages and starts black.
    EXPECT_EQ(model->dynamicPage, model->textureBlock + 2 * kTexturePageTexels);
    EXPECT_TRUE(std::all_of(model->dynamicPage, model->dynamicPage + kTexturePageTexels,
                            [](std::uint32_t texel) { return texel == 0; }));

    // A flat height map gives 128, 128 everywhere; the steep one follows the slope formula.
    EXPECT_TRUE(std::all_of(model->bumpBlock, model->bumpBlock + 65536,
                            [](std::uint16_t entry) { return entry == 0x8080; }));
    // Bump pages also lie back to back, 65536 entries each, so the steep page is the second.
    const std::uint16_t* slopes = model->bumpBlock + 65536;
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            // ASSERT stops at the first wrong entry instead of reporting up to 65536 failures.
            ASSERT_EQ(slopes[pageOffset(y, x)], expectedSlope(heights, x, y)) << "at " << x << ", " << y;
        }
    }

    // Material 0 names texture page 1 and bump page 1; material 1 names page 0 and no bump;
    // material 3 names bump page 0.
    ASSERT_EQ(model->materialCount, 4);
    EXPECT_EQ(model->materials[0].texture, page1);
    EXPECT_EQ(model->materials[0].bumpMap, slopes);
    EXPECT_EQ(model->materials[1].texture, model->textureBlock);
    EXPECT_EQ(model->materials[1].bumpMap, nullptr);
    // Any kind but 0 is the flame, whatever its indices say.
    EXPECT_EQ(model->materials[2].texture, model->dynamicPage);
    EXPECT_EQ(model->materials[2].bumpMap, nullptr);
    EXPECT_EQ(model->materials[3].bumpMap, model->bumpBlock);
}

// Even with no file pages the block holds the dynamic page, at its very start, and a kind 1
// material is sent to it.
TEST_F(ModelFileTest, AFileWithoutPagesStillHasTheDynamicPage) {
    formats::ModelFileData file = minimalModel();
    file.pages.clear();
    file.materials = {{1, 0, 0}};
    ModelFile* model = read(formats::writeModelFile(file));
    EXPECT_EQ(model->texturePageCount, 0);
    // With zero file pages the dynamic page's offset of count × page texels is zero.
    EXPECT_EQ(model->dynamicPage, model->textureBlock);
    EXPECT_EQ(model->materials[0].texture, model->dynamicPage);
}

// The minimal roots are, in file order, a target, a camera and a mesh; the reader links top-level
// nodes in reverse, while each kind's pool keeps file order.
TEST_F(ModelFileTest, TreeComesBackInReverseOrderWithNodesPooledInFileOrder) {
    formats::ModelFileData file = minimalModel();
    // Top level after the minimal three: a marker holding an emitter, then a second target.
    formats::ModelNodeData marker =
        formats::markerNode(formats::constantTrack({1, 2, 3}), formats::constantTrack({0, 0, 0}), {500});
    // The emitter is given visibility times 1000, 4000 and 9000 ms; the checks below expect it to
    // start visible (hidden 0) with its burst at 4000.
    marker.children.push_back(formats::emitterNode(0, {0.5f, 0.25f, 2.0f}, {1000, 4000, 9000}));
    file.roots.push_back(marker);
    file.roots.push_back(formats::targetNode(formats::constantTrack({9, 9, 9})));
    // The camera now looks at the second target, counted across the whole file.
    file.roots[1] = formats::cameraNode(1, formats::constantTrack({0, 0, 0}), formats::constantTrack({0.7f}),
                                        formats::constantTrack({0.0f}));
    ModelFile* model = read(formats::writeModelFile(file));

    std::vector<ModelNodeKind> roots;
    // Every top-level node must have a null parent.
    for (ModelNode* node = model->root; node != nullptr; node = node->nextSibling) {
        roots.push_back(node->kind);
        EXPECT_EQ(node->parent, nullptr);
    }
    EXPECT_EQ(roots, (std::vector<ModelNodeKind>{ModelNodeKind::kTarget, ModelNodeKind::kMarker,
                                                 ModelNodeKind::kMesh, ModelNodeKind::kCamera,
                                                 ModelNodeKind::kTarget}));
    const NodePool& targets = model->pool(ModelNodeKind::kTarget);
    EXPECT_EQ(targets.count, 2);
    // The last sibling is the first node read, which is the first target in the file and so pool
    // record 0.
    ModelNode* firstRead = model->root;
    while (firstRead->nextSibling != nullptr) {
        firstRead = firstRead->nextSibling;
    }
    EXPECT_EQ(firstRead, targets.record<TargetNode>(0));
    // The root is the last node read, which is the second target and pool record 1, the camera's
    // target.
    EXPECT_EQ(model->root, targets.record<TargetNode>(1));
    EXPECT_EQ(model->firstCamera()->target, targets.record<TargetNode>(1));

    // In the reversed list the marker comes right after the final target.
    auto* markerNode = static_cast<MarkerNode*>(model->root->nextSibling);
    auto* emitter = static_cast<EmitterNode*>(markerNode->firstChild);
    ASSERT_EQ(emitter->kind, ModelNodeKind::kEmitter);
    EXPECT_EQ(emitter->parent, markerNode);
    EXPECT_EQ(emitter->origin.z, 2.0f);
    EXPECT_EQ(emitter->burstStart, 4000) << "the time it is shown again";
    EXPECT_EQ(emitter->visibility.count, 3u);
    EXPECT_EQ(emitter->hidden, 0u);
    EXPECT_EQ(markerNode->visibility.times[0], 500u);
    EXPECT_EQ(markerNode->flags, 0);
}

TEST_F(ModelFileTest, MeshRecordsHoldTheirTrianglesCornersAndTracks) {
    formats::ModelFileData file = minimalModel();
    // One flat bump page of zeros, and a second material {0, 0, 0} using texture page 0 and bump
    // page 0.
    file.bumpHeights = {std::vector<std::uint8_t>(65536, 0)};
    file.materials.push_back({0, 0, 0});
    formats::ModelMesh mesh;
    mesh.flags = 0x40 - 3;  // stored 0x40: depth bias
    mesh.vertexCount = 4;
    mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    // The capacity reserves five triangle slots while the two groups define only three triangles.
    mesh.triangleCapacity = 5;
    const formats::ModelTriangle a = {formats::ModelCorner{0, 1, 2}, formats::ModelCorner{1, 3, 4},
                                      formats::ModelCorner{2, 5, 6}};
    const formats::ModelTriangle b = {formats::ModelCorner{3, 7, 8}, formats::ModelCorner{2, 9, 10},
                                      formats::ModelCorner{1, 11, 12}};
    // Groups are {material, filler type, triangles}: triangle a uses material 0 with filler 2,
    // then b and a use material 1 with filler 5.
    mesh.groups = {{0, 2, {a}}, {1, 5, {b, a}}};
    mesh.positionTrack = formats::constantTrack({0, 5, 0});
    mesh.rotationTrack = tools::constantRotation(tools::kNoRotation);
    mesh.visibility = {100, 200};
    file.roots.push_back(formats::meshNode(mesh));
    ModelFile* model = read(formats::writeModelFile(file));

    // Record 0 of the mesh pool is the minimal model's mesh, so the one added here is record 1.
    auto* node = model->pool(ModelNodeKind::kMesh).record<MeshNode>(1);
    EXPECT_EQ(node->flags, 0x40);
    EXPECT_EQ(node->vertexCount, 4);
    EXPECT_EQ(node->vertices[3].objX, 1.0f);
    // vertexList entries point into the node's own vertex array.
    EXPECT_EQ(node->vertexList[2], &node->vertices[2]);
    EXPECT_EQ(node->polygonCount, 3) << "three defined of a capacity of five";
    // Corners are sized by the capacity, not by the triangles defined: 5 × 3 = 15.
    EXPECT_EQ(node->cornerCount, 15);
    // polygonList covers all five slots, including the two left undefined.
    EXPECT_EQ(node->polygonList[4], &node->polygons[4]);
    // polygons[1] is b, the first triangle of the second group.
    const FillTriangle& second = node->polygons[1];
    EXPECT_EQ(second.type, 5);
    EXPECT_EQ(second.texture, model->textureBlock);
    EXPECT_EQ(second.bumpMap, model->bumpBlock);
    // Corners are stored three per triangle in order, so b's first corner is corners[3].
    EXPECT_EQ(second.corners[0], &node->corners[3]);
    EXPECT_EQ(second.corners[0]->vertex, &node->vertices[3]);
    // Each corner is {vertex, u, v}, so b's third corner {1, 11, 12} carries u 11 and v 12.
    EXPECT_EQ(second.corners[2]->u, 11.0f);
    EXPECT_EQ(second.corners[2]->v, 12.0f);
    // Material 0 comes from the minimal model, which has no bump page.
    EXPECT_EQ(node->polygons[0].bumpMap, nullptr);
    EXPECT_EQ(node->polygons[0].type, 2);
    for (int t = 0; t < 3; ++t) {
        // Stored flag 0x40 gives each defined triangle a depth bias of 20.
        EXPECT_EQ(node->polygons[t].depthBias, 20.0f);
        EXPECT_EQ(node->polygons[t].flags, 0u);
    }
    EXPECT_NE(node->positionTrack, nullptr);
    EXPECT_NE(node->rotationTrack, nullptr);
    // Stored flags without 4 read no position delta track.
    EXPECT_EQ(node->positionDeltaTrack, nullptr);
    EXPECT_EQ(node->visibility.count, 2u);
    // The minimal mesh has no depth bias.
    EXPECT_EQ(model->pool(ModelNodeKind::kMesh).record<MeshNode>(0)->polygons[0].depthBias, 0.0f);
}

// File flags and what the reader makes of them: which tracks and vertices it reads.
TEST_F(ModelFileTest, DeltaTrackedVertexAnimatedAndShadedMeshes) {
    // Going by this file's notes that flags 5 and 0x40 − 3 are stored as 8 and 0x40, the four
    // cases are stored as 4 (delta tracks), 12 (delta tracks plus vertices from a track), 0x10
    // (shade track) and 0x1C (all three).
    struct Case {
        std::int32_t fileFlags;
        bool staticVertices, vertexTrack, shadeTrack;
    };
    for (const Case& c : {Case{1, true, false, false}, Case{9, false, true, false},
                          Case{0x10 - 3, true, false, true}, Case{0x10 + 9, false, true, true}}) {
        formats::ModelFileData file = minimalModel();
        const std::int32_t stored = formats::storedMeshFlags(c.fileFlags);
        formats::ModelMesh mesh;
        mesh.flags = c.fileFlags;
        mesh.vertexCount = 2;
        mesh.vertices = {{1, 2, 3}, {4, 5, 6}};
        // The shade track covers both vertices, with six values per key, whenever either bit of
        // 0x30 is stored.
        if ((stored & 0x30) != 0) {
            mesh.shadeTrack =
                formats::deltaTrack(std::vector<float>(6, 10.0f), 0, {500}, {std::vector<float>(6, 200.0f)});
        }
        // Stored bit 4 swaps the constant position and rotation tracks for delta tracks; the
        // vertex track is written here too, and the reader is expected to keep it only when bit 8
        // is stored.
        if ((stored & 4) != 0) {
            mesh.positionTrack = formats::deltaTrack({0, 0, 0}, 0, {1000, 2000}, {{1, 1, 1}, {2, 2, 2}});
            mesh.vertexTrack =
                formats::deltaTrack(std::vector<float>(6, 7.0f), 0, {1000}, {std::vector<float>(6, 8.0f)});
        } else {
            mesh.positionTrack = formats::constantTrack({0, 0, 0});
            mesh.rotationTrack = tools::constantRotation(tools::kNoRotation);
        }
        file.roots.push_back(formats::meshNode(mesh));
        ModelFile* model = read(formats::writeModelFile(file));
        auto* node = model->pool(ModelNodeKind::kMesh).record<MeshNode>(1);
        SCOPED_TRACE(c.fileFlags);
        EXPECT_EQ(node->flags, stored);
        // When vertices come from a track, the static vertex list is not read, so objZ stays 0
        // instead of the file's 6.
        EXPECT_EQ(node->vertices[1].objZ, c.staticVertices ? 6.0f : 0.0f);
        EXPECT_EQ(node->vertexTrack != nullptr, c.vertexTrack);
        EXPECT_EQ(node->shadeTrack != nullptr, c.shadeTrack);
        EXPECT_EQ(node->positionDeltaTrack != nullptr, (stored & 4) != 0);
        EXPECT_EQ(node->rotationTrack == nullptr, (stored & 4) != 0);
        if (c.vertexTrack) {
            // Values 0 to 5 are the track's starting values, 7.0 for both vertices' three
            // coordinates.
            EXPECT_EQ(node->vertexTrack->values[5], 7.0f);
        }
    }
}

// Takes the bytes by value and overwrites four of them with value in host byte order, leaving the
// argument untouched.
std::vector<std::uint8_t> withWord(std::vector<std::uint8_t> bytes, std::size_t offset, std::int32_t value) {
    std::memcpy(bytes.data() + offset, &value, 4);
    return bytes;
}

// A smooth track of zeros whose key times and loop flag are given.
std::vector<std::uint8_t> rawTrack(std::int32_t loop, const std::vector<std::uint32_t>& times,
                                   std::size_t components = 1) {
    // Layout: the loop flag, the key count minus one, each key time, then three zero floats per
    // component for every key.
    formats::ByteSink sink;
    sink.i32(loop);
    sink.u32(static_cast<std::uint32_t>(times.size() - 1));
    for (std::uint32_t time : times) {
        sink.u32(time);
    }
    for (std::size_t k = 0; k < times.size() * 3 * components; ++k) {
        sink.f32(0.0f);
    }
    return sink.take();
}

TEST_F(ModelFileTest, DataThatCannotBeDrawnOrAnimatedIsCorrupt) {
    using Edit = std::function<std::vector<std::uint8_t>()>;
    // Builds a valid mesh with one triangle over three vertices, lets the case change it or the
    // file, and appends it as one more root.
    auto fileWith = [](const std::function<void(formats::ModelFileData&, formats::ModelMesh&)>& change) {
        return [change] {
            formats::ModelFileData file = minimalModel();
            formats::ModelMesh mesh;
            mesh.vertexCount = 3;
            mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
            const formats::ModelTriangle triangle = {
                formats::ModelCorner{0, 0, 0}, formats::ModelCorner{1, 0, 0}, formats::ModelCorner{2, 0, 0}};
            mesh.groups = {{0, 0, {triangle}}};
            mesh.positionTrack = formats::constantTrack({0, 0, 0});
            mesh.rotationTrack = tools::constantRotation(tools::kNoRotation);
            change(file, mesh);
            file.roots.push_back(formats::meshNode(mesh));
            return formats::writeModelFile(file);
        };
    };
    const std::vector<std::uint8_t> valid = formats::writeModelFile(minimalModel());
    // The first root's kind follows everything before the tree, whose size no tree changes.
    formats::ModelFileData withoutTree = minimalModel();
    withoutTree.roots.clear();
    // The tree is written last, so the size of a file without roots is the offset of the first
    // root's kind word.
    const std::size_t firstNode = formats::writeModelFile(withoutTree).size();
    const struct {
        const char* name;
        Edit bytes;
        const char* message;
    } cases[] = {
        {"kind out of range", [&] { return withWord(valid, firstNode, 5); }, "node kind 5"},
        {"more nodes than announced", [&] { return withWord(valid, 0, 0); },
         "more mesh nodes than the 0 announced"},
        {"fewer nodes than announced", [&] { return withWord(valid, 8, 2); },
         "2 target nodes announced, 1 in the tree"},
        {"no camera",
         [] {
             formats::ModelFileData file = minimalModel();
             // Index 1 is the minimal camera.
             file.roots.erase(file.roots.begin() + 1);
             return formats::writeModelFile(file);
         },
         "no camera"},
        {"camera target outside the targets",
         [] {
             formats::ModelFileData file = minimalModel();
             file.roots[1] =
                 formats::cameraNode(1, formats::constantTrack({0, 0, 0}), formats::constantTrack({0.7f}),
                                     formats::constantTrack({0.0f}));
             return formats::writeModelFile(file);
         },
         "camera target index 1 outside 0..0"},
        {"texture page outside the pages",
         [] {
             formats::ModelFileData file = minimalModel();
             file.materials = {{0, 1, -1}};
             return formats::writeModelFile(file);
         },
         "material 0 texture page 1 outside 0..0"},
        {"bump page outside the pages",
         [] {
             formats::ModelFileData file = minimalModel();
             // The minimal model has no bump pages, which gives the range 0..−1.
             file.materials = {{0, 0, 0}};
             return formats::writeModelFile(file);
         },
         "material 0 bump page 0 outside 0..-1"},
        {"bump-lit group without a bump page", fileWith([](auto&, auto& mesh) { mesh.groups[0].filler = 5; }),
         "bump-lit triangle group whose material has no bump page"},
        {"filler type out of range", fileWith([](auto&, auto& mesh) { mesh.groups[0].filler = 6; }),
         "filler type index 6 outside 0..5"},
        {"material out of range", fileWith([](auto&, auto& mesh) { mesh.groups[0].material = 1; }),
         "mesh material index 1 outside 0..0"},
        {"vertex out of range",
         fileWith([](auto&, auto& mesh) { mesh.groups[0].triangles[0][2].vertex = 3; }),
         "mesh vertex index 3 outside 0..2"},
        {"more triangles than the capacity", fileWith([](auto&, auto& mesh) { mesh.triangleCapacity = 0; }),
         "mesh triangle group of 1 after 0 of 0 triangles"},
        {"vertices with no source", fileWith([](auto&, auto& mesh) {
             // Bit 8 without bit 4 asks for vertices from a track but no delta tracks to carry it.
             mesh.flags = 5;  // stored 8 without 4
         }),
         "mesh flags 0x8: vertices from a track without delta tracks"},
        {"looping track of no period",
         fileWith([](auto&, auto& mesh) { mesh.positionTrack = rawTrack(1, {700}, 3); }),
         "mesh position track loops over a period of 0 ms"},
        {"key times out of order",
         [] {
             formats::ModelFileData file = minimalModel();
             file.lightIntensity = rawTrack(0, {0, 500, 400});
             return formats::writeModelFile(file);
         },
         "light intensity track key 2 at 400 ms does not follow 500 ms"},
        {"equal key times",
         [] {
             formats::ModelFileData file = minimalModel();
             // Equal times are rejected even in a looping track: key times must strictly increase.
             file.lightIntensity = rawTrack(1, {0, 500, 500});
             return formats::writeModelFile(file);
         },
         "light intensity track key 2 at 500 ms does not follow 500 ms"},
        {"delta key times out of order", fileWith([](auto&, auto& mesh) {
             mesh.flags = 1;
             // A delta track whose start is 100 has its only key ending at 100, and keys must end
             // after the start.
             mesh.positionTrack = formats::deltaTrack({0, 0, 0}, 100, {100}, {{1, 1, 1}});
         }),
         "mesh position delta track key 0 ends at 100 ms, not after 100 ms"},
        {"track shorter than its keys",
         [] {
             formats::ModelFileData file = minimalModel();
             // Two keys give 4 + 4 + 2 × 4 + 2 × 3 × 4 = 40 bytes; dropping four leaves the 36
             // named in the message.
             std::vector<std::uint8_t> track = rawTrack(0, {0, 500});
             track.resize(track.size() - 4);
             file.lightIntensity = track;
             return formats::writeModelFile(file);
         },
         "light intensity track of 36 bytes is shorter than its keys"},
        {"negative child count", [&] { return withWord(valid, firstNode + 4, -1); }, "child count -1"},
    };
    for (const auto& c : cases) {
        // Every message is prefixed with the same corrupt-data line naming the model member.
        EXPECT_EQ(failure(c.bytes()), std::string("Corrupt data in mainpart.mv2: ") + c.message) << c.name;
    }
    // A count that the rest of the file could not hold is damaged data, not a request for working
    // memory, though a thousand texture pages would not fit the arena either. The page count follows
    // the five node counts.
    EXPECT_EQ(failure(withWord(valid, 20, 1000)),
              "Corrupt data in mainpart.mv2: texture page count 1000 needs 66304000 bytes, but only " +
                  std::to_string(valid.size() - 24) + " are left");
}

}  // namespace
}  // namespace veldrin::mainpart
