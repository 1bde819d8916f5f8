// Row converters against the per-pixel formulas, and the format table of selectRowConverter.
#include "shell/row_converters.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace veldrin {
namespace {

// A pixel format as given to selectRowConverter, the bytes one pixel takes on screen, and a
// function that builds those bytes by hand.
struct ConverterCase {
    const char* name;
    platform::ScreenFormat format;
    int bytesPerPixel;
    // The screen bytes of one pixel, written from the definition of the format.
    std::vector<std::uint8_t> (*expected)(std::uint32_t pixel);
};

// r, g and b take the channel bytes of a source pixel laid out as 0x00RRGGBB; the top byte is
// ignored.
std::uint32_t r(std::uint32_t p) {
    return (p >> 16) & 0xFF;
}
std::uint32_t g(std::uint32_t p) {
    return (p >> 8) & 0xFF;
}
std::uint32_t b(std::uint32_t p) {
    return p & 0xFF;
}
// Lays a value out low byte first, so the expected bytes are those of a little-endian word.
std::vector<std::uint8_t> word32(std::uint32_t w) {
    return {std::uint8_t(w), std::uint8_t(w >> 8), std::uint8_t(w >> 16), std::uint8_t(w >> 24)};
}
std::vector<std::uint8_t> word16(std::uint32_t w) {
    return {std::uint8_t(w), std::uint8_t(w >> 8)};
}

// Each entry pairs a depth and red, green and blue masks with the bytes its definition gives. The
// 565 formats keep the top 5, 6 and 5 bits of the channels.
const ConverterCase kCases[] = {
    {"xrgb8888", {32, 0xFF0000, 0xFF00, 0xFF}, 4, [](std::uint32_t p) { return word32(p); }},
    {"xbgr8888",
     {32, 0xFF, 0xFF00, 0xFF0000},
     4,
     [](std::uint32_t p) { return word32(b(p) << 16 | g(p) << 8 | r(p)); }},
    {"bgr24",
     {24, 0xFF0000, 0xFF00, 0xFF},
     3,
     [](std::uint32_t p) {
         // For red in the high mask, the 24-bit value laid out low byte first reads blue, green,
         // red in memory.
         return std::vector<std::uint8_t>{std::uint8_t(b(p)), std::uint8_t(g(p)), std::uint8_t(r(p))};
     }},
    {"rgb24",
     {24, 0xFF, 0xFF00, 0xFF0000},
     3,
     [](std::uint32_t p) {
         return std::vector<std::uint8_t>{std::uint8_t(r(p)), std::uint8_t(g(p)), std::uint8_t(b(p))};
     }},
    {"rgb565",
     {16, 0xF800, 0x7E0, 0x1F},
     2,
     [](std::uint32_t p) { return word16((r(p) >> 3) << 11 | (g(p) >> 2) << 5 | (b(p) >> 3)); }},
    {"bgr565",
     {16, 0x1F, 0x7E0, 0xF800},
     2,
     [](std::uint32_t p) { return word16((b(p) >> 3) << 11 | (g(p) >> 2) << 5 | (r(p) >> 3)); }},
};

// A fixed seed makes the random rows the same on every run. Row lengths around 4 and 16, and 0,
// catch mistakes in a converter's grouped main loop and in its tail.
TEST(RowConverters, EveryFormatMatchesItsDefinitionOnRandomRowsOfEveryLength) {
    std::mt19937 random(1234);
    for (const ConverterCase& c : kCases) {
        RowConverter converter = selectRowConverter(c.format);
        ASSERT_NE(converter, nullptr) << c.name;
        // Lengths around the 4- and 16-pixel groups a fast converter may use.
        for (int count : {0, 1, 3, 4, 5, 15, 16, 17, 640, 803}) {
            std::vector<std::uint32_t> source(count);
            for (auto& pixel : source) {
                pixel = random();  // the top byte must be ignored
            }
            // Eight extra 0xCD bytes after the row catch any write past the last pixel.
            std::vector<std::uint8_t> destination(count * c.bytesPerPixel + 8, 0xCD);
            converter(source.data(), destination.data(), count);
            for (int i = 0; i < count; ++i) {
                const auto want = c.expected(source[i]);
                ASSERT_EQ(0, std::memcmp(destination.data() + i * c.bytesPerPixel, want.data(), want.size()))
                    << c.name << " pixel " << i << " of " << count << " source 0x" << std::hex << source[i];
            }
            for (int i = count * c.bytesPerPixel; i < count * c.bytesPerPixel + 8; ++i) {
                ASSERT_EQ(destination[i], 0xCD) << c.name << ": wrote past the row";
            }
        }
    }
}

// White becomes 0xFFFF in 565. For dim, red 8 >> 3 = 1 gives 0x0800 and green 4 >> 2 = 1 gives
// 0x0020, so the result is 0x0820, showing that low bits are dropped rather than rounded.
TEST(RowConverters, WorkedExamples) {
    const std::uint32_t white = 0x00FFFFFF;
    std::uint8_t out[4] = {};
    selectRowConverter(16, 0xF800, 0x7E0, 0x1F)(&white, out, 1);
    EXPECT_EQ(out[0] | out[1] << 8, 0xFFFF);

    const std::uint32_t dim = 0x00080400;  // red 8, green 4, blue 0
    selectRowConverter(16, 0xF800, 0x7E0, 0x1F)(&dim, out, 1);
    EXPECT_EQ(out[0] | out[1] << 8, 0x0820);

    const std::uint32_t mixed = 0x00112233;
    std::uint32_t word = 0;
    // With red in the low byte, 0x112233 comes out with red and blue swapped when the four bytes
    // are read back as one word.
    selectRowConverter(32, 0xFF, 0xFF00, 0xFF0000)(&mixed, reinterpret_cast<std::uint8_t*>(&word), 1);
    EXPECT_EQ(word, 0x00332211u);
}

// Formats with no converter give nullptr: 5-5-5 at 16 or 15 bits, a blue mask of only 7 bits, 565
// masks at 24 bits, and an 8-bit screen.
TEST(RowConverters, FormatsWithoutConverterAreRejected) {
    EXPECT_EQ(selectRowConverter(16, 0x7C00, 0x3E0, 0x1F), nullptr);  // 15-bit 5-5-5
    EXPECT_EQ(selectRowConverter(15, 0x7C00, 0x3E0, 0x1F), nullptr);
    EXPECT_EQ(selectRowConverter(32, 0xFF0000, 0xFF00, 0xFE), nullptr);
    EXPECT_EQ(selectRowConverter(24, 0xF800, 0x7E0, 0x1F), nullptr);
    EXPECT_EQ(selectRowConverter(8, 0, 0, 0), nullptr);
}

// Ties selectRowConverter to the platform's table of formats: kArgb1555 is the only entry that has
// no converter.
TEST(RowConverters, EveryNamedPixelFormatButArgb1555HasAConverter) {
    for (const auto& info : platform::kPixelFormats) {
        EXPECT_EQ(selectRowConverter(info.screen) != nullptr, info.format != platform::PixelFormat::kArgb1555)
            << info.name;
    }
}

}  // namespace
}  // namespace veldrin
