// The spotlight pass: light added by surface id, the ramp by normal z, the lamp's frustum, shadows,
// lens flares and beams.
#include "scene/spot_lights.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "fill_fixture.h"
#include "loaded_world.h"
#include "scene/flare_tables.h"
#include "scene/lens_flare.h"
#include "scene/light_beams.h"
#include "scene/light_tables.h"
#include "scene/scene_drawing.h"
#include "scene/scene_pixel.h"
#include "scene/scene_runner.h"
#include "shell/rounding.h"
#include "tools/content/scene_meshes.h"

namespace veldrin {
namespace {

using formats::constantTrack;
using test::FillFixture;
using test::LoadedWorld;
using test::SpotEntry;
using test::WorldFile;
using tracks::Vec3;

// A 64 x 48 frame whose pixels all belong to surface 7 at shade 60, with a uniform light map.
struct LightFixture : FillFixture {
    explicit LightFixture(std::uint8_t mapValue, std::int32_t shade = 60, int width = 64, int height = 48)
        : FillFixture(width, height), map(kLightPatternBytes, mapValue), ramp(kLightRampBytes) {
        buildSpotLightRamp(ramp.data());
        scene.lighting.lightMap = map.data();
        scene.lighting.lightRamp = ramp.data();
        std::fill(frame.begin(), frame.end(), pixelTemplate(shade, 0, kSurface) | 5);
    }
    std::uint8_t shadeAt(int x, int y) const { return pixelShade(at(x, y)); }

