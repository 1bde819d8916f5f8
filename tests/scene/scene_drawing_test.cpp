// Colour tables and presentation, and drawing whole views: wall ids, object ids, coverage, depth list.
#include "scene/scene_drawing.h"

#include <gtest/gtest.h>

#include <cmath>

#include "loaded_world.h"
#include "scene/present_scene.h"
#include "scene/scene_hierarchy.h"
#include "scene/scene_pixel.h"
#include "scene/span_kernels.h"
#include "scene/view_setup.h"
#include "scene/visibility.h"

namespace veldrin {
namespace {

using namespace test;

TEST(ColourTables, EveryEntryFollowsItsFormula) {
    std::vector<std::uint8_t> palette(768);
    for (int i = 0; i < 768; ++i) {
        palette[i] = static_cast<std::uint8_t>(i * 7 + 3);
    }
    FrameSurface surface;
    surface.width = surface.height = 1;
    initFrameBuffer(surface);
    auto tables = std::make_unique<ColourTables>();
    buildColourTables(*tables, palette.data(), surface);
    for (std::uint32_t level = 0; level < 256; ++level) {
        for (std::uint32_t i = 0; i < 256; ++i) {
            const std::uint32_t shaded = tables->shade[level * 256 + i];
            for (int c = 0; c < 3; ++c) {
                const std::uint32_t expected =
                    std::min<std::uint32_t>(255, (palette[i * 3 + c] * level) >> 6);
                ASSERT_EQ((shaded >> (16 - 8 * c)) & 0xFF, expected) << level << " " << i;
            }
            const std::uint32_t mixed = std::min<std::uint32_t>(255, i + (((255 - i) * level) >> 7));
            ASSERT_EQ(tables->mixRed[level * 256 + i], mixed << 16);
            ASSERT_EQ(tables->mixGreen[level * 256 + i], mixed << 8);
            ASSERT_EQ(tables->mixBlue[level * 256 + i], mixed);
        }
    }
    // The stated cases: shade 64 shows the palette, light 128 whitens fully, shade 0 is black,
    // shade 255 takes a channel of 64 or more to 255.
    for (int i = 0; i < 256; ++i) {
        const std::uint32_t plain =
            std::uint32_t{palette[i * 3]} << 16 | palette[i * 3 + 1] << 8 | palette[i * 3 + 2];
        EXPECT_EQ(tables->colourOf(static_cast<std::uint8_t>(i), 64, 0), plain);
        EXPECT_EQ(tables->colourOf(static_cast<std::uint8_t>(i), 0, 0), 0u);
        EXPECT_EQ(tables->colourOf(static_cast<std::uint8_t>(i), 17, 128), 0xFFFFFFu);
        EXPECT_EQ(tables->colourOf(static_cast<std::uint8_t>(i), 17, 255), 0xFFFFFFu);
    }
    palette[0] = 64;
    buildColourTables(*tables, palette.data(), surface);
    EXPECT_EQ(tables->colourOf(0, 255, 0) >> 16, 255u);
}

// A corridor of cells along x, the camera in cell 0 looking down it.
class DrawingTest : public ::testing::Test {
  protected:
    void load(const WorldFile& world, int width = 320, int height = 240) {
        loaded = std::make_unique<LoadedWorld>(world, width, height);
        scene = loaded->scene;
        scene->lighting.globalShade = 64;
        scene->lighting.globalLight = 0;
        std::fill(scene->frame.pixels, scene->frame.pixels + scene->frame.frameSize, kMarker);
    }
    void drawFrame(std::uint32_t time = 0) {
        scene->time = time;
        scene->view.scratch.used = 0;
        scene->lighting.depthList->count = 0;
        updateHierarchy(scene->world, time);
        aimCamera(*scene->world.viewCameraNode, scene->view.camera);
        scaleViewFrustum(*scene->world.viewCameraNode, scene->view.camera);
        findVisibleCells(scene->view, scene->view.camera, kViewMaxCells);
        drawScene(*scene);
    }
    int unwritten() const {
        return static_cast<int>(
            std::count(scene->frame.pixels, scene->frame.pixels + scene->frame.frameSize, kMarker));
    }
    MeshObject* mesh(int index) const { return loaded->record<MeshObject>(kMesh, index); }

