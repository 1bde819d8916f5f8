// The main part's screen effects against slow references written pixel by pixel and channel by channel
// from their definitions, on random images at several frame sizes, both pixel paths and every rounding.
#include "mainpart/screen_effects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "mainpart/clear_image.h"
#include "mainpart/effect_setup.h"
#include "mainpart/lens_composite.h"
#include "mainpart/mask_dissolve.h"
#include "mainpart/packed_blend.h"
#include "mainpart/ripple_wipe.h"
#include "mainpart/wave_dissolve.h"
#include "shell/arena.h"

namespace veldrin::mainpart {
namespace {

// Checks each screen effect (the packed blend table, the ripple wipe, the lens composite, the mask
// dissolve and the wave dissolve) against a slow reference that recomputes every pixel from its
// definition, over the sizes in kSizes, both PixelPath values and, where a rounding is involved,
// each RoundingMode. Images come from seeded mt19937 generators so a failure repeats, and
// expectSameImage stops at the first differing pixel. The stateful references keep their own
// progress records and run in lockstep with the code under test, so each frame's image and the
// fields carried into the next frame are both compared. The last test reaches the same effects
// through the hooks screenEffects installs on MainRunnerInputs.
struct FrameSize {
    std::int32_t width;
    std::int32_t height;
};

// The show's smallest and largest sizes, odd ones so that no row is a whole number of pixel groups, and
// a frame so tall that its corners lie further out than the wipe's profile reaches.
constexpr FrameSize kSizes[] = {{320, 240}, {1600, 1200}, {321, 241}, {13, 7}, {40, 200}};
// Every comparison runs on both paths, so the portable and packed code must agree pixel for pixel.
constexpr PixelPath kPaths[] = {PixelPath::kPortable, PixelPath::kPacked};
constexpr RoundingMode kModes[] = {RoundingMode::kUpward, RoundingMode::kNearest, RoundingMode::kTruncate};

std::size_t pixelsOf(const FrameSize& size) {
    return static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height);
}

// Random 0x00RRGGBB pixels; a few are black, which the wave dissolve treats as transparent.
std::vector<std::uint32_t> randomImage(std::size_t count, std::mt19937& random) {
    // About one pixel in sixteen is set to zero; the rest call the generator a second time for
    // their colour.
    std::vector<std::uint32_t> image(count);
    for (std::uint32_t& pixel : image) {
        // The top byte is always clear, so a pixel only ever differs in its three colour channels.
        pixel = random() % 16 == 0 ? 0u : random() & 0x00FFFFFFu;
    }
    return image;
}

// Every byte value from 0 to 255 can occur.
std::vector<std::uint8_t> randomMask(std::size_t count, std::mt19937& random) {
    std::vector<std::uint8_t> mask(count);
    for (std::uint8_t& value : mask) {
        value = static_cast<std::uint8_t>(random());
    }
    return mask;
}

std::uint32_t channel(std::uint32_t pixel, int shift) {
    return (pixel >> shift) & 0xFF;
}

// floor(((8 - k) a + k b) / 8) for each of the three channels.
std::uint32_t referenceBlend(std::uint32_t a, std::uint32_t b, std::int32_t k) {
    std::uint32_t result = 0;
    for (int shift : {0, 8, 16}) {
        const auto weight = static_cast<std::uint32_t>(k);
        result |= (((8 - weight) * channel(a, shift) + weight * channel(b, shift)) / 8) << shift;
    }
    return result;
}

// Prints the first differing pixel, so a failure names a case to paste into a test.
void expectSameImage(const std::uint32_t* expected, const std::uint32_t* actual, const FrameSize& size,
                     const char* what) {
    // Returns at the first mismatch, so a broken effect reports one pixel rather than thousands.
    for (std::size_t i = 0; i < pixelsOf(size); ++i) {
        if (expected[i] != actual[i]) {
            ADD_FAILURE() << what << " at " << size.width << "x" << size.height << ": pixel ("
                          << i % size.width << ", " << i / size.width << ") is " << std::hex << actual[i]
                          << ", expected " << expected[i];
            return;
        }
    }
}

// ---- The blend family --------------------------------------------------------------------------------

TEST(PackedBlend, EveryWeightOfEveryBytePairIsTheFlooredMix) {
    BlendTable table;
    fillBlendTable(table);
    // Covers every weight the table holds against every byte pair, so the table is checked
    // exhaustively rather than sampled.
    for (std::int32_t k = 0; k < kBlendSteps; ++k) {
        for (std::uint32_t a = 0; a < 256; ++a) {
            for (std::uint32_t b = 0; b < 256; ++b) {
                const std::uint32_t mix = ((8 - k) * a + k * b) / 8;
                // The pair in all three channels at once, each with its own partner.
                const std::uint32_t wordA = a << 16 | (255 - a) << 8 | b;
                const std::uint32_t wordB = b << 16 | (255 - b) << 8 | a;
                const std::uint32_t expected = referenceBlend(wordA, wordB, k);
                // Checks that the reference's red channel matches the floored mix computed
                // directly.
                ASSERT_EQ(channel(expected, 16), mix);
                ASSERT_EQ(table.routines[k](wordA, wordB), expected) << a << " " << b << " k " << k;
#if defined(__SSE2__)
                // _mm_set_epi32 lists lanes from high to low, so lane 0 gets weight k, lane 1 gets
                // -3, lane 2 gets 9 and lane 3 gets 0; the asserts below show that out-of-range
                // weights are clamped.
                const __m128i packed = blendFourPixels(_mm_set1_epi32(static_cast<int>(wordA)),
                                                       _mm_set1_epi32(static_cast<int>(wordB)),
                                                       clampAndSpreadWeights(_mm_set_epi32(0, 9, -3, k)));
                alignas(16) std::uint32_t lanes[4];
                storeFourPixels(lanes, packed);
                ASSERT_EQ(lanes[0], expected) << a << " " << b << " k " << k;
                ASSERT_EQ(lanes[1], wordA) << "weights below 0 clamp to 0";
                ASSERT_EQ(lanes[2], wordB) << "weights above 8 clamp to 8";
#endif
            }
        }
    }
    // Weight 4 is an even mix: red and green each get (4 × 255 + 4 × 0) / 8 = 127, that is 0x7F.
    EXPECT_EQ(table.routines[4](0x00FF0000, 0x0000FF00), 0x007F7F00u);
}

// ---- Ripple wipe -------------------------------------------------------------------------------------

// The picture, the scene and the target back to back, as the loader lays the images out, so samples past
// an image read the next one.
struct WipeImages {
    // All three images live in one vector, so a sample index past the end of the picture reads the
    // scene, and one past the scene reads the target.
    explicit WipeImages(const FrameSize& size, std::mt19937& random)
        : pixels(pixelsOf(size)), memory(randomImage(3 * pixels, random)) {}
    std::uint32_t* picture() { return memory.data(); }
    std::uint32_t* scene() { return memory.data() + pixels; }
    std::uint32_t* target() { return memory.data() + 2 * pixels; }
    std::size_t pixels;
    std::vector<std::uint32_t> memory;
};

// Where a pixel's samples are read, counted linearly from an image's first pixel.
std::int64_t referenceSampleIndex(const RippleWipe& wipe, std::int32_t profileStart, std::uint32_t word,
                                  RoundingMode mode) {
    // The high 16 bits of a polar-map word are the radius and the low 16 bits are the angle index
    // into the cosine and sine tables.
    const auto r = static_cast<std::int32_t>(word >> 16);
    const std::uint32_t a = word & 0xFFFF;
    // Past the profile's end no ring lies: such radii take the last entry, 1.0.
    const std::int32_t entry = std::min(profileStart + r, wipe.profileLength - 1);
    // The displacement grows with the radius and is scaled by the ring profile at this pixel's
    // place in the current window.
    const float m = static_cast<float>(r) * wipe.ringProfile[entry] * 0.25f;
    // The rounding mode decides which neighbouring pixel a displacement that falls between pixels
    // samples.
    const std::int32_t x = convertToInt(static_cast<double>(wipe.cosineTable[a] * m), mode);
    const std::int32_t y = convertToInt(static_cast<double>(wipe.sineTable[a] * m), mode);
    // The displacement is centred on the frame's middle and turned into a linear index, so it can
    // fall past a row's end or past the last row.
    return std::int64_t{y + wipe.height / 2} * wipe.width + (x + wipe.width / 2);
}

// One wipe frame as the text reads: each row's samples first, then its blends, then the next frame's ring
// window and front. Asserts that no sample leaves the reach the images provide.
void referenceWipeFrame(const RippleWipe& wipe, RippleWipeProgress& progress, WipeImages& images,
                        std::int32_t t, RoundingMode mode) {
    // A negative ringOffset marks a record that has not drawn a frame yet, so the window starts at
    // its initial place.
    if (progress.ringOffset < 0) {
        progress.ringOffset =
            truncToInt(static_cast<float>(wipe.profileLength - wipe.ringStart) / wipe.scale);
    }
    const std::int32_t base = truncToInt(static_cast<float>(progress.ringOffset) * wipe.scale);
    ASSERT_EQ(wipe.ringProfile[wipe.profileLength - 1], 1.0f);
    // The reach is one row past the end of an image, the furthest the back-to-back layout lets a
    // sample read.
    const std::int64_t reach = std::int64_t{wipe.width} * wipe.height + wipe.width;
    // A row's samples are all gathered before any of its pixels is blended, so writing the target
    // cannot change a sample still to be read.
    std::vector<std::uint32_t> pictureSamples(static_cast<std::size_t>(wipe.width));
    std::vector<std::uint32_t> sceneSamples(static_cast<std::size_t>(wipe.width));
    for (std::int32_t y = 0; y < wipe.height; ++y) {
        const std::uint32_t* polar = wipe.polarMap + std::int64_t{y} * wipe.width;
        for (std::int32_t x = 0; x < wipe.width; ++x) {
            const std::int64_t index = referenceSampleIndex(wipe, base, polar[x], mode);
            ASSERT_GE(index, 0) << "pixel " << x << ", " << y;
            ASSERT_LE(index, reach) << "pixel " << x << ", " << y;
            pictureSamples[x] = images.picture()[index];
            sceneSamples[x] = images.scene()[index];
        }
        for (std::int32_t x = 0; x < wipe.width; ++x) {
            // The weight grows with how far the front has passed the pixel's radius: with the
            // front at 2646, radius 1000 gives 1646 >> 7 = 12, clamped to 8 (all scene), and
            // radius 2600 gives 46 >> 7 = 0 (all picture).
            const std::int32_t k =
                std::clamp((progress.wipeFront - static_cast<std::int32_t>(polar[x] >> 16)) >> 7, 0, 8);
            images.target()[std::int64_t{y} * wipe.width + x] =
                referenceBlend(pictureSamples[x], sceneSamples[x], k);
        }
    }
    // h is the distance the rings have travelled, 0.56 per millisecond.
    const auto h = static_cast<float>(t * 0.56);
    if (static_cast<float>(wipe.ringWidth) / wipe.scale < h) {
        // At 320x240 the ring width over the scale is 1024, so at t 2000 h is 1120 and the front
        // becomes trunc((1120 - 1024) × 0.8333) = 80.
        progress.wipeFront =
            truncToInt((h - static_cast<float>(wipe.ringWidth) / wipe.scale) * 0.8333333333333334);
        // Frames wider than 800 pixels widen the front with their width, so that the wipe ends
        // with as much of their picture uncovered as 800x600's.
        if (wipe.width > 800) {
            // At 1600 pixels wide the front is doubled, 1600 / 800.
            progress.wipeFront =
                static_cast<std::int32_t>(std::int64_t{progress.wipeFront} * wipe.width / 800);
        }
    }
    // The next window lies h entries further along the profile, so the rings move outward as time
    // passes.
    progress.ringOffset =
        truncToInt(static_cast<float>(wipe.profileLength - wipe.ringStart) / wipe.scale - h);
}

struct WipeFixture {
    explicit WipeFixture(const FrameSize& size) {
        arenaReserve(arena, 20'000'000);
        // Each fixture builds the polar map, ring profile and blend table for one frame size in
        // its own arena.
        setupRippleWipe(wipe, blend, arena, size.width, size.height);
    }
    Arena arena;
    RippleWipe wipe;
    BlendTable blend;
};

TEST(RippleWipe, MatchesTheReferenceFrameByFrame) {
    // Before the front moves, while it opens the middle, and near the end of the wipe.
    const std::int32_t times[] = {0, 900, 2400, 3300, 5200, 7499};
    std::mt19937 random(11);
    for (const FrameSize& size : kSizes) {
        WipeFixture fixture(size);
        // Only 1600x1200 passes a million pixels.
        const bool large = pixelsOf(size) > 1'000'000;
        for (RoundingMode mode : kModes) {
            for (PixelPath path : kPaths) {
                if (large && (mode != RoundingMode::kUpward || path == PixelPath::kPortable)) {
                    continue;  // the largest size once, as the show plays it
                }
                WipeImages expected(size, random);
                // The actual images start as a copy of the expected ones, so any difference comes
                // from the effect alone.
                WipeImages actual = expected;
                // Fresh records for each mode and path, so every combination starts from the
                // wipe's first frame.
                RippleWipeProgress expectedProgress;
                RippleWipeProgress actualProgress;
                for (std::int32_t t : times) {
                    referenceWipeFrame(fixture.wipe, expectedProgress, expected, t, mode);
                    rippleWipeFrame(fixture.wipe, actualProgress, fixture.blend, actual.picture(),
                                    actual.scene(), actual.target(), t, mode, path);
                    ASSERT_EQ(actualProgress.ringOffset, expectedProgress.ringOffset) << t;
                    ASSERT_EQ(actualProgress.wipeFront, expectedProgress.wipeFront) << t;
                    expectSameImage(expected.target(), actual.target(), size, "ripple wipe");
                    // Stops at the first failing frame, so one fault does not repeat across every
                    // later time.
                    if (HasFailure()) {
                        FAIL() << "at t = " << t << ", mode " << int(mode) << ", path " << int(path);
                    }
                }
            }
        }
    }
}

TEST(RippleWipe, RingWindowAndFrontAt320x240) {
    WipeFixture fixture({320, 240});
    // Per frame: the time, then the ring window and front the next frame uses. The front starts once the
    // rings have travelled one ring width (1024 entries at 0.56 per ms: after 1828.6 ms).
    const struct {
        std::int32_t t, ringOffset, wipeFront;
    } rows[] = {{0, 48976, 0},    {1000, 48416, 0},  {1828, 47952, 0},
                {1829, 47951, 0}, {2000, 47856, 80}, {7499, 44776, 2646}};
    // The images stay zero; only the progress fields are checked.
    std::vector<std::uint32_t> images(3 * 320 * 240);
    RippleWipeProgress progress;
    for (const auto& row : rows) {
        rippleWipeFrame(fixture.wipe, progress, fixture.blend, images.data(), images.data() + 320 * 240,
                        images.data() + 2 * 320 * 240, row.t, RoundingMode::kUpward);
        EXPECT_EQ(progress.ringOffset, row.ringOffset) << row.t;
        EXPECT_EQ(progress.wipeFront, row.wipeFront) << row.t;
    }
}

TEST(RippleWipe, AtTimeZeroEveryPixelShowsThePictureNearItself) {
    for (const FrameSize& size : {FrameSize{320, 240}, FrameSize{800, 600}}) {
        WipeFixture fixture(size);
        std::mt19937 random(5);
        WipeImages images(size, random);
        RippleWipeProgress progress;
        rippleWipeFrame(fixture.wipe, progress, fixture.blend, images.picture(), images.scene(),
                        images.target(), 0, RoundingMode::kUpward);
        // The front is 0: only the picture shows. The first ring has not yet entered the frame, so each
        // pixel samples itself, give or take the rounding of its angle and of the displacement.
        for (std::int32_t y = 0; y < size.height; ++y) {
            for (std::int32_t x = 0; x < size.width; ++x) {
                const std::int64_t i = std::int64_t{y} * size.width + x;
                bool nearby = false;
                for (std::int32_t dy = -1; dy <= 1 && !nearby; ++dy) {
                    for (std::int32_t dx = -1; dx <= 1 && !nearby; ++dx) {
                        // Neighbours are indexed through the whole back-to-back block, so a
                        // bottom-row pixel may match the scene's first row, which is where its
                        // sample lands.
                        const std::int64_t j = i + std::int64_t{dy} * size.width + dx;
                        nearby = j >= 0 && images.target()[i] == images.memory[static_cast<std::size_t>(j)];
                    }
                }
                ASSERT_TRUE(nearby) << size.width << "x" << size.height << " pixel " << x << ", " << y;
            }
        }
    }
}

TEST(RippleWipe, SamplesPastTheLastColumnAndRowReadOnInMemory) {
    // Rounded up, a pixel near the right edge whose angle index was truncated towards the x axis reaches
    // column W: the next row's first pixel. Near the bottom, row H: the next image's first row.
    const FrameSize size{320, 240};
    WipeFixture fixture(size);
    // The window for the first frame, given in entries.
    const std::int32_t base =
        fixture.wipe.profileLength - fixture.wipe.ringStart;  // the first frame's window
    std::int32_t pastRight = 0;
    std::int32_t pastBottom = 0;
    for (std::int32_t i = 0; i < size.width * size.height; ++i) {
        const std::int64_t index =
            referenceSampleIndex(fixture.wipe, base, fixture.wipe.polarMap[i], RoundingMode::kUpward);
        const std::int64_t row = index / size.width;
        const std::int64_t column = index % size.width;
        // Counts last-column pixels whose sample lands in column 0, which is the first pixel of
        // the next row.
        pastRight += column == 0 && i % size.width == size.width - 1 ? 1 : 0;
        // Counts samples that land on row H, the first row of the next image.
        pastBottom += row == size.height ? 1 : 0;
    }
    EXPECT_GT(pastRight, 0);
    EXPECT_GT(pastBottom, 0);

    // A uniform picture and scene, each followed by a different colour: the wipe's first frame shows the
    // picture, and the picture's colour only, except where a sample read past it.
    std::vector<std::uint32_t> memory(3 * pixelsOf(size) + 1, 0);
    std::fill_n(memory.begin(), pixelsOf(size), 0x00102030u);
    std::fill_n(memory.begin() + static_cast<std::ptrdiff_t>(pixelsOf(size)), pixelsOf(size), 0x00A0B0C0u);
    RippleWipeProgress progress;
    rippleWipeFrame(fixture.wipe, progress, fixture.blend, memory.data(), memory.data() + pixelsOf(size),
                    memory.data() + 2 * pixelsOf(size), 0, RoundingMode::kUpward);
    const std::uint32_t* target = memory.data() + 2 * pixelsOf(size);
    const auto fromScene = std::count(target, target + pixelsOf(size), 0x00A0B0C0u);
    // Samples past the right edge land on the picture's next row, which has the same colour, so
    // only those past the bottom, which read the scene, change colour; at t 0 the weight is 0, so
    // the picture sample alone is shown.
    EXPECT_EQ(fromScene, pastBottom) << "row H of the picture is the scene's first row";
    EXPECT_EQ(fromScene + std::count(target, target + pixelsOf(size), 0x00102030u),
              static_cast<std::ptrdiff_t>(pixelsOf(size)));
}

// ---- Lens composite ----------------------------------------------------------------------------------

std::uint32_t referenceLensPixel(std::uint32_t scene, std::uint32_t overlay, bool inside) {
    std::uint32_t result = 0;
    for (int shift : {0, 8, 16}) {
        // Each channel's low bit is dropped before adding, so the sum of two channels fits in 9
        // bits and halving brings it back to 8: (254 + 254) >> 1 = 254.
        const std::uint32_t picture = channel(overlay, shift) & 0xFE;
        // Inside the mask, the average of the warped scene and the picture; outside it, the
        // picture at half brightness.
        const std::uint32_t value = inside ? ((channel(scene, shift) & 0xFE) + picture) >> 1 : picture >> 1;
        result |= value << shift;
    }
    return result;
}

struct LensFixture {
    explicit LensFixture(const FrameSize& size) {
        arenaReserve(arena, 10'000'000);
        setupLensWarp(lens, arena, size.width, size.height);
    }
    Arena arena;
    LensWarp lens;
};

TEST(LensComposite, MatchesTheReferenceOnRandomImagesAndMasks) {
    std::mt19937 random(21);
    for (const FrameSize& size : kSizes) {
        LensFixture fixture(size);
        const std::vector<std::uint32_t> overlay = randomImage(pixelsOf(size), random);
        const std::vector<std::uint32_t> scene = randomImage(pixelsOf(size), random);
        // Random bytes, then whole groups of zeros and of non-zeros, as a real mask has them.
        std::vector<std::uint8_t> mask = randomMask(pixelsOf(size), random);
        for (std::size_t i = 0; i < mask.size(); ++i) {
            // Runs of 64 pixels cycle through all zeros, small values from 0 to 3, and raw random
            // bytes, so a group can be all outside, mixed or mostly inside.
            mask[i] = (i / 64) % 3 == 0 ? 0 : ((i / 64) % 3 == 1 ? mask[i] % 4 : mask[i]);
        }
        std::vector<std::uint32_t> expected(pixelsOf(size));
        for (std::size_t i = 0; i < expected.size(); ++i) {
            // The scene is read through the lens map, so each pixel takes its scene sample from
            // the index the map holds for it.
            expected[i] = referenceLensPixel(scene[static_cast<std::size_t>(fixture.lens.lensMap[i])],
                                             overlay[i], mask[i] != 0);
        }
        for (PixelPath path : kPaths) {
            // Pre-filled with a pattern no effect writes here, so any pixel left unwritten fails.
            std::vector<std::uint32_t> actual(pixelsOf(size), 0xDEADBEEF);
            lensComposite(fixture.lens, overlay.data(), mask.data(), scene.data(), actual.data(), path);
            expectSameImage(expected.data(), actual.data(), size, "lens composite");
        }
    }
}

TEST(LensComposite, AnEmptyMaskShowsThePictureAtHalfBrightness) {
    const FrameSize size{321, 241};
    LensFixture fixture(size);
    std::mt19937 random(3);
    const std::vector<std::uint32_t> overlay = randomImage(pixelsOf(size), random);
    const std::vector<std::uint32_t> scene = randomImage(pixelsOf(size), random);
    // An all-zero mask puts every pixel outside the lens.
    const std::vector<std::uint8_t> mask(pixelsOf(size), 0);
    for (PixelPath path : kPaths) {
        std::vector<std::uint32_t> actual(pixelsOf(size));
        lensComposite(fixture.lens, overlay.data(), mask.data(), scene.data(), actual.data(), path);
        for (std::size_t i = 0; i < actual.size(); ++i) {
            const std::uint32_t halved = (channel(overlay[i], 16) / 2) << 16 |
                                         (channel(overlay[i], 8) / 2) << 8 | channel(overlay[i], 0) / 2;
            ASSERT_EQ(actual[i], halved) << i;
        }
    }
    std::vector<std::uint32_t> one(1);
    const std::uint8_t inside = 1;
    std::int32_t itself = 0;
    // A one-pixel lens whose map points at its own pixel, so the scene pixel lands unwarped.
    LensWarp single{1, 1, &itself, 1.0f};
    const std::uint32_t white = 0x00FFFFFF;
    const std::uint32_t odd = 0x00030507;
    lensComposite(single, &white, &inside, &odd, one.data());
    EXPECT_EQ(one[0], 0x00808182u) << "(254 + 2) / 2, (254 + 4) / 2, (254 + 6) / 2";
}

// ---- Mask dissolve -----------------------------------------------------------------------------------

TEST(MaskDissolve, MatchesTheReferenceAtEveryLevel) {
    std::mt19937 random(31);
    BlendTable blend;
    fillBlendTable(blend);
    for (const FrameSize& size : kSizes) {
        const std::size_t count = pixelsOf(size);
        const std::vector<std::uint32_t> from = randomImage(count, random);
        const std::vector<std::uint32_t> to = randomImage(count, random);
        const std::vector<std::uint8_t> mask = randomMask(count, random);
        const bool large = count > 1'000'000;
        // Worked cases: mask 255 with level -255 gives 0 >> 2 = 0; mask 200 with level -100 gives
        // 25, clamped to 8; mask 0 with level -31 gives -8, clamped to 0. The extreme levels check
        // that the effect's own sum of mask and level still clamps as the 64-bit reference does.
        std::vector<std::int32_t> levels = {
            -2'000'000'000, -257, -256, -255, -200, -100, -31, 0, 17, 31, 32, 44, 2'000'000'000};
        if (large) {
            // The large frame runs only three levels, to keep the test's time down.
            levels = {-256, -120, 44};
        }
        for (std::int32_t level : levels) {
            std::vector<std::uint32_t> expected(count);
            for (std::size_t i = 0; i < count; ++i) {
                const std::int64_t k = std::clamp<std::int64_t>((mask[i] + std::int64_t{level}) >> 2, 0, 8);
                expected[i] = referenceBlend(from[i], to[i], static_cast<std::int32_t>(k));
            }
            for (PixelPath path : kPaths) {
                std::vector<std::uint32_t> actual(count, 0xDEADBEEF);
                maskDissolveFrame(blend, from.data(), to.data(), actual.data(), mask.data(), level,
                                  static_cast<std::int64_t>(count), path);
                expectSameImage(expected.data(), actual.data(), size, "mask dissolve");
                if (HasFailure()) {
                    FAIL() << "level " << level << ", path " << int(path);
                }
            }
        }
    }
}

TEST(MaskDissolve, TheWindowStartsOnTheFirstImageAndEndsOnTheSecond) {
    std::mt19937 random(32);
    BlendTable blend;
    fillBlendTable(blend);
    // 641 pixels, an odd count, so the last pixel falls outside any whole group.
    const std::size_t count = 641;
    const std::vector<std::uint32_t> from = randomImage(count, random);
    const std::vector<std::uint32_t> to = randomImage(count, random);
    std::vector<std::uint8_t> mask = randomMask(count, random);
    mask[0] = 0;
    mask[1] = 255;
    for (PixelPath path : kPaths) {
        std::vector<std::uint32_t> actual(count);
        // At -256 even mask 255 gives (255 - 256) >> 2 = -1, weight 0, so every pixel is from.
        maskDissolveFrame(blend, from.data(), to.data(), actual.data(), mask.data(), -256, count, path);
        EXPECT_EQ(actual, from);
        // At 44 even mask 0 gives 44 >> 2 = 11, weight 8, so every pixel is to.
        maskDissolveFrame(blend, from.data(), to.data(), actual.data(), mask.data(), 44, count, path);
        EXPECT_EQ(actual, to);
        // The brightest mask value changes first; each weight step takes four levels.
        maskDissolveFrame(blend, from.data(), to.data(), actual.data(), mask.data(), -252, count, path);
        EXPECT_EQ(actual[0], from[0]);
        EXPECT_EQ(actual[1], referenceBlend(from[1], to[1], 0));
        maskDissolveFrame(blend, from.data(), to.data(), actual.data(), mask.data(), -251, count, path);
        EXPECT_EQ(actual[1], referenceBlend(from[1], to[1], 1));
    }
}

// ---- Wave dissolve -----------------------------------------------------------------------------------

void referenceWaveMap(std::vector<std::int32_t>& map, std::int32_t count, float amplitude, float frequency,
                      float phase) {
    map.resize(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        const float angle =
            frequency * (static_cast<float>(i) / static_cast<float>(count)) * 6.28318f - phase;
        const auto wave = static_cast<float>(std::sin(static_cast<double>(angle)));
        // Each index moves by the amplitude times the sine, truncated, and is clamped to the
        // image, so the map never reads outside it.
        map[static_cast<std::size_t>(i)] = std::clamp(i + truncToInt(amplitude * wave), 0, count - 1);
    }
}

// One frame as the text reads, then the record's wave for the next one.
void referenceWaveFrame(WaveDissolve& wave, std::int32_t elapsed, const std::uint32_t* from,
                        const std::uint32_t* to, std::uint32_t* target) {
    std::vector<std::int32_t> columns;
    std::vector<std::int32_t> rows;
    referenceWaveMap(columns, wave.width, wave.columnAmplitude, wave.columnFrequency, wave.columnPhase);
    referenceWaveMap(rows, wave.height, wave.rowAmplitude, wave.rowFrequency, wave.rowPhase);
    // The maps are written into the record so they can be compared with the ones the effect leaves
    // in its own record.
    std::copy(columns.begin(), columns.end(), wave.columnMap);
    std::copy(rows.begin(), rows.end(), wave.rowMap);
    const std::int32_t k = std::clamp(truncToInt(wave.blend), 0, 8);
    for (std::int32_t y = 0; y < wave.height; ++y) {
        for (std::int32_t x = 0; x < wave.width; ++x) {
            const std::uint32_t a = from[std::int64_t{y} * wave.width + x];
            const std::uint32_t b = to[std::int64_t{rows[static_cast<std::size_t>(y)]} * wave.width +
                                       columns[static_cast<std::size_t>(x)]];
            // A black to sample keeps the from pixel, as does weight 0.
            target[std::int64_t{y} * wave.width + x] = (k == 0 || b == 0) ? a : referenceBlend(a, b, k);
        }
    }
    // The record is updated after drawing, so each frame draws with the wave the previous call
    // left. At 1500 ms, s is 1.5, giving phase 22.5, amplitude 1.25, frequencies 10.5 and 12.75,
    // and blend weight 9.
    const double s = elapsed * 0.001;
    wave.columnPhase = wave.rowPhase = static_cast<float>(15 * s);
    wave.columnAmplitude = wave.rowAmplitude = static_cast<float>(std::max(5 - 2.5 * s, 0.0));
    wave.columnFrequency = static_cast<float>(std::max(12 - s, 3.0));
    wave.rowFrequency = static_cast<float>(std::max(15 - 1.5 * s, 3.0));
    wave.blend = static_cast<float>(6 * s);
}

struct WaveFixture {
    explicit WaveFixture(const FrameSize& size) {
        arenaReserve(arena, 100'000);
        setupWaveDissolve(wave, blend, arena, size.width, size.height);
    }
    Arena arena;
    WaveDissolve wave;
    BlendTable blend;
};

TEST(WaveDissolve, MatchesTheReferenceOverTheTransition) {
    // The runner's elapsed times: the first frame, then the weight climbing and the wave calming.
    const std::int32_t elapsed[] = {660, 700, 850, 1000, 1200, 1334, 1700, 2000, 2017};
    std::mt19937 random(41);
    for (const FrameSize& size : kSizes) {
        const std::vector<std::uint32_t> from = randomImage(pixelsOf(size), random);
        const std::vector<std::uint32_t> to = randomImage(pixelsOf(size), random);
        for (PixelPath path : kPaths) {
            // Separate fixtures give the reference and the effect their own records and maps, both
            // starting from the load values.
            WaveFixture expectedFixture(size);
            WaveFixture actualFixture(size);
            WaveDissolve& expectedWave = expectedFixture.wave;
            WaveDissolve& actualWave = actualFixture.wave;
            std::vector<std::uint32_t> expected(pixelsOf(size));
            std::vector<std::uint32_t> actual(pixelsOf(size));
            for (std::int32_t t : elapsed) {
                referenceWaveFrame(expectedWave, t, from.data(), to.data(), expected.data());
                waveDissolveFrame(actualWave, actualFixture.blend, t, from.data(), to.data(), actual.data(),
                                  path);
                expectSameImage(expected.data(), actual.data(), size, "wave dissolve");
                ASSERT_TRUE(
                    std::equal(actualWave.rowMap, actualWave.rowMap + size.height, expectedWave.rowMap));
                ASSERT_TRUE(std::equal(actualWave.columnMap, actualWave.columnMap + size.width,
                                       expectedWave.columnMap));
                // After each frame the carried fields must match exactly, since the next frame
                // draws with them.
                ASSERT_EQ(actualWave.blend, expectedWave.blend);
                ASSERT_EQ(actualWave.columnAmplitude, expectedWave.columnAmplitude);
                ASSERT_EQ(actualWave.columnFrequency, expectedWave.columnFrequency);
                ASSERT_EQ(actualWave.rowFrequency, expectedWave.rowFrequency);
                ASSERT_EQ(actualWave.rowPhase, expectedWave.rowPhase);
                if (HasFailure()) {
                    FAIL() << "elapsed " << t << ", path " << int(path);
                }
            }
        }
    }
}

TEST(WaveDissolve, TheFirstFrameShowsTheStartAndBlackNeverReplacesIt) {
    const FrameSize size{321, 241};
    std::mt19937 random(42);
    const std::vector<std::uint32_t> from = randomImage(pixelsOf(size), random);
    std::vector<std::uint32_t> to = randomImage(pixelsOf(size), random);
    // The target frame drawn on black: its left half is uncovered.
    for (std::size_t i = 0; i < to.size(); ++i) {
        if (static_cast<std::int32_t>(i % size.width) < size.width / 2) {
            to[i] = 0;
        }
    }
    for (PixelPath path : kPaths) {
        WaveFixture fixture(size);
        std::vector<std::uint32_t> actual(pixelsOf(size));
        // The first frame draws with the load values: weight 0, whatever the elapsed time.
        waveDissolveFrame(fixture.wave, fixture.blend, 1500, from.data(), to.data(), actual.data(), path);
        // The first frame draws with the load values, so no pixel changes, whatever the elapsed
        // time.
        EXPECT_EQ(actual, from);
        EXPECT_EQ(fixture.wave.blend, 9.0f) << "the next frame's weight, from 1.5 s";
        EXPECT_EQ(fixture.wave.columnAmplitude, 1.25f);
        EXPECT_EQ(fixture.wave.columnFrequency, 10.5f);
        EXPECT_EQ(fixture.wave.rowFrequency, 12.75f);
        EXPECT_EQ(fixture.wave.rowPhase, 22.5f);
        // Weight 8 (9 clamped): every pixel shows `to`, except where `to` is black.
        waveDissolveFrame(fixture.wave, fixture.blend, 2000, from.data(), to.data(), actual.data(), path);
        std::size_t kept = 0;
        for (std::int32_t y = 0; y < size.height; ++y) {
            for (std::int32_t x = 0; x < size.width; ++x) {
                const std::size_t i = static_cast<std::size_t>(y) * size.width + static_cast<std::size_t>(x);
                const std::uint32_t b = to[static_cast<std::size_t>(fixture.wave.rowMap[y]) * size.width +
                                           static_cast<std::size_t>(fixture.wave.columnMap[x])];
                // At weight 8 each pixel is its mapped to sample, or from where that sample is
                // black.
                ASSERT_EQ(actual[i], b == 0 ? from[i] : b) << x << ", " << y;
                kept += b == 0 ? 1 : 0;
            }
        }
        EXPECT_GT(kept, pixelsOf(size) / 3) << "the uncovered half keeps the starting frame";
        // At 2000 ms the amplitude is 5 - 2.5 × 2 = 0; the frequencies are 12 - 2 = 10 and 15 - 3
        // = 12.
        EXPECT_EQ(fixture.wave.columnAmplitude, 0.0f) << "the wave has calmed after 2 s";
        EXPECT_EQ(fixture.wave.columnFrequency, 10.0f);
        EXPECT_EQ(fixture.wave.rowFrequency, 12.0f);
    }
}

// ---- The hooks the runner calls ----------------------------------------------------------------------

TEST(ScreenEffects, TheHooksDrawIntoTheOutputImageAndEachRunStartsItsWipeAfresh) {
    const FrameSize size{64, 48};
    const std::size_t count = pixelsOf(size);
    Arena arena;
    arenaReserve(arena, 4'000'000);
    MainPartState state;
    state.width = size.width;
    state.height = size.height;
    state.rounding = RoundingMode::kUpward;
    // Four images back to back: A, B, the output and the overlay picture. Only A and B are random;
    // the output and the overlay start zero.
    std::vector<std::uint32_t> images(4 * count);
    std::mt19937 random(51);
    for (std::size_t i = 0; i < 2 * count; ++i) {
        images[i] = random() & 0x00FFFFFF;
    }
    state.imageA = images.data();
    state.imageB = images.data() + count;
    state.outputImage = images.data() + 2 * count;
    state.overlayPicture = images.data() + 3 * count;
    // Both masks are zero, so the dissolve depends on the level alone and the lens composite
    // treats every pixel as outside.
    std::vector<std::uint8_t> masks(2 * count, 0);
    state.dissolveMask = masks.data();
    state.overlayMask = masks.data() + count;
    setupRippleWipe(state.records.rippleWipe, state.rippleBlend, arena, size.width, size.height);
    setupLensWarp(state.records.lensWarp, arena, size.width, size.height);
    fillBlendTable(state.dissolveBlend);
    setupWaveDissolve(state.records.waveDissolve, state.waveBlend, arena, size.width, size.height);

    MainRunnerInputs first;
    screenEffects(state, first);
    first.effects.rippleWipeFrame(0);
    first.effects.rippleWipeFrame(4000);
    const std::vector<std::uint32_t> secondWipeFrame(state.outputImage, state.outputImage + count);
    // Moves the first run's wipe further on, so a second run that shared its progress would not
    // reproduce the frame at 4000.
    first.effects.rippleWipeFrame(6000);
    MainRunnerInputs second;
    screenEffects(state, second);
    second.effects.rippleWipeFrame(0);
    second.effects.rippleWipeFrame(4000);
    EXPECT_EQ(std::vector<std::uint32_t>(state.outputImage, state.outputImage + count), secondWipeFrame)
        << "a second run's wipe starts from its first frame";

    // With a zero mask, level 44 gives weight 8, so the output is B.
    second.effects.maskDissolveFrame(44);
    EXPECT_TRUE(std::equal(state.outputImage, state.outputImage + count, state.imageB));
    second.effects.maskDissolveFrame(-256);
    EXPECT_TRUE(std::equal(state.outputImage, state.outputImage + count, state.imageA));
    // The wave dissolve's first frame uses weight 0, so the output is A.
    second.effects.waveDissolveFrame(0);
    EXPECT_TRUE(std::equal(state.outputImage, state.outputImage + count, state.imageA));
    std::fill_n(state.overlayPicture, count, 0x00FF8040u);
    second.effects.lensComposite();
    // Each channel is halved with its low bit dropped: FF gives 7F, 80 gives 40, 40 gives 20.
    EXPECT_TRUE(std::all_of(state.outputImage, state.outputImage + count,
                            [](std::uint32_t pixel) { return pixel == 0x007F4020u; }));

    // The length is in bytes: 4 × count - 3 bytes cover count - 1 whole words and part of the last
    // one, which must be left as it was.
    clearImage(state.imageB, count * 4 - 3);
    EXPECT_TRUE(
        std::all_of(state.imageB, state.imageB + count - 1, [](std::uint32_t pixel) { return pixel == 0; }));
    EXPECT_NE(state.imageB[count - 1], 0u) << "only whole words are cleared";
}

}  // namespace
}  // namespace veldrin::mainpart
