// The shading tables against their defining formulas (every entry), the stated values, and bump pages.
#include "fillers/shading_tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "fillers/bump_page.h"
#include "fillers/page_layout.h"

namespace veldrin {

using tracks::Vec3;

namespace {

// The tables are built once for the whole suite and shared by every test in it; the tests only
// read them, so they may run in any order.
class ShadingTablesTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        tables = new ShadingTables;
        buildShadingTables(*tables);
    }
    static void TearDownTestSuite() { delete tables; }
    static ShadingTables* tables;
};
ShadingTables* ShadingTablesTest::tables = nullptr;

TEST_F(ShadingTablesTest, ModulateIsTheProductOverAllEntries) {
    for (std::uint32_t level = 0; level < 256; ++level) {
        for (std::uint32_t channel = 0; channel < 256; ++channel) {
            // Integer division truncates, so level 128 and channel 200 give 25600 / 255 = 100.39,
            // stored as 100.
            ASSERT_EQ(tables->modulate.at(level, channel), level * channel / 255) << level << " " << channel;
            // The flat layout is checked too: the level picks a row of 256 entries and the channel
            // picks the column within it.
            ASSERT_EQ(tables->modulate.entries[level * 256 + channel], tables->modulate.at(level, channel));
        }
    }
    EXPECT_EQ(tables->modulate.at(255, 255), 255);
}

TEST_F(ShadingTablesTest, HighlightHasAnAmbientFloorAndBrightensAbove160) {
    for (std::uint32_t level = 0; level < 256; ++level) {
        // Levels below 100 are raised to 100, so rows 0 to 99 all equal row 100.
        const double a = std::max(level, 100u);
        for (std::uint32_t channel = 0; channel < 256; ++channel) {
            // Above 160 a term that does not depend on the channel is added: level 255 adds 95 x
            // 0.80526... = 76.5. The value is clamped to 255 before truncation, so any sum above
            // 255 gives 255.
            const double value = channel * a / 255.0 + (a > 160 ? (a - 160) * 0.8052631578947368 : 0.0);
            ASSERT_EQ(tables->highlight.at(level, channel),
                      static_cast<int>(std::trunc(std::min(255.0, value))))
                << level << " " << channel;
        }
    }
    // At the floor level of 100, channel 255 gives 255 x 100 / 255 = 100.
    EXPECT_EQ(tables->highlight.at(0, 255), 100);
    EXPECT_EQ(tables->highlight.at(99, 200), tables->highlight.at(100, 200));
    EXPECT_EQ(tables->highlight.at(255, 255), 255);  // 331.5 clamped
    EXPECT_EQ(tables->highlight.at(255, 0), 76);     // 76.5 towards white
}

TEST_F(ShadingTablesTest, LightMapIsARoundSpotAroundItsCentre) {
    for (int row = 0; row < 256; ++row) {
        for (int column = 0; column < 256; ++column) {
            const double distance = std::hypot(row - 128.0, column - 128.0);
            // Light falls by 2.5 per entry of distance from (128, 128), starting at 300.
            const double light = std::clamp(300.0 - 2.5 * distance, 0.0, 255.0);
            ASSERT_EQ(tables->lightMap.at(row, column), static_cast<int>(light)) << row << " " << column;
            // 300 - 2.5 x 18 = 255, so the spot is saturated within 18 entries; 300 - 2.5 x 120 =
            // 0 marks where it goes dark.
            if (distance <= 18.0) {
                ASSERT_EQ(tables->lightMap.at(row, column), 255);
            }
            if (distance >= 120.0) {
                ASSERT_EQ(tables->lightMap.at(row, column), 0);
            }
        }
    }
    EXPECT_EQ(tables->lightMap.entries[128 * 256 + 128], 255);
    // The corner lies about 181 entries from the centre, well past the dark radius.
    EXPECT_EQ(tables->lightMap.entries[0], 0);
}

