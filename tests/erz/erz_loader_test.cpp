// Loading the closing part: figure and look members, their checks, the tables, shapes and the end text
// canvas.
#include "erz/erz_loader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "erz/end_text.h"
#include "erz/erz_members.h"
#include "erz/tube_geometry.h"
#include "erz/tube_physics.h"
#include "scene/scene_harness.h"
#include "tools/content/erz_figure.h"
#include "tools/content/erz_member.h"

namespace veldrin::test {
namespace {

using erz::ErzState;
using tracks::Vec3;

const std::vector<std::vector<FilePoint>> kTwoPaths = {{{1.0f, 2.0f}, {3.0f, 2.0f}, {3.5f, 1.0f}},
                                                       {{0.0f, 0.0f}, {0.25f, 0.5f}}};

ErzState* loadWith(SceneHarness& harness, const std::vector<std::uint8_t>& figure,
                   const std::vector<std::uint8_t>& look) {
    harness.stream.members["erzdata.bin"] = figure;
    harness.stream.members["erz.bin"] = look;
    ShowContext context = harness.context();
    ErzState* state = erz::loadErzPart(context);
    EXPECT_EQ(context.roundingMode, RoundingMode::kUpward);
    return state;
}

TEST(ErzLoader, PathsTablesAndShapes) {
    SceneHarness harness(320, 240);
    const ErzState& state = *loadWith(harness, figureMember(kTwoPaths), lookMember());
    ASSERT_EQ(state.pathCount, 2);
    // The file draws y down at half scale.
    EXPECT_EQ(state.paths[0].points[1].x, 6.0f);
    EXPECT_EQ(state.paths[0].points[1].y, -4.0f);
    EXPECT_EQ(state.paths[0].attachedCount, 3);
    EXPECT_EQ(state.paths[1].attachedCount, 2);
    EXPECT_EQ(state.rounding, RoundingMode::kUpward);
    EXPECT_EQ(state.sweepLevel, -14.0f);

    EXPECT_EQ(state.reciprocals[0], 0.0f);
    float divisor = 0.0f;
    for (int i = 1; i <= 320; ++i) {
        divisor += 1.0f;
        ASSERT_EQ(state.reciprocals[i], 1.0f / divisor) << i;
    }
    EXPECT_EQ(state.halfWidth, 160.0f);
    EXPECT_EQ(state.halfHeight, 120.0f);
    for (int i = 0; i < 256; ++i) {
        ASSERT_EQ(state.frameColors[i],
                  std::uint32_t(i) << 16 | std::uint32_t(255 - i) << 8 | std::uint32_t(i / 2));
    }
    EXPECT_EQ(state.backdropScaleU, 256.0f * 255.9f);
    EXPECT_EQ(state.envScaleV, 256.0f * 127.9f);
    EXPECT_EQ(state.envTexture - state.backdropTexture, 65536);

    // Ring directions: the angle accumulated in single precision, each value rounded once.
    float angle = 0.0f;
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(state.ringDirections.cosine[k], static_cast<float>(std::cos(double(angle))));
        EXPECT_EQ(state.ringDirections.sine[k], static_cast<float>(std::sin(double(angle))));
        angle += 0.7853981f;
    }
    // The sphere's rings run from height 1 down to -1; the drop's neck rings widen downwards.
    EXPECT_EQ(state.sphereShape[0].z, 1.0f);
    EXPECT_EQ(state.sphereShape[8 * 8].z, -1.0f);
    const float neckRadii[3] = {0.05f, 0.39f, 0.81f};
    for (int ring = 0; ring < 3; ++ring) {
        const Vec3& first = state.dropShape[ring * 8];
        EXPECT_NEAR(first.x, neckRadii[ring], 0.01f) << ring;
    }
    EXPECT_NEAR(state.dropShape[3 * 8].x, 1.0f, 0.001f);
    // The start cap's last ring lies at point 0 with radius about 1, its normals pointing outward.
    const erz::ErzPath& path = state.paths[0];
    for (int k = 0; k < 8; ++k) {
        const Vec3& n = path.ringNormals[4 * 8 + k];
        EXPECT_NEAR(n.x * n.x + n.y * n.y + n.z * n.z, 1.0f, 0.002f);
    }
}

TEST(ErzLoader, EveryCountAndIndexIsChecked) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> figure;
        std::function<void(LookFields&)> change;
        std::string message;
    };
    const std::vector<FilePoint> longPath(239, FilePoint{0.0f, 0.0f});
    const std::vector<Case> cases = {
        {"negative path count",
         {0xFF, 0xFF, 0xFF, 0xFF},
         nullptr,
         "Corrupt data in erzdata.bin: path count -1 outside 0..4096"},
        {"one point", figureMember({{{0.0f, 0.0f}}}), nullptr,
         "Corrupt data in erzdata.bin: point count 1 outside 2..238"},
        {"tube wider than the workspace", figureMember({longPath}), nullptr,
         "Corrupt data in erzdata.bin: point count 239 outside 2..238"},
        {"backdrop past the block", figureMember(kTwoPaths), [](LookFields& f) { f.backdropOffset = 65537; },
         "Corrupt data in erz.bin: backdrop texture at 65537 does not fit the 131072-byte image block"},
        {"negative environment offset", figureMember(kTwoPaths), [](LookFields& f) { f.envOffset = -1; },
         "Corrupt data in erz.bin: environment texture at -1 does not fit the 131072-byte image block"},
        {"short camera track", figureMember(kTwoPaths), [](LookFields& f) { f.eyeTrack.resize(20); },
         "Corrupt data in erz.bin: eye track of 20 bytes is shorter than its keys"},
        {"glyph height 0", figureMember(kTwoPaths), [](LookFields& f) { f.glyphHeight = 0; },
         "Corrupt data in erz.bin: glyph height 0 outside 1..240"},
        {"glyph wider than the canvas", figureMember(kTwoPaths), [](LookFields& f) { f.glyphWidths = {321}; },
         "Corrupt data in erz.bin: glyph width 321 outside 0..320"},
        {"glyph index past the font", figureMember(kTwoPaths),
         [](LookFields& f) {
             f.text = {0, 2, 0xFE};
         },
         "Corrupt data in erz.bin: glyph 2 of the end text, but only 2 glyphs"},
        {"text without its end", figureMember(kTwoPaths),
         [](LookFields& f) {
             f.text = {0, 1};
         },
         "Corrupt data file: erz.bin read past its end"},
    };
    for (const Case& c : cases) {
        SceneHarness harness(320, 240);
        LookFields fields;
        if (c.change) {
            c.change(fields);
        }
        harness.stream.members["erzdata.bin"] = c.figure;
        harness.stream.members["erz.bin"] = lookMember(fields);
        ShowContext context = harness.context();
        EXPECT_EQ(fatalMessageOf([&] { erz::loadErzPart(context); }), c.message) << c.name;
    }
}