    static constexpr std::int32_t kSurface = 7;
    std::vector<std::uint8_t> map;
    std::vector<std::uint8_t> ramp;
};

// A square facing the lamp at light-space z = 10, seen by the view from the lamp's own place:
// it covers screen columns 26..38 and rows 20..28 of a 64 x 48 frame. Extras: view x, y, z and the
// light-space normal z.
LightPolygon squareInLight(float xOffset, float normalZ) {
    const float corners[4][2] = {{-2, 2}, {2, 2}, {2, -2}, {-2, -2}};
    LightPolygon polygon;
    polygon.clear();
    for (const auto& c : corners) {
        polygon.push(ClipVertex{c[0] + xOffset, c[1], 10, {c[0], c[1], 10, normalZ}});
    }
    return polygon;
}

TEST(SpotLights, LightIsAddedToTheShadeOfItsSurfaceOnlyAndWrapsAtAByte) {
    struct Case {
        std::uint8_t mapValue;
        std::int32_t shade;
        std::int32_t level;  // the perspective fill for levels 0..3, the affine one otherwise
        std::uint8_t expected;
    };
    const Case cases[] = {
        {58, 60, -1, 118}, {58, 60, 0, 118}, {58, 60, 5, 118}, {10, 250, -1, 4}, {10, 250, 3, 4}};
    for (const Case& c : cases) {
        LightFixture f(c.mapValue, c.shade);
        f.frame[24 * 64 + 33] = pixelTemplate(c.shade, 0, 8) | 5;  // another surface
        lightPolygon(f.scene, squareInLight(0, 0), c.level, LightFixture::kSurface);
        EXPECT_EQ(f.shadeAt(32, 24), c.expected) << int(c.mapValue) << " level " << c.level;
        EXPECT_EQ(f.shadeAt(33, 24), c.shade) << "another surface";
        EXPECT_EQ(f.shadeAt(10, 24), c.shade) << "outside the polygon";
        EXPECT_EQ(pixelIndex(f.at(32, 24)), 5);
    }
}

TEST(SpotLights, NormalZDecidesHowMuchOfTheLightAFaceTakes) {
    struct Case {
        float normalZ;
        std::uint8_t added;  // of a light map value of 40
    };
    // Full light from 11264 on (s = 44); nothing below s = 12; in between ((s - 12) * l) >> 5.
    const Case cases[] = {{16384, 40}, {11264, 40}, {7168, 20}, {3071, 0}, {-16384, 0}};
    for (const Case& c : cases) {
        LightFixture f(40, 60);
        lightPolygonShaded(f.scene, squareInLight(0, c.normalZ), LightFixture::kSurface);
        EXPECT_EQ(f.shadeAt(32, 24), 60 + c.added) << c.normalZ;
    }
}

TEST(SpotLights, NothingOutsideTheLampsSquareFrustumIsLit) {
    LightFixture f(40);
    const std::vector<std::uint32_t> before = f.frame;
    lightPolygon(f.scene, squareInLight(14, 0), -1, LightFixture::kSurface);  // x from 12 to 16 at z = 10
    EXPECT_EQ(f.frame, before);
    lightPolygon(f.scene, squareInLight(10, 0), -1, LightFixture::kSurface);  // x from 8 to 12: half inside
    EXPECT_EQ(f.shadeAt(27, 24), 100);
    EXPECT_EQ(f.shadeAt(37, 24), 60);
}

TEST(SpotLights, TheAnimatedPatternShowsANewFrameEvery64MsAndRepeatsEvery512) {
    const std::uint8_t* frames = nullptr;
    const std::pair<std::uint32_t, int> cases[] = {{0, 0}, {63, 0}, {64, 1}, {511, 7}, {512, 0}, {704, 3}};
    for (const auto& [time, frame] : cases) {
        EXPECT_EQ(animatedPatternFrame(frames, time), frames + frame * 65536) << time;
    }
}

// A box of one unit at `at`.
void addBox(WorldFile& world, std::uint32_t flags, const std::vector<float>& at) {
    const tools::MeshData box =
        tools::box({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, tools::SceneTexture::kStoneBlocks, 16);
    formats::MeshRecord record;
    record.flags = flags;
    box.fillGeometry(record);
    record.position = constantTrack(at);
    record.rotation = test::identityRotationTrack();
    world.addMeshRecord(record, 0);
}

// One box cell with the camera at (1, 5, 5) looking along +x; a lamp beside it aimed the same way.
struct LampWorld {
    explicit LampWorld(std::uint32_t spotFlags, bool withBox, std::uint32_t boxFlags = 0) {
        SpotEntry spot;
        spot.flags = spotFlags;
        spot.position = {1.5f, 5, 5};
        world.addSpot(spot, 0);
        if (withBox) {
            addBox(world, boxFlags, {5, 5, 5});
        }
    }
    WorldFile world;
};

int countPixels(const SceneState& scene, std::uint8_t id, bool (*test)(std::uint32_t)) {
    int count = 0;
    for (std::int32_t i = 0; i < scene.frame.frameSize; ++i) {
        if (pixelId(scene.frame.pixels[i]) == id && test(scene.frame.pixels[i])) {
            count += 1;
        }
    }
    return count;
}

bool brighter(std::uint32_t pixel) {
    return pixelShade(pixel) > 64;
}

TEST(SpotLights, ALampThatIsOffOrInNoCellChangesNothing) {
    WorldFile plain;
    LoadedWorld dark(plain);
    drawSceneFrame(*dark.scene, 0);
    const std::vector<std::uint32_t> expected(dark.scene->frame.pixels,
                                              dark.scene->frame.pixels + dark.scene->frame.frameSize);
    WorldFile lamps;
    SpotEntry off;
    off.position = {1.5f, 5, 5};
    off.togglesA = {0};  // switched off at the start
    lamps.addSpot(off, 0);
    SpotEntry nowhere;
    nowhere.flags = kSpotBeam | kSpotFlare;
    lamps.addSpot(nowhere, -1);
    LoadedWorld lit(lamps);
    drawSceneFrame(*lit.scene, 0);
    EXPECT_EQ(std::vector<std::uint32_t>(lit.scene->frame.pixels,
                                         lit.scene->frame.pixels + lit.scene->frame.frameSize),
              expected);
}

TEST(SpotLights, ABoxCastsItsShadowIntoTheLightMapUnlessItCastsNone) {
    for (const bool castsShadow : {true, false}) {
        LampWorld lamp(0, true, castsShadow ? 0 : kMeshNoShadow);
        LoadedWorld loaded(lamp.world);
        drawSceneFrame(*loaded.scene, 0);
        const SceneState& scene = *loaded.scene;
        // The light map's middle lies behind the box; its edge sees the far wall.
        EXPECT_EQ(scene.lighting.lightMap[128 * 256 + 128], castsShadow ? 0 : 58) << castsShadow;
        EXPECT_EQ(scene.lighting.lightMap[128 * 256 + 60], scene.world.spotPatternA[128 * 256 + 60]);
        // The box's side that faces the lamp is lit either way, and so are the walls of its cell.
        EXPECT_GT(countPixels(scene, 0, brighter), 100) << castsShadow;
        EXPECT_GT(countPixels(scene, kFirstWallId, brighter), 1000) << castsShadow;
    }
}

TEST(SpotLights, OnlyABeamLampWhitensThePicture) {
    for (const bool beam : {false, true}) {
        LampWorld lamp(beam ? kSpotBeam : 0, false);
        LoadedWorld loaded(lamp.world);
        drawSceneFrame(*loaded.scene, 0);
        int whitened = 0;
        for (std::int32_t i = 0; i < loaded.scene->frame.frameSize; ++i) {
            whitened += pixelLight(loaded.scene->frame.pixels[i]) != 0 ? 1 : 0;
        }
        EXPECT_EQ(whitened > 0, beam) << whitened;
    }
}

// A viewer at the origin looking along +x at a lamp 10 units ahead, on a 266 x 200 frame (the
// flare's samples one pixel apart).
struct FlareFixture : FillFixture {
    FlareFixture() : FillFixture(266, 200), sprites(kFlareSpriteRows * kFlareSpriteColumns), scale(576) {
        buildFlareSprites(sprites.data());
        buildFlareScale(scale.data());
        SceneLighting& lighting = scene.lighting;
        lighting.flareSprites = sprites.data();
        lighting.flareScale = scale.data();
        lighting.flareStepX = 1;
        lighting.flareStepY = 1;
        lighting.flareMarker = 5;
        ViewCamera& view = scene.view.camera;
        view.position = {0, 0, 0};
        view.forward = {1, 0, 0};
        view.right = {0, -1, 0};
        view.up = {0, 0, 1};
        ViewCamera& light = scene.lighting.camera;
        light.position = {10, 0, 0};
        light.forward = {-1, 0, 0};
    }
    std::vector<std::uint8_t> sprites;
    std::vector<std::uint8_t> scale;
};

TEST(LensFlares, SamplesAroundTheLampsPointDecideWhetherItShows) {
    struct Case {
        const char* what;
        std::uint8_t id;   // of every pixel
        float lampFacing;  // the lamp's forward x
        bool shows;
    };
    const Case cases[] = {{"unhidden", 3, -1.0f, true},
                          {"behind a wall", 200, -1.0f, false},
                          {"behind an object drawn after the marker", 5, -1.0f, false},
                          {"lamp turned away", 3, 1.0f, false}};
    for (const Case& c : cases) {
        FlareFixture f;
        std::fill(f.frame.begin(), f.frame.end(), pixelTemplate(64, 0, c.id));
        f.scene.lighting.camera.forward = {c.lampFacing, 0, 0};
        drawFlare(f.scene);
        EXPECT_EQ(pixelLight(f.at(133, 100)) > 0, c.shows) << c.what;
        EXPECT_EQ(pixelShade(f.at(133, 100)), 64) << c.what;
        EXPECT_EQ(pixelId(f.at(133, 100)), c.id) << c.what;
    }
}

TEST(LensFlares, AmountFollowsItsFormula) {
    // min(8, (c * count * 1000) >> 13): 8 for c = 16 and five samples, 3 for two.
    const std::array<std::int32_t, 3> cases[] = {{16, 5, 8}, {16, 2, 3}, {1, 5, 0}, {4, 3, 1}, {16, 4, 7}};
    for (const auto& [facing, samples, amount] : cases) {
        EXPECT_EQ(flareAmount(facing, samples), amount) << facing << " " << samples;
    }
}

TEST(LensFlares, SpritesAreCutToTheFrameWithTheirCoordinates) {
    const SceneFrame frame{nullptr, 320, 240, 320 * 240, nullptr, 0, 160, 120, RowShare{}};
    FlareSprite left{-30, 10, 0, 0, -1, 50, 32600, 32600};
    EXPECT_FALSE(clipFlareSprite(frame, left));
    FlareSprite cut{-10, -20, 0, 0, 10, 20, 32600, 32600};
    ASSERT_TRUE(clipFlareSprite(frame, cut));
    EXPECT_EQ(cut.left, 0.0f);
    EXPECT_EQ(cut.uLeft, 16300.0f);
    EXPECT_EQ(cut.top, 0.0f);
    EXPECT_EQ(cut.vTop, 16300.0f);
    FlareSprite right{300, 230, 0, 0, 340, 250, 32600, 32600};
    ASSERT_TRUE(clipFlareSprite(frame, right));
    EXPECT_EQ(right.right, 320.0f);
    EXPECT_EQ(right.uRight, 16300.0f);
    EXPECT_EQ(right.bottom, 240.0f);
    EXPECT_EQ(right.vBottom, 16300.0f);
}

// The glow drawFlare puts around a lamp z units away whose screen point is (offX, offY) from the
// frame's centre, filled on a sprite sheet that is blank but for the glow's centre texel (row 64,
// column 192): the lit pixels are exactly those that sampled that texel.
struct MarkedGlow : FillFixture {
    MarkedGlow(int width, float z, float offX, float offY)
        : FillFixture(width, width * 3 / 4), sheet(kFlareSpriteRows * kFlareSpriteColumns), scale(576) {
        sheet[kMarkedRow * kFlareSpriteColumns + kMarkedColumn] = 8;
        buildFlareScale(scale.data());
        scene.lighting.flareSprites = sheet.data();
        scene.lighting.flareScale = scale.data();
        std::fill(frame.begin(), frame.end(), pixelTemplate(64, 0, 3));
        const float cx = scene.frame.centreX;
        const float cy = scene.frame.centreY;
        const float halfWidth = cx * 10.666667f / z;
        const float halfHeight = cy * 1.333333f * 10.666667f / z;
        sprite =
            FlareSprite{cx + offX - halfWidth,  cy + offY - halfHeight, 32768.0f, 0.0f, cx + offX + halfWidth,
                        cy + offY + halfHeight, 32768.0f + 32600.0f,    32600.0f};
        visible = clipFlareSprite(scene.frame, sprite);
        if (visible) {
            fillFlareSprite(scene.frame, scene.lighting, sprite, 8);  // amount 8: the texel's 8 added as is
        }
    }
    bool lit(int x, int y) const { return pixelLight(at(x, y)) != 0; }

    // The first and last pixel, from `first` to `end`, whose sample position (its sprite coordinate,
    // 8.8, from `from` at pixel `first` to `to` at pixel `end`, exactly) lies in texel t.
    static std::pair<int, int> texelPixels(int first, int end, float from, float to, int t) {
        const double perPixel = (double{to} - from) / (end - first);
        return {first + static_cast<int>(std::ceil((t * 256.0 - from) / perPixel)),
                first + static_cast<int>(std::ceil(((t + 1) * 256.0 - from) / perPixel)) - 1};
    }

    static constexpr int kMarkedRow = 64;
    static constexpr int kMarkedColumn = 192;
    std::vector<std::uint8_t> sheet;
    std::vector<std::uint8_t> scale;
    FlareSprite sprite{};
    bool visible = false;
};

TEST(LensFlares, TheGlowIsDrawnAtItsPlaceAndSize) {
    struct Lamp {
        int width;
        float z, offX, offY;
    };
    // On the classic sizes, the columns and rows that show the centre texel, pinned (first and last
    // column, first and last row): their 8.8 steps shrink a close glow and pull it up and left, and the
    // show's pictures there depend on that.
    const std::pair<Lamp, std::array<int, 4>> classic[] = {
        {{320, 1.0f, 0.0f, 0.0f}, {162, 186, 123, 148}},
        {{640, 4.0f, 30.0f, -20.0f}, {339, 351, 215, 227}},
        {{800, 1.0f, 0.0f, 0.0f}, {403, 466, 308, 371}},
        {{800, 20.0f, -100.0f, 50.0f}, {300, 303, 350, 353}}};
    for (const auto& [c, pinned] : classic) {
        const MarkedGlow g(c.width, c.z, c.offX, c.offY);
        ASSERT_TRUE(g.visible);
        std::array<int, 4> extent = {g.scene.frame.width, -1, g.scene.frame.height, -1};
        for (int y = 0; y < g.scene.frame.height; ++y) {
            for (int x = 0; x < g.scene.frame.width; ++x) {
                if (g.lit(x, y)) {
                    extent = {std::min(extent[0], x), std::max(extent[1], x), std::min(extent[2], y),
                              std::max(extent[3], y)};
                }
            }
        }
        EXPECT_EQ(extent, pinned) << c.width << " z " << c.z;
    }
    // Larger frames draw the texel where the sprite's own columns and rows put it, within a pixel, even
    // where a close lamp's glow covers thousands of pixels.
    const Lamp larger[] = {{1024, 1.0f, 0.0f, 0.0f},     {1920, 2.0f, 200.0f, -150.0f},
                           {2880, 1.0f, 0.0f, 0.0f},     {2880, 1.0f, -700.0f, 500.0f},
                           {2880, 3.0f, 400.0f, 300.0f}, {2880, 20.0f, -1000.0f, -700.0f}};
    for (const Lamp& c : larger) {
        const MarkedGlow g(c.width, c.z, c.offX, c.offY);
        ASSERT_TRUE(g.visible);
        const FlareSprite& s = g.sprite;
        const auto [firstColumn, lastColumn] = MarkedGlow::texelPixels(
            ceilToInt(s.left), ceilToInt(s.right), s.uLeft, s.uRight, MarkedGlow::kMarkedColumn);
        const auto [firstRow, lastRow] = MarkedGlow::texelPixels(ceilToInt(s.top), ceilToInt(s.bottom),
                                                                 s.vTop, s.vBottom, MarkedGlow::kMarkedRow);
        ASSERT_GE(firstColumn, 1);
        ASSERT_LT(lastColumn, g.scene.frame.width - 1);
        ASSERT_GE(firstRow, 1);
        ASSERT_LT(lastRow, g.scene.frame.height - 1);
        const int middleRow = (firstRow + lastRow) / 2;
        const int middleColumn = (firstColumn + lastColumn) / 2;
        const auto seen = [&](int from, int to, auto&& litAt) {
            std::pair<int, int> run = {to + 1, from - 1};
            for (int i = from; i <= to; ++i) {
                if (litAt(i)) {
                    run = {std::min(run.first, i), i};
                }
            }
            return run;
        };
        const auto columns = seen(0, g.scene.frame.width - 1, [&](int x) { return g.lit(x, middleRow); });
        const auto rows = seen(0, g.scene.frame.height - 1, [&](int y) { return g.lit(middleColumn, y); });
        const std::string where = std::to_string(c.width) + " z " + std::to_string(c.z);
        EXPECT_NEAR(columns.first, firstColumn, 1) << where;
        EXPECT_NEAR(columns.second, lastColumn, 1) << where;
        EXPECT_NEAR(rows.first, firstRow, 1) << where;
        EXPECT_NEAR(rows.second, lastRow, 1) << where;
    }
}

TEST(LightBeams, TheDepthBufferKeepsTheNearestSurfaceWhicheverWayItWinds) {
    // A square at z = 5 over x / z -0.5 .. 0.5 and y / z -0.2 .. 0.4: columns 8 to 24 widened by one
    // on each side, all three rows; then a nearer one over part of it.
    for (const bool reversed : {false, true}) {
        std::vector<float> depth(kBeamRows * kBeamColumns);
        resetBeamDepth(depth.data());
        ClipPolygon square;
        square.clear();
        const float corners[4][2] = {{-2.5f, 2}, {2.5f, 2}, {2.5f, -1}, {-2.5f, -1}};
        for (int i = 0; i < 4; ++i) {
            const auto& c = corners[reversed ? 3 - i : i];
            square.push(ClipVertex{c[0], c[1], 5, {}});
        }
        fillBeamDepth(depth.data(), square);
        for (int row = 0; row < kBeamRows; ++row) {
            for (int column = 0; column < kBeamColumns; ++column) {
                const bool covered = column >= 7 && column <= 24;
                EXPECT_EQ(depth[row * kBeamColumns + column], covered ? 5.0f : kNoBeamSurface)
                    << reversed << " " << row << " " << column;
            }
        }
        const Vec3 near[3] = {{0, -1, 2}, {1, 1, 2}, {-1, 1, 2}};
        fillBeamDepthNear(depth.data(), near, 3);
        EXPECT_EQ(depth[1 * kBeamColumns + 16], 2.0f);
        EXPECT_EQ(depth[1 * kBeamColumns + 8], 5.0f);
    }
}

TEST(LightBeams, ARayLeavesEachCellThroughThePortalItCrossesFirst) {
    WorldFile three(3);  // cells of 10 units along x, joined by portals
    LoadedWorld loaded(three);
    Cell* cells = loaded.scene->world.cells;
    const Vec3 start{5, 5, 5};
    const Vec3 end{25, 5, 5};
    const Vec3 v = end - start;
    const PortalExit first = findExitPortal(cells[0], nullptr, v, end);
    EXPECT_EQ(first.neighbour, &cells[1]);
    EXPECT_FLOAT_EQ((end + v * first.t).x, 10.0f);
    const PortalExit second = findExitPortal(cells[1], &cells[0], v, end);
    EXPECT_EQ(second.neighbour, &cells[2]);
    EXPECT_FLOAT_EQ((end + v * second.t).x, 20.0f);
    EXPECT_EQ(findExitPortal(cells[2], &cells[1], v, end).neighbour, nullptr);
    // A segment that ends in its own cell leaves through no portal.
    EXPECT_EQ(findExitPortal(cells[0], nullptr, Vec3{3, 0, 0}, Vec3{8, 5, 5}).neighbour, nullptr);
}

TEST(SpotLights, AnyLampPlacementStaysWithinEveryBuffer) {
    // Lamps anywhere, in or out of their cells, aimed anywhere (also at their own position), with
    // any cone, beams, flares and the animated pattern. The frames are whatever
    // they are; the sanitizer builds check that nothing is read or written outside its buffer.
    std::mt19937 random(20261216);
    std::uniform_real_distribution<float> coordinate(-5.0f, 35.0f);
    std::uniform_real_distribution<float> cone(0.01f, 1.55f);
    for (int trial = 0; trial < 12; ++trial) {
        WorldFile world(3);  // the camera at (1, 5, 5) looking along +x, target 0
        for (int t = 0; t < 3; ++t) {
            world.addTarget(
                constantTrack({coordinate(random), coordinate(random) / 3, coordinate(random) / 3}), -1);
        }
        for (int s = 0; s < 3; ++s) {
            SpotEntry spot;
            spot.target = static_cast<std::int32_t>(random() % 4);
            spot.flags = kSpotBeam | kSpotFlare | (s == 1 ? kSpotAnimatedPattern : 0);
            spot.position = {coordinate(random), coordinate(random) / 3, coordinate(random) / 3};
            spot.cone = cone(random);
            world.addSpot(spot, static_cast<std::int32_t>(random() % 3));
        }
        addBox(world, kMeshFlareMarker, {coordinate(random), 5, 5});
        LoadedWorld loaded(world);
        for (std::int32_t time : {0, 300, 1000}) {
            drawSceneFrame(*loaded.scene, time);
        }
    }
}

}  // namespace
}  // namespace veldrin