    static constexpr std::uint32_t kMarker = 0x77777777;
    std::unique_ptr<LoadedWorld> loaded;
    SceneState* scene = nullptr;
};

TEST_F(DrawingTest, WallsCoverTheFrameAndTakeIdsFromTheFarthestCellDown) {
    load(WorldFile(12), 320, 240);
    drawFrame();
    ASSERT_EQ(scene->view.camera.visitCount, 12);
    EXPECT_EQ(unwritten(), 0);
    // Drawn from the last entry back: the ninth cell drawn is entry 12 - 9 and has id 247.
    EXPECT_EQ(scene->view.camera.visitList[12 - 9].surfaceId, 247);
    EXPECT_EQ(scene->view.camera.visitList[0].surfaceId, 244);
    EXPECT_EQ(scene->world.cells[3].drawEntry, &scene->view.camera.visitList[3]);
    EXPECT_EQ(scene->world.cells[3].drawStamp, scene->view.passStamp);
    // The frame's centre looks down the corridor at the far wall of the last cell.
    EXPECT_EQ(pixelId(scene->frame.pixels[120 * 320 + 160]), 255);
    // Beside the camera, its own cell's side walls.
    EXPECT_EQ(pixelId(scene->frame.pixels[120 * 320 + 0]), 244);
}

// Neighbouring walls share their clipped edges exactly, so no camera placement leaves a seam of
// unwritten pixels (the symmetric corridor above shows a whole diagonal seam otherwise).
TEST_F(DrawingTest, WallsCoverTheFrameFromManyCameraPlacements) {
    for (int i = 0; i < 60; ++i) {
        WorldFile world(6);
        world.file.nodes = ByteSink();
        world.file.counts = {0, 0, 0, 0, 0};
        world.file.rootCount = 0;
        CameraEntry camera;
        const float a = 0.37f * static_cast<float>(i);
        camera.position = constantTrack(
            {1.0f + static_cast<float>(i % 7) * 1.1f, 5 + 3.5f * std::sin(a), 5 + 3.5f * std::cos(a * 1.3f)});
        camera.roll = 0.05f * static_cast<float>(i % 13);
        world.addCamera(camera, 0);
        world.addTarget(constantTrack({40, 5 + 2 * std::cos(a * 0.7f), 5 + 2 * std::sin(a)}), 0);
        load(world, i % 2 ? 800 : 320, i % 2 ? 600 : 240);
        drawFrame();
        EXPECT_EQ(unwritten(), 0) << "placement " << i;
    }
}

TEST_F(DrawingTest, FramesAtEverySizeAreCovered) {
    for (auto [w, h] : {std::pair{320, 240}, std::pair{400, 300}, std::pair{512, 384}, std::pair{800, 600}}) {
        load(WorldFile(3), w, h);
        drawFrame();
        EXPECT_EQ(unwritten(), 0) << w << "x" << h;
    }
}

TEST_F(DrawingTest, ObjectsTakeIdsInDrawingOrderAndRecordTheirFaces) {
    WorldFile world(2);
    MeshEntry quad;
    quad.positions = {{0, -1, -1}, {0, 1, -1}, {0, 1, 1}, {0, -1, 1}};
    // Seen from -x: faces (0, 1, 2) and (0, 2, 3) are clockwise on the screen, (0, 2, 1) is a back.
    quad.faces = {{{0, 2, 1}, {0, 0, 256, 0, 0, 256}},
                  {{0, 1, 2}, {0, 0, 256, 0, 0, 256}},
                  {{0, 2, 3}, {0, 0, 256, 0, 0, 256}}};
    quad.position = {8, 5, 5};
    world.addMesh(quad, 0);  // mesh 0: near, in cell 0
    quad.position = {15, 5, 5};
    quad.flags = 0x800 | 0x40;
    world.addMesh(quad, 1);  // mesh 1: far, in cell 1, flare marker, full bright
    quad.position = {18, 5, 5};
    quad.flags = 0x10;
    world.addMesh(quad, 1);  // mesh 2: farthest, bucket sorted
    load(world);
    drawFrame();
    // Cell 1 is drawn first: mesh 2 (ids 0..15), then mesh 1 (id 16); then cell 0's mesh 0 (17).
    EXPECT_EQ(scene->lighting.flareMarker, 17u);
    EXPECT_EQ(mesh(0)->faces[1].drawnId, 17);
    EXPECT_EQ(mesh(0)->faces[0].drawnId, -1);  // back-facing: nothing written
    EXPECT_EQ(mesh(1)->faces[1].drawnId, 16);
    // Bucket-sorted faces take the id of their bucket.
    EXPECT_GE(mesh(2)->faces[1].drawnId, 0);
    EXPECT_LE(mesh(2)->faces[1].drawnId, 15);
    const std::uint32_t centre = scene->frame.pixels[120 * 320 + 160];
    EXPECT_EQ(pixelId(centre), 17);
    EXPECT_EQ(pixelShade(scene->frame.pixels[120 * 320 + 160]), 64);
    // The depth list: 16 bucket pairs and two objects, far first.
    ASSERT_EQ(scene->lighting.depthList->count, 18);
    for (int i = 1; i < scene->lighting.depthList->count; ++i) {
        EXPECT_GE(scene->lighting.depthList->pairs[i - 1].depth, scene->lighting.depthList->pairs[i].depth);
    }
    EXPECT_EQ(scene->lighting.depthList->pairs[0].id, 15);  // the farthest bucket
    EXPECT_EQ(scene->lighting.depthList->pairs[17].id, 17);
}

TEST_F(DrawingTest, PresentSceneLooksUpEveryPixelIntoTheFrameSurface) {
    WorldFile world;
    for (int i = 0; i < 768; ++i) {
        world.file.palette[i] = static_cast<std::uint8_t>(255 - i / 3);
    }
    load(world, 320, 240);
    // Every other pixel unlit in the top half, the bottom half unlit but for a few lone pixels (runs
    // of unlit pixels take a shortcut); every pixel must come out as the tables define it.
    for (int i = 0; i < scene->frame.frameSize; ++i) {
        const auto p = static_cast<std::uint32_t>(i * 2654435761u);
        const bool unlit = i < scene->frame.frameSize / 2 ? (i & 1) != 0 : i % 37 != 0;
        scene->frame.pixels[i] = unlit ? withLight(p, 0) : p;
    }
    scene->frame.pixels[5] = pixelTemplate(64, 0, 200) | 7;
    FrameSurface& surface = loaded->harness->surface;
    // The frame's own 8-8-8 layout (presented many pixels at a time, by every kernel set this processor
    // runs), then 5-6-5 (through the tables alone).
    ASSERT_EQ(surface.redBits, 8);
    ASSERT_EQ(surface.redShift, 16);
    const ColourTables& tables = *scene->world.colourTables;
    for (const SceneSpanKernels& kernels : runnableSceneSpanKernels()) {
        std::vector<std::uint32_t> out(320);
        for (int y = 0; y < 240; ++y) {
            const std::uint32_t* in = scene->frame.pixels + y * 320;
            const std::int32_t done = kernels.presentRow(tables, in, out.data(), 320);
            for (int x = 0; x < done; ++x) {
                ASSERT_EQ(out[std::size_t(x)],
                          tables.colourOf(pixelIndex(in[x]), pixelShade(in[x]), pixelLight(in[x])))
                    << kernels.name << " " << x << " " << y;
            }
        }
    }
    for (const bool narrow : {false, true}) {
        if (narrow) {
            surface.redBits = 5;
            surface.redShift = 11;
            surface.greenBits = 6;
            surface.greenShift = 5;
            surface.blueBits = 5;
            surface.blueShift = 0;
            buildColourTables(*scene->world.colourTables, scene->world.palette, surface);
        }
        presentScene(scene->frame, *scene->world.colourTables, surface);
        if (!narrow) {
            EXPECT_EQ(surface.row(0)[5], 0xF8F8F8u);  // palette entry 7 as it is
        }
        for (int y = 0; y < 240; ++y) {
            for (int x = 0; x < 320; ++x) {
                const std::uint32_t p = scene->frame.pixels[y * 320 + x];
                ASSERT_EQ(surface.row(y)[x],
                          scene->world.colourTables->colourOf(pixelIndex(p), pixelShade(p), pixelLight(p)))
                    << narrow << " " << x << " " << y;
            }
        }
    }
}

}  // namespace
}  // namespace veldrin