// The canvas as rows of 320 bytes, read back for the text rules.
std::uint8_t canvasAt(const ErzState& state, int row, int column) {
    return state.textCanvas[row * 320 + column];
}

TEST(ErzEndText, GlyphsLinesAndBlankLines) {
    SceneHarness harness(320, 240);
    LookFields fields;  // height 2; glyph 0 is 3 wide of 1s, glyph 1 is 1 wide of 2s
    fields.text = {0, 1, 0xFF, 0xFF, 1, 0xFE};
    const ErzState& state = *loadWith(harness, figureMember(kTwoPaths), lookMember(fields));
    for (int row = 0; row < 2; ++row) {
        EXPECT_EQ(canvasAt(state, row, 0), 1);
        EXPECT_EQ(canvasAt(state, row, 2), 1);
        EXPECT_EQ(canvasAt(state, row, 3), 0);  // the gap of 2
        EXPECT_EQ(canvasAt(state, row, 5), 2);  // glyph 1 after 3 + 2 columns
        EXPECT_EQ(canvasAt(state, row, 6), 0);
    }
    // Two new lines: the second line (rows 4 and 5) stays empty, the third starts at row 8.
    for (int row = 2; row < 8; ++row) {
        for (int column = 0; column < 320; ++column) {
            ASSERT_EQ(canvasAt(state, row, column), 0) << row << "," << column;
        }
    }
    EXPECT_EQ(canvasAt(state, 8, 0), 2);
    EXPECT_EQ(canvasAt(state, 9, 0), 2);
    EXPECT_EQ(canvasAt(state, 10, 0), 0);
}

TEST(ErzEndText, WideLinesSpillOverAndTheLastRowsStayInside) {
    std::vector<std::uint8_t> canvas(320 * 24000 + 64, 0xAA);  // 64 guard bytes past the canvas
    std::fill(canvas.begin(), canvas.begin() + 320 * 24000, 0);
    std::vector<std::uint8_t> pixels(100 * 16, 7);
    const erz::ErzGlyph wide{100, pixels.data()};

    // A line of four glyphs 100 wide and 1 high: the fourth starts at column 306 and runs on
    // into the next canvas row.
    erz::EndTextWriter line(canvas.data(), 1);
    for (int i = 0; i < 4; ++i) {
        line.glyph(wide);
    }
    EXPECT_EQ(canvas[305], 0);
    EXPECT_EQ(canvas[319], 7);
    EXPECT_EQ(canvas[320 + 0], 7);  // row 1 starts with the spill of row 0
    EXPECT_EQ(canvas[320 + 85], 7);
    EXPECT_EQ(canvas[320 + 86], 0);
    EXPECT_EQ(line.column(), 408);

    // A line at row 23,990 with glyphs 16 high would reach past the canvas: it is skipped, but
    // its columns advance.
    erz::EndTextWriter late(canvas.data(), 16, 23990);
    late.glyph(wide);
    EXPECT_EQ(late.column(), 102);
    for (int r = 23990; r < 24000; ++r) {
        ASSERT_EQ(canvas[r * 320], 0) << r;
    }
    // 24,000 - 16 is the first row skipped.
    erz::EndTextWriter boundary(canvas.data(), 16, 23984);
    boundary.glyph(wide);
    EXPECT_EQ(canvas[23984 * 320], 0);

    // The last row that is drawn, with a line far wider than the canvas: it runs on to the
    // canvas's last byte and no further.
    erz::EndTextWriter last(canvas.data(), 16, 23983);
    for (int i = 0; i < 400; ++i) {
        last.glyph(wide);
    }
    EXPECT_EQ(canvas[23983 * 320], 7);
    EXPECT_EQ(canvas[320 * 24000 - 1], 7);
    for (int i = 0; i < 64; ++i) {
        ASSERT_EQ(canvas[320 * 24000 + i], 0xAA) << i;
    }
}

TEST(ErzContent, GeneratedMembersLoadAndExerciseTheRules) {
    SceneHarness harness(640, 480);
    const ErzState& state = *loadWith(harness, tools::makeErzFigureMember(), tools::makeErzMember());
    bool twoPoints = false;
    bool longPath = false;
    for (std::int32_t i = 0; i < state.pathCount; ++i) {
        twoPoints |= state.paths[i].pointCount == 2;
        longPath |= state.paths[i].pointCount >= 30;
    }
    EXPECT_TRUE(twoPoints);
    EXPECT_TRUE(longPath);
    EXPECT_GE(state.pathCount, 3);
    EXPECT_LE(state.pathCount, 12);
}

}  // namespace
}  // namespace veldrin::test
