// Loading the main part: picture scaling, the load order and image layout, the effect tables at every
// resolution, the particles' start, the blend family, and corrupt "2dfx.bin" data.
#include "mainpart/main_loader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "main_harness.h"
#include "mainpart/effect_setup.h"
#include "mainpart/particle_burst.h"

namespace veldrin::mainpart {
namespace {

using namespace test;

// Target (x, y) reads source column (x stepX) >> 16 of row (y stepY) >> 16, steps rounded by the mode.
void expectScaledByFormula(const std::vector<std::uint8_t>& source, int sw, int sh, int tw, int th,
                           RoundingMode mode) {
    // The 0xEE fill makes any pixel the scaler leaves unwritten fail the comparison below, unless
    // the source byte there happens to be 0xEE as well.
    std::vector<std::uint8_t> target(static_cast<std::size_t>(tw * th), 0xEE);
    scaleNearest8(source.data(), sw, sh, target.data(), tw, th, mode);
    // The step is source size over target size in 16.16 fixed point, rounded by the mode. For
    // example, 200 rows to 480 gives 27306.67, which becomes 27307 upward and 27306 truncated,
    // while 320 to 640 is exactly 32768 in every mode.
    const auto stepX = static_cast<std::uint64_t>(convertToInt(double(sw) / tw * 65536, mode));
    const auto stepY = static_cast<std::uint64_t>(convertToInt(double(sh) / th * 65536, mode));
    for (int y = 0; y < th; ++y) {
        for (int x = 0; x < tw; ++x) {
            // Row (y × stepY) >> 16 times the source width, plus column (x × stepX) >> 16. The
            // arithmetic is 64-bit, so large products such as 479 × 27307 cannot wrap.
            const std::uint64_t index = ((y * stepY) >> 16) * sw + ((x * stepX) >> 16);
            // Rounded-up steps can carry the last row or column one past the picture. The index
            // may then pass sw × sh, but it must stay inside the padded size that scaleSourceBytes
            // reports.
            ASSERT_LT(index, scaleSourceBytes(sw, sh));
            ASSERT_EQ(target[y * tw + x], source[index]) << sw << "x" << sh << " at " << x << ", " << y;
        }
    }
}

// The sizes cover an identity copy, an integer upscale, uneven up- and downscales and a single
// pixel, each checked under all three rounding modes.
TEST(ScaleNearest8, MatchesItsFormulaForEverySizeAndRounding) {
    const struct {
        int sw, sh, tw, th;
    } sizes[] = {{320, 240, 320, 240}, {320, 200, 640, 480}, {123, 77, 800, 600}, {1000, 900, 400, 300},
                 {1, 1, 640, 480},     {3, 2, 640, 480},     {640, 480, 512, 384}};
    for (const auto& size : sizes) {
        // The buffer takes the padded size. Only the first sw × sh bytes get the pattern, so the
        // padding after the picture stays zero.
        std::vector<std::uint8_t> source(scaleSourceBytes(size.sw, size.sh), 0);
        for (int i = 0; i < size.sw * size.sh; ++i) {
            // Multiplying by 13 before truncating to a byte gives neighbouring bytes different
            // values, so a column picked off by one shows.
            source[i] = static_cast<std::uint8_t>(i * 13 + 1);
        }
        for (RoundingMode mode : {RoundingMode::kNearest, RoundingMode::kUpward, RoundingMode::kTruncate}) {
            expectScaledByFormula(source, size.sw, size.sh, size.tw, size.th, mode);
        }
    }
}

TEST(ScaleNearest8, StatedCases) {
    // A picture of the frame's size is copied pixel for pixel.
    std::vector<std::uint8_t> source(scaleSourceBytes(320, 240));
    // The pattern repeats every 251 bytes, which is not a multiple of the 320-byte row, so
    // neighbouring rows differ as well as neighbouring columns.
    for (std::size_t i = 0; i < source.size(); ++i) {
        source[i] = static_cast<std::uint8_t>(i % 251);
    }
    std::vector<std::uint8_t> target(320 * 240);
    scaleNearest8(source.data(), 320, 240, target.data(), 320, 240, RoundingMode::kUpward);
    // Equal sizes give a step of exactly 65536 in every mode, so each target pixel reads the
    // source pixel at the same place.
    EXPECT_TRUE(std::equal(target.begin(), target.end(), source.begin()));
    // 320 x 200 at 640 x 480: every column twice, rows in steps of 27307 (200 / 480 x 65536 rounded up).
    std::vector<std::uint8_t> wide(640 * 480);
    scaleNearest8(source.data(), 320, 200, wide.data(), 640, 480, RoundingMode::kUpward);
    // Row 2 × 27307 = 54614 is still row 0, and column 7 × 32768 >> 16 = 3.
    EXPECT_EQ(wide[2 * 640 + 7], source[0 * 320 + 3]);
    EXPECT_EQ(wide[3 * 640 + 7], source[1 * 320 + 3]) << "row 3 at 81921 / 65536";
    // 479 × 27307 = 13080053 >> 16 is row 199, and 639 × 32768 >> 16 is column 319, so the last
    // pixel stays inside the picture.
    EXPECT_EQ(wide[479 * 640 + 639], source[199 * 320 + 319]);
    // One pixel at 640 x 480 rounded up (steps 103 and 137): the last three columns and the last row
    // reach past the picture and read the zeroed bytes after it.
    const std::uint8_t dot[] = {9, 0, 0};
    // The dot has two zero bytes after its single pixel, which stand in for the padding the scaler
    // may read.
    scaleNearest8(dot, 1, 1, wide.data(), 640, 480, RoundingMode::kUpward);
    EXPECT_EQ(wide[0], 9);
    // 636 × 103 = 65508 is still column 0, but 637 × 103 = 65611 reaches column 1, the first zero
    // byte.
    EXPECT_EQ(wide[636], 9);
    EXPECT_EQ(wide[637], 0);
    // 478 × 137 = 65486 is row 0. 479 × 137 = 65623 is row 1, which gives index 1, a zero byte.
    EXPECT_EQ(wide[478 * 640], 9);
    EXPECT_EQ(wide[479 * 640], 0);
}

TEST(BlendRoutines, EveryWeightIsTheFlooredMixOfEachChannel) {
    std::mt19937 random(7);
    for (int n = 0; n < 20000; ++n) {
        // Only the low 24 bits are random, so the three 8-bit channels are tested and the top byte
        // is always zero.
        const std::uint32_t a = random() & 0xFFFFFF;
        const std::uint32_t b = random() & 0xFFFFFF;
        // The weight k runs from 0 to 8 eighths of b, through every value in turn.
        const std::uint32_t k = n % 9;
        std::uint32_t expected = 0;
        for (int shift : {0, 8, 16}) {
            // Each channel is (8 − k) × a + k × b over 8, and the integer division floors it.
            const std::uint32_t mix = ((8 - k) * ((a >> shift) & 0xFF) + k * ((b >> shift) & 0xFF)) / 8;
            expected |= mix << shift;
        }
        ASSERT_EQ(blendEighths(a, b, k), expected) << std::hex << a << " " << b << " k " << k;
    }
    // 255 × 4 / 8 = 127.5 floors to 0x7F in both red and green.
    EXPECT_EQ(blendEighths(0xFF0000, 0x00FF00, 4), 0x7F7F00u);
    BlendTable plain;
    BlendTable over;
    fillBlendTable(plain);
    fillBlendOverTable(over);
    for (std::uint32_t k = 0; k < 9; ++k) {
        EXPECT_EQ(plain.routines[k](0x123456, 0x654321), blendEighths(0x123456, 0x654321, k));
        // The over table passes a through unchanged at weight 0, and also whenever b is 0 at any
        // weight.
        EXPECT_EQ(over.routines[k](0x123456, 0x654321),
                  k == 0 ? 0x123456u : blendEighths(0x123456, 0x654321, k));
        EXPECT_EQ(over.routines[k](0x123456, 0), 0x123456u) << "black is transparent";
    }
}

TEST(EffectSetup, RippleWipeAtEveryResolution) {
    const struct {
        int w, h;
        float scale;
        std::int32_t profileLength, angleSteps, ring;
        float ringWidthF;
    } rows[] = {
        {320, 240, 1.0f, 50000, 4000, 1024, 1024.0f},
        {400, 300, 1.25f, 62500, 5000, 1280, 1280.0f},
        {512, 384, 1.6f, 80000, 6400, 1638, 1638.4000244140625f},
        {640, 480, 2.0f, 100000, 8000, 2048, 2048.0f},
        {800, 600, 2.5f, 125000, 10000, 2560, 2560.0f},
    };
    // Every value in the rows is its 320-pixel value times width / 320. At 512 the ring width is
    // 1024 × 1.6 = 1638.4, held as 1638 in the integer and as the nearest float in ringWidthF.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.w);
        Arena arena;
        arenaReserve(arena, 8'000'000);
        RippleWipe wipe;
        BlendTable blend;
        setupRippleWipe(wipe, blend, arena, row.w, row.h);
        EXPECT_EQ(wipe.scale, row.scale);
        EXPECT_EQ(wipe.profileLength, row.profileLength);
        EXPECT_EQ(wipe.angleSteps, row.angleSteps);
        EXPECT_EQ(wipe.angleStepsF, static_cast<float>(row.angleSteps));
        EXPECT_EQ(wipe.ringStart, row.ring);
        EXPECT_EQ(wipe.ringWidth, row.ring);
        EXPECT_EQ(wipe.ringWidthF, row.ringWidthF);
        // Routine 8 is the full weight of the second colour: (0 × 1 + 8 × 2) / 8 = 2.
        EXPECT_EQ(blend.routines[8](1, 2), 2u);

        const int cx = row.w / 2;
        const int cy = row.h / 2;
        // Each polar entry holds the radius in the high 16 bits and the angle index in the low 16.
        // The centre pixel has both at zero.
        EXPECT_EQ(wipe.polarMap[cy * row.w + cx], 0u) << "the centre";
        const std::uint32_t below = wipe.polarMap[(cy + 1) * row.w + cx];
        EXPECT_EQ(below >> 16, 4u) << "four radius units per pixel";
        // The angle index is a quarter turn times angleSteps over a full turn, truncated. At 4000
        // steps this is just under 1000 and becomes 999, the value checked in Stated320x240Values.
        EXPECT_EQ(below & 0xFFFF,
                  static_cast<std::uint32_t>(1.5707963f * wipe.angleStepsF * 0.15915494580678602));
        std::uint32_t largestRadius = 0;
        for (int i = 0; i < row.w * row.h; ++i) {
            // Every angle index must be a valid position in a table of angleSteps entries.
            ASSERT_LT(wipe.polarMap[i] & 0xFFFF, static_cast<std::uint32_t>(wipe.angleSteps));
            largestRadius = std::max(largestRadius, wipe.polarMap[i] >> 16);
        }
        // The farthest corner is half the diagonal away: 500 pixels at 800 × 600, which is 2000
        // radius units at four per pixel.
        EXPECT_LT(largestRadius, 2001u);
        // Profile: 1 outside the seven rings. The depth grows by 0.125, 0.25 and 0.375 over the first
        // three rings, so ring 3 dips to 1 - 1.05 in its middle; it keeps that depth across the ring.
        const int half = wipe.ringWidth / 2;
        // The rings are laid out downward from index profileLength − ringStart, each taking half a
        // ring width. At 320 the first ring starts at 48976 and the seventh ends at 48976 − 7 ×
        // 512 + 1 = 45393.
        const int firstRingEntry = wipe.profileLength - wipe.ringStart;
        const int lastRingEntry = firstRingEntry - 7 * half + 1;
        EXPECT_EQ(wipe.ringProfile[firstRingEntry + 1], 1.0f);
        EXPECT_EQ(wipe.ringProfile[lastRingEntry - 1], 1.0f);
        EXPECT_EQ(wipe.ringProfile[firstRingEntry], 1.0f) << "each ring starts at 1";
        const float deepest = *std::min_element(wipe.ringProfile, wipe.ringProfile + wipe.profileLength);
        // The deepest point is 1 − 1.05, which is ring 3's depth.
        EXPECT_NEAR(deepest, -0.05f, 0.001f);
        // Three half-widths below the first entry is the start of ring 3, and a further quarter
        // width reaches its middle.
        const float ring3Middle = wipe.ringProfile[firstRingEntry - 3 * half - half / 2];
        EXPECT_NEAR(ring3Middle, deepest, 1e-5f);
    }
}

TEST(EffectSetup, Stated320x240Values) {
    Arena arena;
    arenaReserve(arena, 4'000'000);
    RippleWipe wipe;
    BlendTable blend;
    setupRippleWipe(wipe, blend, arena, 320, 240);
    // One row below the centre is a quarter turn, the same 999 as computed above.
    EXPECT_EQ(wipe.polarMap[121 * 320 + 160] & 0xFFFF, 999u);
    // The sine table spans one turn, given as the float 6.2831852, in 4000 steps, computed in
    // double and stored as float.
    EXPECT_EQ(wipe.sineTable[1000], static_cast<float>(std::sin(1000 * double(6.2831852f) / 4000)));

    LensWarp lens;
    setupLensWarp(lens, arena, 320, 240);
    // Each lens entry is a source pixel index for the frame pixel at that position.
    EXPECT_EQ(lens.lensMap[120 * 320 + 160], 120 * 320 + 160) << "the centre maps to itself";
    EXPECT_TRUE(std::all_of(lens.lensMap, lens.lensMap + 320 * 240,
                            [](std::int32_t i) { return i >= 0 && i < 320 * 240; }));
    // Magnified: a pixel 40 columns right of the centre samples nearer to it.
    EXPECT_LT(lens.lensMap[120 * 320 + 200], 120 * 320 + 200);
}

TEST(EffectSetup, FlameFieldAndRowShifts) {
    MainHarness harness;
    // 768 bytes are 256 palette entries of three bytes, all 3 here.
    harness.stream.members["flame"] = std::vector<std::uint8_t>(768, 3);
    harness.stream.open("flame");
    MemberReader reader(harness.stream, harness.arena, "flame");
    FlameTexture flame;
    std::uint32_t palette[256];
    setupFlameTexture(flame, palette, reader);
    EXPECT_EQ(flame.width, 128);
    // Each palette entry is packed as 0xRRGGBB, so 3, 3, 3 becomes 0x030303.
    EXPECT_EQ(palette[255], 0x030303u);
    EXPECT_TRUE(
        std::all_of(flame.heatField, flame.heatField + 128 * 128, [](std::uint8_t v) { return v <= 191; }));
    EXPECT_EQ(flame.heatField[64], 191) << "the top row is clamped hot";
    EXPECT_LT(flame.heatField[127 * 128 + 64], 20) << "the bottom row is cold";
    // The row shifts are centred on 16. Row 8 rises to 31, and no row exceeds 32.
    EXPECT_EQ(flame.rowShift[0], 16);
    EXPECT_EQ(flame.rowShift[8], 31) << "the sine stays just under 1";
    EXPECT_TRUE(std::all_of(flame.rowShift, flame.rowShift + 128, [](std::uint8_t v) { return v <= 32; }));
}

TEST(ParticleBurst, AttractionRamp) {
    ParticleBurst burst;
    for (std::int32_t k = -1; k <= 130; ++k) {
        // The burst steps from −1 through 130. The increment is still zero at step 110 and first
        // adds 0.0024 at 111, so the attraction has reached 0.18 after step 130.
        burstStep(burst, k, RoundingMode::kUpward);
    }
    EXPECT_NEAR(burst.attraction, 0.18f, 1e-6f);
    for (std::int32_t k = 131; k <= 141; ++k) {
        burstStep(burst, k, RoundingMode::kUpward);
    }
    EXPECT_NEAR(burst.attraction, 0.9096f, 1e-5f);
    // Step 142 lands the attraction exactly on 1.
    burstStep(burst, 142, RoundingMode::kUpward);
    EXPECT_EQ(burst.attraction, 1.0f);
    EXPECT_EQ(attractionIncrement(110), 0.0f);
    EXPECT_EQ(attractionIncrement(111), 0.0024f);
    // The increment at step 145 is 64 times the increment at 111, and by step 171 it has fallen
    // back to 0.0024.
    EXPECT_EQ(attractionIncrement(145), 0.1536f);
    EXPECT_EQ(attractionIncrement(171), 0.0024f);
}

class MainLoaderTest : public ::testing::Test {
  protected:
    MainPartState* load(const formats::EffectsFileData& effects,
                        RoundingMode rounding = RoundingMode::kUpward) {
        // Each test gets the minimal model, so only the effects member changes between tests.
        harness.stream.members[kEffectsMember] = formats::writeEffectsFile(effects);
        harness.stream.members[kModelMember] = formats::writeModelFile(minimalModel());
        ShowContext context = harness.context(rounding);
        MainPartState* state = loadMainPart(context);
        EXPECT_EQ(context.roundingMode, rounding) << "the main part sets no rounding of its own";
        // The loader must read the model member through to its last byte.
        EXPECT_EQ(harness.stream.position(), harness.stream.members[kModelMember].size());
        return state;
    }
    MainHarness harness;
};

TEST_F(MainLoaderTest, ImagesPicturesAndObjects) {
    // Picture 1, picture 2 and the dissolve mask are 160 × 100. The overlay mask is replaced by a
    // full-size 320 × 240 picture XORed with 0x55.
    formats::EffectsFileData effects = minimalEffects(160, 100);
    effects.overlayMask = patternPicture(320, 240);
    for (auto& pixel : effects.overlayMask.pixels) {
        pixel = static_cast<std::uint8_t>(pixel ^ 0x55);
    }
    MainPartState* state = load(effects);
    const std::size_t pixels = 320 * 240;
    EXPECT_EQ(state->rounding, RoundingMode::kUpward);
    // The six images, one after the other.
    EXPECT_EQ(state->imageB, state->imageA + pixels);
    EXPECT_EQ(state->outputImage, state->imageB + pixels);
    EXPECT_EQ(reinterpret_cast<std::uint8_t*>(state->outputImage + pixels), state->dissolveMask);
    EXPECT_EQ(reinterpret_cast<std::uint32_t*>(state->dissolveMask + pixels), state->overlayPicture);
    EXPECT_EQ(reinterpret_cast<std::uint8_t*>(state->overlayPicture + pixels), state->overlayMask);
    EXPECT_TRUE(std::all_of(state->imageB, state->imageB + pixels, [](std::uint32_t p) { return p == 0; }));

    // Picture 1 (160 x 100) doubled across, row 7 reading row 2, through its palette; left in the frame.
    const formats::Palette palette = greyPalette();
    auto colour = [&](std::uint8_t index) {
        return (std::uint32_t{palette[3 * index]} << 16) | (palette[3 * index + 1] << 8) |
               palette[3 * index + 2];
    };
    EXPECT_EQ(state->imageA[0], colour(0));
    // Column 9 × 32768 >> 16 = 4. Row 7 × 27307 >> 16 = 2, since 100/240 rounded up is 27307. The
    // pattern index is therefore 4 + 3 × 2 = 10, looked up in the palette.
    EXPECT_EQ(state->imageA[7 * 320 + 9], colour(4 + 3 * 2));
    EXPECT_EQ(harness.surface.row(7)[9], state->imageA[7 * 320 + 9]);
    // The overlay mask is already frame-sized, so it is copied as is: 6 + 3 × 5 = 21, XORed with
    // 0x55.
    EXPECT_EQ(state->overlayMask[5 * 320 + 6], static_cast<std::uint8_t>((6 + 15) ^ 0x55));
    // The dissolve mask is scaled like picture 1 but keeps the raw indices, with no palette.
    EXPECT_EQ(state->dissolveMask[7 * 320 + 9], 4 + 3 * 2);

    ASSERT_NE(state->screen, nullptr);
    EXPECT_EQ(state->screen->image, state->outputImage);
    EXPECT_EQ(state->screen->view->clipRight, 320);
    EXPECT_EQ(state->screen->view->rotation[2].z, 1.0f);
    // The right edge is the frame width plus a half, scaled by 2^20.
    EXPECT_EQ(state->renderContext->rightEdge, 320.5f * 1048576.0f);
    EXPECT_EQ(state->renderContext->shadingTables, state->shadingTables);
    EXPECT_EQ(state->model->firstCamera()->target,
              state->model->pool(ModelNodeKind::kTarget).record<TargetNode>(0));
    EXPECT_EQ(state->records.waveDissolve.rowFrequency, 4.0f);
    EXPECT_EQ(state->records.waveDissolve.columnAmplitude, 5.0f);
    EXPECT_EQ(state->records.lensWarp.scale, 1.0f);
    EXPECT_EQ(state->records.rippleWipe.profileLength, 50000);
    EXPECT_EQ(state->flamePalette[10], colour(10));
}

TEST_F(MainLoaderTest, ParticlesStartFromTheShowsRandomSequence) {
    formats::EffectsFileData effects = minimalEffects();
    effects.particleTargets = {{1, 2, 3}, {-1, 0, 0.5f}, {0, 0, 0}};
    MainPartState* state = load(effects);
    const ParticleBurst& burst = state->records.particleBurst;
    ASSERT_EQ(burst.count, 3);
    // The generator's first draws are 41, 18467, 6334, 26500.
    const Particle& first = burst.particles[0];
    // The spawn takes the first three draws in reverse order, z, y, then x, each times 0.000002.
    // The fourth draw sets the life.
    EXPECT_EQ(first.spawn.x, 6334.0f * 0.000002f);
    EXPECT_EQ(first.spawn.y, 18467.0f * 0.000002f);
    EXPECT_EQ(first.spawn.z, 41.0f * 0.000002f);
    EXPECT_EQ(first.life, 26500 / 2000 - 1) << "one step has run";
    EXPECT_EQ(first.previous.x, first.spawn.x);
    EXPECT_EQ(burst.particles[1].target.z, 0.5f);
    for (int i = 0; i < 3; ++i) {
        const tracks::Vec3& spawn = burst.particles[i].spawn;
        for (float c : {spawn.x, spawn.y, spawn.z}) {
            EXPECT_GE(c, 0.0f);
            // The largest draw, 32767, times 0.000002 is 0.065534, so every coordinate lies below
            // 0.0656.
            EXPECT_LT(c, 0.0656f);
        }
    }
    EXPECT_EQ(burst.step, 0);
    EXPECT_EQ(burst.active, 0);
    EXPECT_EQ(burst.swirl, static_cast<float>(4.0f * 0.9756097560975611));
    EXPECT_EQ(burst.attraction, 0.0f);
    EXPECT_EQ(burst.sineSteps, 256);
    EXPECT_EQ(burst.sineTable[64], static_cast<float>(std::sin(64 * double(6.28318f) / 256)));
    // Both members carry the grey palette, so the packed entries agree.
    EXPECT_EQ(state->particlePalette[200], state->flamePalette[200]);
}

// A burst with no particles still gets its sine table and swirl set.
TEST_F(MainLoaderTest, AnEmptyBurstStillBuildsItsTables) {
    MainPartState* state = load(minimalEffects());
    EXPECT_EQ(state->records.particleBurst.count, 0);
    EXPECT_NE(state->records.particleBurst.sineTable, nullptr);
    EXPECT_EQ(state->records.particleBurst.swirl, static_cast<float>(4.0f * 0.9756097560975611));
}

TEST_F(MainLoaderTest, CorruptEffectsData) {
    harness.stream.members[kModelMember] = formats::writeModelFile(minimalModel());
    auto failure = [&](const formats::EffectsFileData& effects) {
        harness.stream.members[kEffectsMember] = formats::writeEffectsFile(effects);
        return fatalMessageOf([&] {
            ShowContext context = harness.context();
            loadMainPart(context);
        });
    };
    formats::EffectsFileData empty = minimalEffects();
    empty.picture2 = {0, 5, {}};
    // A width of 0 is rejected before any pixels are read.
    EXPECT_EQ(failure(empty), "Corrupt data in 2dfx.bin: picture width 0 outside 1..65535");
    formats::EffectsFileData huge = minimalEffects();
    huge.dissolveMask = {4, 70000, {}};
    EXPECT_EQ(failure(huge), "Corrupt data in 2dfx.bin: picture height 70000 outside 1..65535");
    std::vector<std::uint8_t> cut = formats::writeEffectsFile(minimalEffects());
    // Cutting off the last 10 bytes makes the loader read past the end of the member.
    cut.resize(cut.size() - 10);
    harness.stream.members[kEffectsMember] = cut;
    EXPECT_EQ(fatalMessageOf([&] {
                  ShowContext context = harness.context();
                  loadMainPart(context);
              }),
              "Corrupt data file: 2dfx.bin read past its end");
    std::vector<std::uint8_t> negative = formats::writeEffectsFile(minimalEffects());
    const std::int32_t minusOne = -1;
    // The particle count is the int32 after palette 1 (768 bytes), picture 1's 8 header bytes and
    // its 320 × 240 pixels.
    std::memcpy(negative.data() + 768 + 8 + 320 * 240, &minusOne, 4);
    harness.stream.members[kEffectsMember] = negative;
    EXPECT_EQ(fatalMessageOf([&] {
                  ShowContext context = harness.context();
                  loadMainPart(context);
              }),
              "Corrupt data in 2dfx.bin: particle count -1");
}

}  // namespace
}  // namespace veldrin::mainpart