// The ramp's definition, entry by entry: a float level accumulated by intensity / 255, floored at 0.1.
std::vector<std::uint32_t> rampByDefinition(float r, float g, float b, float intensity) {
    std::vector<std::uint32_t> ramp;
    // The level starts at 0 and grows by intensity / 255 per entry, so at intensity 1 entry i has
    // level i / 255.
    float level = 0.0f;
    for (int i = 0; i < 256; ++i) {
        // The 0.1 floor makes a white source give 25.5, truncated to 25 (0x19), until i / 255
        // passes 0.1 at i = 26.
        const float f = std::max(level, 0.1f);
        const auto channel = [&](float source) {
            // The cast truncates first and only then clamps, so a source of 256 at full level
            // saturates at 255.
            return std::min<std::uint32_t>(255, std::uint32_t(f * source));
        };
        // Packed as 0x00RRGGBB.
        ramp.push_back(channel(r) << 16 | channel(g) << 8 | channel(b));
        level += intensity / 255.0f;
    }
    return ramp;
}

TEST_F(ShadingTablesTest, TheDefaultRampIsWhiteWithAFloorOfATenth) {
    for (int i = 0; i <= 25; ++i) {
        EXPECT_EQ(tables->lightRamp.at(i), 0x191919u) << i;
    }
    EXPECT_EQ(tables->lightRamp.at(26), 0x1A1A1Au);
    EXPECT_EQ(tables->lightRamp.at(128), 0x808080u);
    EXPECT_EQ(tables->lightRamp.at(255), 0xFFFFFFu);
    const auto expected = rampByDefinition(255.0f, 255.0f, 255.0f, 1.0f);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(tables->lightRamp.at(i), expected[i]) << i;
    }
}

TEST(LightRamp, TheGlobalLightScalesItsColourBy256) {
    LightRamp ramp;
    // Colour (1, 0.5, 0.25) times 256 is the (256, 128, 64) source that the reference is given.
    buildGlobalLightRamp(ramp, Vec3(1.0f, 0.5f, 0.25f), 0.8f);
    const auto expected = rampByDefinition(256.0f, 128.0f, 64.0f, 0.8f);
    for (int i = 0; i < 256; ++i) {
        ASSERT_EQ(ramp.at(i), expected[i]) << i;
    }
    EXPECT_EQ(ramp.at(0), 25u << 16 | 12u << 8 | 6u);  // 0.1 x (256, 128, 64), truncated
    // A bright light saturates each channel at 255.
    buildGlobalLightRamp(ramp, Vec3(2.0f, 2.0f, 2.0f), 1.0f);
    EXPECT_EQ(ramp.at(255), 0xFFFFFFu);
}

TEST(BumpPage, AFlatHeightMapGivesOffsetsOfZero) {
    std::vector<std::uint8_t> heights(kBumpPageEntries, 77);
    std::vector<std::uint16_t> page(kBumpPageEntries);
    // With all heights equal, both slopes are 0, and each is stored biased by 128 as 0x80.
    slopeMap(heights.data(), page.data());
    for (std::uint16_t entry : page) {
        ASSERT_EQ(entry, 0x8080);
    }
}

TEST(BumpPage, SlopesPointToTheNextColumnAndRowWrappingAndClamped) {
    std::mt19937 random(8);
    std::vector<std::uint8_t> heights(kBumpPageEntries);
    for (auto& h : heights) {
        h = static_cast<std::uint8_t>(random());
    }
    std::vector<std::uint16_t> page(kBumpPageEntries);
    slopeMap(heights.data(), page.data());
    // The & 255 wraps both axes, so the slope in the last column or row uses column 0 or row 0.
    const auto h = [&](int x, int y) { return int(heights[(y & 255) * 256 + (x & 255)]); };
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            const std::uint16_t entry = page[pageOffset(y, x)];  // stored in the pages' tiles
            // Each byte is a slope biased by 128 and clamped to 0..255, so the offsets run from
            // -128 to 127.
            ASSERT_EQ(bumpColumnOffset(entry) + 128, std::clamp(h(x + 1, y) - h(x, y) + 128, 0, 255));
            ASSERT_EQ(bumpRowOffset(entry) + 128, std::clamp(h(x, y + 1) - h(x, y) + 128, 0, 255));
        }
    }
}

}  // namespace
}  // namespace veldrin
