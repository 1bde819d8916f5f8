// Loading "scene.bin": hierarchy and cell lists, face splitting, track choices, flags and corrupt data.
#include "scene/scene_loader.h"

#include <gtest/gtest.h>

#include "scene_harness.h"
#include "test_world.h"
#include "tracks/keyframe_tracks.h"

namespace veldrin {

using tracks::Vec3;

namespace {

using namespace test;

// Fixture that feeds a built world to loadScene as the stored member "scene.bin". load returns the
// loaded scene and checks that the whole member was read. loadFailure returns the fatal message a
// load ends with. Tests that load more than once reset arena.fill to arena.base before each load,
// so every load starts in an empty arena.
class SceneLoaderTest : public ::testing::Test {
  protected:
    // The defaults ask for camera 0, variant 0 and no alternate light. Reading the rounding mode
    // after the call is the only way a test sees it, because the context is local and is dropped
    // on return.
    SceneState* load(const WorldFile& world, std::int32_t camera = 0, std::int32_t variant = 0,
                     std::int32_t alternateLight = 0) {
        harness.stream.members["scene.bin"] = world.file.bytes();
        ShowContext context = harness.context();
        SceneState* scene = loadScene(context, camera, variant, alternateLight);
        rounding = context.roundingMode;
        // Comparing the stream position with the member size catches a layout mismatch between the
        // test writers and the loader, even when every checked value still comes out right.
        EXPECT_EQ(harness.stream.position(), harness.stream.members["scene.bin"].size())
            << "not read to its end";
        return scene;
    }
    // The context is built inside the lambda, so whatever fatalMessageOf captures covers the whole
    // load. The stream position is not checked here, since a failed load stops partway through the
    // member.
    std::string loadFailure(const std::vector<std::uint8_t>& bytes, std::int32_t camera = 0) {
        harness.stream.members["scene.bin"] = bytes;
        return fatalMessageOf([&] {
            ShowContext context = harness.context();
            loadScene(context, camera, 0, 0);
        });
    }
    SceneHarness harness;
    // Starts as kNearest, so a test that expects kUpward can only pass if the loader changed the
    // mode.
    RoundingMode rounding = RoundingMode::kNearest;
};

// The loader puts each node at the front of its lists, so both the root list and each cell list
// come out in reverse file order. The default world already holds a camera and a target in cell 0.
TEST_F(SceneLoaderTest, RootsAndCellListsHoldNodesInReverseFileOrder) {
    WorldFile world;
    MeshEntry mesh;
    world.addMesh(mesh, 0);  // third node in cell 0
    // Cell -1 keeps this target out of every cell list, but it is still a root. Being written
    // last, it heads the root list.
    world.addTarget(constantTrack({0, 0, 0}), -1);
    SceneState* scene = load(world);

    EXPECT_EQ(rounding, RoundingMode::kUpward);
    // With the default arguments firstRun stays set. The alternate-light test shows it cleared
    // after a load with variant 1 and alternate light 1.
    EXPECT_TRUE(scene->world.firstRun);
    // Roots: target 2, mesh, target 1, camera.
    std::vector<NodeKind> roots;
    for (SceneNode* node = scene->world.roots; node != nullptr; node = node->nextSibling) {
        roots.push_back(node->kind());
        EXPECT_EQ(node->parent, nullptr);
    }
    EXPECT_EQ(roots, (std::vector<NodeKind>{NodeKind::kTarget, NodeKind::kMesh, NodeKind::kTarget,
                                            NodeKind::kCamera}));
    // Cell 0 holds mesh, target 1, camera; the second target is in no cell.
    std::vector<NodeKind> inCell;
    for (SceneNode* node = scene->world.cells[0].nodes; node != nullptr; node = node->nextInCell) {
        inCell.push_back(node->kind());
        EXPECT_EQ(node->cell, &scene->world.cells[0]);
    }
    EXPECT_EQ(inCell, (std::vector<NodeKind>{NodeKind::kMesh, NodeKind::kTarget, NodeKind::kCamera}));
    // The head of the root list is the cell -1 target, so both its cell and its cell link are
    // null.
    EXPECT_EQ(scene->world.roots->cell, nullptr);
    EXPECT_EQ(scene->world.roots->nextInCell, nullptr);

    // Camera argument 0 selects camera record 0. Its target index resolves to target record 0.
    EXPECT_EQ(scene->world.viewCameraNode, static_cast<CameraObject*>(scene->world.types[kCamera].record(0)));
    EXPECT_EQ(scene->world.viewCameraNode->target, scene->world.types[kTarget].record(0));
    EXPECT_EQ(scene->world.spotCount, 0);
    EXPECT_EQ(scene->world.types[kPoint].filled(), 0);
    EXPECT_EQ(scene->frame.centreX, 160.0f);
    EXPECT_EQ(scene->frame.centreY, 120.0f);
    // Entry 0 of the reciprocal table holds 0, not a division by zero. Entry n holds 1/n.
    EXPECT_EQ(scene->frame.reciprocals[0], 0.0f);
    EXPECT_EQ(scene->frame.reciprocals[321], 1.0f / 321.0f);
}

// The parent mesh announces two children and the next two entries are written as non-roots. Child
// B, written last, becomes firstChild, and child A follows it through nextSibling.
TEST_F(SceneLoaderTest, ChildrenAreLinkedUnderTheirParentInReverseOrder) {
    WorldFile world;
    MeshEntry mesh;
    world.addMesh(mesh, 0, 2);
    world.addMesh(mesh, 0, 0, false);                      // child A
    world.addTarget(constantTrack({1, 1, 1}), -1, false);  // child B
    SceneState* scene = load(world);
    SceneNode* parent = scene->world.roots;
    ASSERT_EQ(parent->kind(), NodeKind::kMesh);
    ASSERT_NE(parent->firstChild, nullptr);
    EXPECT_EQ(parent->firstChild->kind(), NodeKind::kTarget);
    EXPECT_EQ(parent->firstChild->nextSibling->kind(), NodeKind::kMesh);
    EXPECT_EQ(parent->firstChild->nextSibling->parent, parent);
    EXPECT_EQ(parent->firstChild->nextSibling->nextSibling, nullptr);
    // The records of one type lie in file order: the parent first.
    EXPECT_EQ(scene->world.types[kMesh].record(0), parent);
}

// From these cases, 0x08 makes wall polygons, 0x10 makes portal planes, 0x04 keeps the quad whole,
// and 0x01 picks the other diagonal. Face corners 0..3 are cell corners 2, 3, 7, 6. By default the
// split gives face corners (1, 2, 3) and (0, 1, 3), which are cell corners {3, 7, 6} and {2, 3,
// 6}. With 0x01 it gives (0, 2, 3) and (0, 1, 2), which are {2, 7, 6} and {2, 3, 7}.
TEST_F(SceneLoaderTest, FaceFlagsChooseTrianglesQuadsDiagonalsPlanesAndPolygons) {
    struct Case {
        std::int32_t flags;
        int planes, polygons;
        std::vector<std::vector<int>> corners;  // cell corners of each polygon (or plane triangle)
    };
    // Face 0 uses cell corners 2, 3, 7, 6 as its corners 0 to 3.
    const Case cases[] = {
        {0x18, 2, 2, {{3, 7, 6}, {2, 3, 6}}}, {0x19, 2, 2, {{2, 7, 6}, {2, 3, 7}}},
        {0x1C, 1, 1, {{2, 3, 7, 6}}},         {0x08, 0, 2, {{3, 7, 6}, {2, 3, 6}}},
        {0x10, 2, 0, {{3, 7, 6}, {2, 3, 6}}},
    };
    for (const Case& c : cases) {
        WorldFile world(2);
        // The fields are the flags, material 0, a (u, v) pair for each face corner ({0, 1}, {10,
        // 11}, {20, 21}, {30, 31}), and neighbour cell 1.
        world.file.cells[0].faces[0] = CellFaceEntry{c.flags, 0, {0, 1, 10, 11, 20, 21, 30, 31}, 1};
        // Clearing the other five faces means every piece counted below comes from face 0.
        for (int f = 1; f < 6; ++f) {
            world.file.cells[0].faces[f].flags = 0;
        }
        // Each case loads again into the same harness. Rewinding the arena keeps earlier cases
        // from using up its room.
        harness.arena.fill = harness.arena.base;
        SceneState* scene = load(world);
        const Cell& cell = scene->world.cells[0];
        ASSERT_EQ(cell.planeCount, c.planes) << c.flags;
        ASSERT_EQ(cell.polygonCount, c.polygons) << c.flags;
        for (int p = 0; p < cell.polygonCount; ++p) {
            const CellPolygon& polygon = cell.polygons[p];
            ASSERT_EQ(polygon.vertexCount, static_cast<int>(c.corners[p].size()));
            EXPECT_EQ(polygon.material, &scene->world.materials[0]);
            for (int k = 0; k < polygon.vertexCount; ++k) {
                EXPECT_EQ(polygon.corners[k].corner, c.corners[p][k]) << c.flags << " polygon " << p;
            }
        }
        for (int p = 0; p < cell.planeCount; ++p) {
            // A plane stores the first corner of its matching piece as its point. A quad plane
            // uses cell corner 2, and the default split's first triangle uses cell corner 3.
            const Vec3 first = cell.corner(c.corners[p][0]);
            EXPECT_EQ(cell.planes[p].point.x, first.x);
            EXPECT_EQ(cell.planes[p].point.z, first.z);
            EXPECT_EQ(cell.planes[p].neighbour, &scene->world.cells[1]);
        }
        // Face 0 is the y = 10 side: every piece's normal points into the cell (-y), unnormalised.
        for (int p = 0; p < std::max(cell.planeCount, cell.polygonCount); ++p) {
            // Planes are checked while p is below planeCount and polygons after that. This covers
            // the cases that have only polygons (0x08) and the ones that have only planes (0x10).
            const Vec3 n = p < cell.planeCount ? cell.planes[p].normal : cell.polygons[p].normal;
            EXPECT_EQ(n.x, 0.0f);
            EXPECT_EQ(n.y, -100.0f);
            EXPECT_EQ(n.z, 0.0f);
        }
    }
}

// Flag 0x08 alone with the default diagonal gives a second triangle of face corners 0, 1, 3. Its
// corners therefore carry the pairs (0, 1), (10, 11) and (30, 31).
TEST_F(SceneLoaderTest, WallCornersTakeTheTextureCoordinatesOfTheirFaceCorners) {
    WorldFile world;
    world.file.cells[0].faces[0] = CellFaceEntry{0x8, 0, {0, 1, 10, 11, 20, 21, 30, 31}, 0};
    SceneState* scene = load(world);
    const CellPolygon& second = scene->world.cells[0].polygons[1];  // face corners 0, 1, 3
    EXPECT_EQ(second.corners[0].u, 0.0f);
    EXPECT_EQ(second.corners[1].v, 11.0f);
    EXPECT_EQ(second.corners[2].u, 30.0f);
    EXPECT_EQ(second.point.x, 10.0f);  // cell corner 2 at (10, 10, 0)
    EXPECT_EQ(second.point.y, 10.0f);
}

// Both loads evaluate the light track at time 0 for two components. With alternate light set, the
// loader steps past the first track by its stored length, so the second load reads the track that
// starts 32, 16 instead of 64.
TEST_F(SceneLoaderTest, AlternateLightSkipsTheFirstTrackByItsLength) {
    WorldFile world;
    float first[2], second[2];
    SceneState* scene = load(world, 0, 0, 0);
    evalSmoothTrack(2, *scene->world.lightTrack, 0, first);
    harness.arena.fill = harness.arena.base;
    scene = load(world, 0, 1, 1);
    evalSmoothTrack(2, *scene->world.lightTrack, 0, second);
    EXPECT_FALSE(scene->world.firstRun);
    EXPECT_EQ(first[0], 64.0f);
    EXPECT_EQ(second[0], 32.0f);
    EXPECT_EQ(second[1], 16.0f);
}

// The plain mesh stores flags 0 and loads as 0x3. The animated one stores 0x9C and loads as 0x9F.
// Only the animated mesh gets a delta-coded position and vertex tracks, in place of a position
// track and stored vertices.
TEST_F(SceneLoaderTest, MeshFlagsDecideWhatIsReadAndAlwaysGainBitsZeroAndOne) {
    WorldFile world;
    MeshEntry plain;
    plain.faces = {{{0, 1, 2}, {0, 0, 256, 0, 0, 256}}};
    plain.positions = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    plain.normals = {{0, 1, 0}};
    plain.togglesA = {100};
    plain.togglesB = {200, 300};
    world.addMesh(plain, 0);
    MeshEntry animated = plain;
    animated.flags = 0x4 | 0x8 | 0x10 | 0x80;
    world.addMesh(animated, 0);

    for (std::int32_t variant : {0, 1}) {
        harness.arena.fill = harness.arena.base;
        SceneState* scene = load(world, 0, variant);
        auto* first = static_cast<MeshObject*>(scene->world.types[kMesh].record(0));
        auto* second = static_cast<MeshObject*>(scene->world.types[kMesh].record(1));
        // The vertex array holds the three positions as x, y, z triples first. Index 3 is the x of
        // vertex 1, which is 4. The normals follow at index 9, so index 10 is the y of the first
        // normal.
        EXPECT_EQ(first->flags, 0x3u);
        EXPECT_NE(first->positionTrack, nullptr);
        EXPECT_NE(first->rotationTrack, nullptr);
        EXPECT_EQ(first->positionDelta, nullptr);
        EXPECT_EQ(first->vertexCount, 3);
        EXPECT_EQ(first->vertices[3], 4.0f);
        EXPECT_EQ(first->vertices[9 + 1], 1.0f);  // first normal
        EXPECT_EQ(first->faces[0].corners[2].vertex, 2);
        EXPECT_EQ(first->faces[0].corners[1].u, 256.0f);
        EXPECT_EQ(first->faces[0].material, &scene->world.materials[0]);
        // The variant selects the toggle list. Variant 0 reads togglesA, which is {100}. Variant 1
        // reads togglesB, which is {200, 300}.
        EXPECT_EQ(first->toggles.count, variant == 0 ? 1u : 2u);
        EXPECT_EQ(first->toggles.times[0], variant == 0 ? 100u : 200u);

        EXPECT_EQ(second->flags, 0x9Fu);
        EXPECT_EQ(second->positionTrack, nullptr);
        EXPECT_NE(second->positionDelta, nullptr);
        EXPECT_NE(second->vertexPositionTrack, nullptr);
        EXPECT_NE(second->vertexNormalTrack, nullptr);
        EXPECT_EQ(second->vertices[3], 0.0f);  // no vertex data stored
    }
}

// Kind 0 gives pattern A and kind 1 gives pattern B. The third spot is also kind 1, but it takes
// the animated pattern, and its flags 0x480 are kept unchanged. Because it sits in cell -1, it
// shows that spots outside any cell still count toward spotCount.
TEST_F(SceneLoaderTest, SpotlightPatternFollowsKindAndAnimationFlag) {
    WorldFile world;
    world.addSpot(SpotEntry{0, 0, 0, {}, {}}, 0);
    world.addSpot(SpotEntry{0, 0, 1, {}, {}}, 0);
    world.addSpot(SpotEntry{0, 0x400 | 0x80, 1, {}, {}}, -1);
    SceneState* scene = load(world);
    ASSERT_EQ(scene->world.spotCount, 3);
    EXPECT_EQ(scene->world.spots[0].pattern, scene->world.spotPatternA);
    EXPECT_EQ(scene->world.spots[1].pattern, scene->world.spotPatternB);
    EXPECT_EQ(scene->world.spots[2].pattern, scene->world.animatedPattern);
    EXPECT_EQ(scene->world.spots[2].flags, 0x480u);
}

// The tables are built by the loader rather than read from the file, so these spot values pin down
// how they are generated. Pattern A and each of the eight animated frames are 256 × 256 bytes, the
// flare sprites are 256 bytes wide, and the ramp is the second 64 KiB of the light map.
TEST_F(SceneLoaderTest, DerivedTablesHoldTheirDefiningValues) {
    WorldFile world;
    SceneState* scene = load(world);
    // Pattern A: 0 along row 0 and column 0, its peak 58 at the centre.
    EXPECT_EQ(scene->world.spotPatternA[0 * 256 + 128], 0);
    EXPECT_EQ(scene->world.spotPatternA[128 * 256 + 0], 0);
    EXPECT_EQ(scene->world.spotPatternA[128 * 256 + 128], 58);
    int peak = 0;
    for (int i = 0; i < 65536; ++i) {
        peak = std::max<int>(peak, scene->world.spotPatternA[i]);
    }
    EXPECT_EQ(peak, 58);
    int animatedPeak = 0;
    for (int i = 0; i < 8 * 65536; ++i) {
        animatedPeak = std::max<int>(animatedPeak, scene->world.animatedPattern[i]);
    }
    EXPECT_LE(animatedPeak, 63);
    // The glow half of the flare sprites stays below the flare scale's 64 columns.
    int glowPeak = 0;
    for (int row = 0; row < 128; ++row) {
        for (int column = 128; column < 256; ++column) {
            glowPeak = std::max<int>(glowPeak, scene->lighting.flareSprites[row * 256 + column]);
        }
    }
    EXPECT_EQ(glowPeak, 53);
    const std::uint8_t* ramp = scene->lighting.lightMap + 65536;
    EXPECT_EQ(ramp[63 * 256 + 11], 0);
    EXPECT_EQ(ramp[63 * 256 + 44], 63);
    // Column 0x80 read as a signed byte is -128, and the ramp gives 0 there.
    EXPECT_EQ(ramp[40 * 256 + 0x80], 0);  // s = -128
    for (int i = 0; i < 32 * 32; ++i) {
        EXPECT_GE(scene->lighting.beamFlicker[i], 11);
        EXPECT_LE(scene->lighting.beamFlicker[i], 31);
    }
    EXPECT_EQ(scene->lighting.flareScale[8 * 64 + 63], 63);
    // The light map must start on a 65536-byte boundary.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(scene->lighting.lightMap) % 65536, 0u);
}

// Each case edits a default world that has one cell, one material, one camera and one target, then
// expects the exact message after the common prefix. The message numbers show kCamera as type 1
// and kPoint as type 4.
TEST_F(SceneLoaderTest, CorruptIndicesCountsAndSizesEndTheShowWithAMessage) {
    const std::string prefix = "Corrupt data in scene.bin: ";
    struct Case {
        const char* name;
        std::function<void(WorldFile&)> edit;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"type number",
         [](WorldFile& w) {
             // Type 5 is no known node kind. Raising rootCount makes the loader read the bad
             // header.
             nodeHeader(w.file.nodes, static_cast<NodeKind>(5), 0, 0);
             w.file.rootCount += 1;
         },
         "node type 5"},
        {"cell index",
         [](WorldFile& w) {
             w.addTarget(constantTrack({0, 0, 0}), 1);
         },
         "node cell index 1 outside 0..0"},
        {"target index",
         [](WorldFile& w) {
             CameraEntry c;
             c.target = 4;
             w.addCamera(c, 0);
         },
         "target index 4 outside 0..0"},
        {"event cell",
         [](WorldFile& w) {
             CameraEntry c;
             c.cellEvents = {{10, 3}};
             w.addCamera(c, 0);
         },
         "camera cell event index 3 outside 0..0"},
        {"mesh material",
         [](WorldFile& w) {
             MeshEntry m;
             m.material = 2;
             m.faces = {{{0, 0, 0}, {}}};
             m.positions = {{0, 0, 0}};
             w.addMesh(m, 0);
         },
         "mesh material index 2 outside 0..0"},
        {"mesh vertex",
         [](WorldFile& w) {
             MeshEntry m;
             m.faces = {{{0, 3, 0}, {}}};
             m.positions = {{0, 0, 0}};
             w.addMesh(m, 0);
         },
         "mesh vertex 3 of 1"},
        {"vertex animation without delta position",
         [](WorldFile& w) {
             MeshEntry m;
             // Flag 0x8 alone is reported as 0xb because bits 0 and 1 are added before the check.
             m.flags = 0x8;
             w.addMesh(m, 0);
         },
         "mesh flags 0xb: vertex animation without a delta-coded position"},
        {"record count", [](WorldFile& w) { w.file.counts[kPoint] = 2; },
         "0 nodes of type 4 where 2 were announced"},
        {"too many records", [](WorldFile& w) { w.file.counts[kCamera] = 0; },
         "more nodes of type 1 than the 0 announced"},
        {"repeated cell count", [](WorldFile& w) { w.file.restatedCellCount = 2; },
         "cell count 2 differs from the 1 announced"},
        {"corner reference", [](WorldFile& w) { w.file.cells[0].corners[5] = 23; },
         "cell corner reference 23 outside a pool of 24"},
        {"portal neighbour",
         [](WorldFile& w) {
             w.file.cells[0].faces[2] = CellFaceEntry{0x10, 0, {}, 1};
         },
         "portal neighbour index 1 outside 0..0"},
        {"material reach",
         [](WorldFile& w) {
             // Texel 1 with mask 0xFFFF reaches byte 1 + 65535 = 65536. That is one past the last
             // of the 65536 texel bytes.
             w.file.materials = {{1, 0xFFFF}};
         },
         "material 0 at texel 1 with mask 0xffff outside 65536 texel bytes"},
        {"light track", [](WorldFile& w) { w.file.light.resize(20); },
         "light track of 20 bytes is shorter than its keys"},
        {"negative count", [](WorldFile& w) { w.file.counts[kMesh] = -1; }, "record count -1"},
    };
    for (const Case& c : cases) {
        WorldFile world;
        c.edit(world);
        harness.arena.fill = harness.arena.base;
        EXPECT_EQ(loadFailure(world.file.bytes()), prefix + c.expected) << c.name;
    }
    harness.arena.fill = harness.arena.base;
    // The default world has one camera, so asking for camera 1 fails.
    EXPECT_EQ(loadFailure(WorldFile().file.bytes(), 1), prefix + "no camera 1 among 1 cameras");
}

// Overwrites the little-endian word at a byte offset of a stored member.
void putWord(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t word) {
    // Byte i of the word is written as (word >> 8i), lowest byte first.
    for (int i = 0; i < 4; ++i) {
        bytes[offset + i] = static_cast<std::uint8_t>(word >> (8 * i));
    }
}

// A count or size that describes more than the member holds is damaged data, whatever the arena
// could give; only a member that truly needs more room than the arena has is out of memory.
TEST_F(SceneLoaderTest, CountsBeyondTheMemberAreCorruptDataAndOnlyATrueShortageIsOutOfMemory) {
    const std::string prefix = "Corrupt data in scene.bin: ";
    // The first word is the mesh record count; the texel byte count follows the five record counts,
    // the cell count and the palette.
    constexpr std::size_t kTexelCountOffset = 6 * 4 + kScenePaletteBytes;
    const std::vector<std::uint8_t> valid = WorldFile().file.bytes();
    struct Case {
        const char* name;
        std::size_t offset;
        std::uint32_t word;
        std::string expected;
    };
    // One million mesh records needing 12,000,000 bytes means at least 12 bytes per record. The
    // bytes left are counted from just after the count word, which is why the message uses size -
    // 4 here and size - offset - 4 for the texel count.
    const Case cases[] = {
        {"mesh records", 0, 1'000'000,
         "record count 1000000 needs 12000000 bytes, but only " + std::to_string(valid.size() - 4) +
             " are left"},
        {"texel bytes", kTexelCountOffset, 0x7FFFFFFF,
         "texel byte count 2147483647 needs 2147483647 bytes, but only " +
             std::to_string(valid.size() - kTexelCountOffset - 4) + " are left"},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes = valid;
        putWord(bytes, c.offset, c.word);
        harness.arena.fill = harness.arena.base;
        EXPECT_EQ(loadFailure(bytes), prefix + c.expected) << c.name;
    }
    harness.arena.fill = harness.arena.base;
    // A member of zeros announces no records, no cells and no texels, so loading gets as far as
    // the light track, which has no keys.
    EXPECT_EQ(loadFailure(std::vector<std::uint8_t>(4096, 0)),
              prefix + "light track of 0 bytes is shorter than its keys");

    // The pass scratch alone needs more than this arena holds.
    arenaReserve(harness.arena, 256 * 1024);
    EXPECT_EQ(loadFailure(valid), "Not enough mem. Try a lower resolution");
}

// Each mesh holds one group of one face: three corners of a vertex index and u, v, then a zero
// group size that ends the groups. If 0 faces are announced, the group is too big at once. If 2
// are announced, the groups end one face short.
TEST_F(SceneLoaderTest, FaceGroupsMustHoldExactlyTheAnnouncedFaces) {
    for (std::int32_t announced : {0, 2}) {
        WorldFile world;
        nodeHeader(world.file.nodes, NodeKind::kMesh, 0, 0);
        world.file.nodes.i32(0).i32(announced).i32(1).i32(0);  // flags, faceCount, a group of 1, material 0
        world.file.nodes.i32(0).f32(0).f32(0).i32(0).f32(0).f32(0).i32(0).f32(0).f32(0).i32(0);
        world.file.counts[kMesh] = 1;
        world.file.rootCount += 1;
        harness.arena.fill = harness.arena.base;
        const std::string message = loadFailure(world.file.bytes());
        EXPECT_EQ(message, announced == 0
                               ? "Corrupt data in scene.bin: mesh face group of 1 faces after 0 of 0"
                               : "Corrupt data in scene.bin: mesh face groups hold 1 of its 2 faces");
    }
}

// Each of the 100 targets announces one child, except the last. This builds a single chain 100
// levels deep, and the loader refuses it as corrupt once it passes 64 levels.
TEST_F(SceneLoaderTest, DeepHierarchiesAreRefusedBeforeTheStackIs) {
    WorldFile world;
    const int depth = 100;
    for (int level = 0; level < depth; ++level) {
        nodeHeader(world.file.nodes, NodeKind::kTarget, -1, level + 1 < depth ? 1 : 0);
        writeTargetRecord(world.file.nodes, constantTrack({0, 0, 0}));
    }
    // All 100 records are counted as targets, but only the top of the chain is a root.
    world.file.counts[kTarget] += depth;
    world.file.rootCount += 1;
    EXPECT_EQ(loadFailure(world.file.bytes()),
              "Corrupt data in scene.bin: node hierarchy deeper than 64 levels");
}

}  // namespace
}  // namespace veldrin
