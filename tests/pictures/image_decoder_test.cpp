// The image decoder: against TGA files written by ImageMagick, hand-built packets, and our encoder.
#include "pictures/image_decoder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "tools/content/tga_writer.h"

namespace veldrin {
namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::uint8_t kUntouched = 0xAA;

// An 18-byte header for a true-colour image of the given type and depth.
Bytes header(std::uint8_t type, std::uint8_t depth, int width, int height, std::uint8_t idLength = 0) {
    Bytes h(18, 0);
    h[0] = idLength;
    h[2] = type;
    h[12] = static_cast<std::uint8_t>(width);
    h[13] = static_cast<std::uint8_t>(width >> 8);
    h[14] = static_cast<std::uint8_t>(height);
    h[15] = static_cast<std::uint8_t>(height >> 8);
    h[16] = depth;
    return h;
}

void append(Bytes& out, std::initializer_list<std::uint8_t> bytes) {
    out.insert(out.end(), bytes);
}

std::vector<std::uint32_t> decodeWords(const Bytes& image, int width, int rows, int& result) {
    std::vector<std::uint32_t> out(static_cast<std::size_t>(width) * rows, 0xAAAAAAAAu);
    result = decodeImage(reinterpret_cast<std::uint8_t*>(out.data()), image, width, rows, 4);
    return out;
}

// ---- Files written by ImageMagick ----

struct MagickVariant {
    const char* name;
    const char* options;  // for convert
    std::uint8_t type;
    std::uint8_t depth;
};

const MagickVariant kMagickVariants[] = {
    {"raw 24-bit", "-type TrueColor -compress None", 2, 24},
    {"run-length 24-bit", "-type TrueColor -compress RLE", 10, 24},
    {"raw 16-bit", "-type TrueColor -depth 5 -compress None", 2, 16},
    {"run-length 16-bit", "-type TrueColor -depth 5 -compress RLE", 10, 16},
};

bool haveConvert() {
    return std::system("command -v convert >/dev/null 2>&1") == 0;
}

Bytes readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(ImageDecoder, ReadsTheTrueColourFilesImageMagickWrites) {
    if (!haveConvert()) {
        GTEST_SKIP() << "ImageMagick's convert is not installed";
    }
    constexpr int kWidth = 37;  // odd, so no row is a whole number of words
    constexpr int kHeight = 11;
    // Horizontal runs (for the run-length packets) broken by single pixels, each row different.
    Bytes source(kWidth * kHeight * 3);
    std::mt19937 random(7);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const bool inRun = (x / 6) % 2 == 0;
            const std::uint32_t value =
                inRun ? static_cast<std::uint32_t>(y * 0x1F3A57 + (x / 6) * 0x0B1D29) : random();
            for (int c = 0; c < 3; ++c) {
                source[(y * kWidth + x) * 3 + c] = static_cast<std::uint8_t>(value >> (8 * c));
            }
        }
    }
    // A pure red top-left corner tells which row the file stores first.
    source[0] = 0xFF;
    source[1] = 0;
    source[2] = 0;

    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("veldrin-decoder-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path sourcePath = folder / "source.ppm";
    {
        std::ofstream out(sourcePath, std::ios::binary);
        out << "P6\n" << kWidth << " " << kHeight << "\n255\n";
        out.write(reinterpret_cast<const char*>(source.data()), static_cast<std::streamsize>(source.size()));
    }

    for (const MagickVariant& variant : kMagickVariants) {
        SCOPED_TRACE(variant.name);
        const std::filesystem::path target = folder / "image.tga";
        const std::filesystem::path readBack = folder / "image.rgb";
        const std::string write =
            "convert '" + sourcePath.string() + "' " + variant.options + " 'tga:" + target.string() + "'";
        ASSERT_EQ(std::system(write.c_str()), 0) << write;
        const Bytes image = readFile(target);
        ASSERT_GE(image.size(), 18u);
        ASSERT_EQ(image[2], variant.type) << "convert wrote another image type";
        ASSERT_EQ(image[16], variant.depth) << "convert wrote another pixel depth";
        // What ImageMagick itself reads from the file, top row first: at 24 bits the source; at
        // 16 bits its own reduction to 5 bits per channel, widened again.
        const std::string read =
            "convert 'tga:" + target.string() + "' -depth 8 'rgb:" + readBack.string() + "'";
        ASSERT_EQ(std::system(read.c_str()), 0) << read;
        const Bytes colours = readFile(readBack);
        ASSERT_EQ(colours.size(), source.size());
        if (variant.depth == 24) {
            ASSERT_EQ(colours, source);
        }
        // Our decoder keeps a 5-bit channel's bits at the top of its byte and the rest 0.
        const std::uint32_t keep = variant.depth == 24 ? 0xFF : 0xF8;
        auto expected = [&](int x, int y) {
            const std::uint8_t* p = colours.data() + (y * kWidth + x) * 3;
            return (p[0] & keep) << 16 | (p[1] & keep) << 8 | (p[2] & keep);
        };

        int result = -1;
        const std::vector<std::uint32_t> decoded = decodeWords(image, kWidth, kHeight, result);
        ASSERT_EQ(result, kDecodeDone);
        // The first stored row lands in the last destination row. Which row the file stores
        // first is read from its first pixel, past the header and (run-length) packet byte.
        const std::size_t first = 18 + image[0] + (variant.type == 10 ? 1 : 0);
        const bool topRowStoredFirst =
            variant.depth == 24 ? image[first] == 0 && image[first + 1] == 0 && image[first + 2] == 0xFF
                                : ((image[first] | image[first + 1] << 8) & 0x7FFF) == 0x7C00;
        for (int storedRow = 0; storedRow < kHeight; ++storedRow) {
            const int sourceRow = topRowStoredFirst ? storedRow : kHeight - 1 - storedRow;
            const int destinationRow = kHeight - 1 - storedRow;
            for (int x = 0; x < kWidth; ++x) {
                ASSERT_EQ(decoded[destinationRow * kWidth + x], expected(x, sourceRow))
                    << "row " << destinationRow << " column " << x;
            }
        }

        // Stride 3 writes the same values as three bytes each.
        Bytes packed(kWidth * kHeight * 3 + 1, kUntouched);
        ASSERT_EQ(decodeImage(packed.data(), image, kWidth, kHeight, 3), kDecodeDone);
        for (int i = 0; i < kWidth * kHeight; ++i) {
            const std::uint32_t v = decoded[i];
            ASSERT_EQ(packed[i * 3], v & 0xFF);
            ASSERT_EQ(packed[i * 3 + 1], (v >> 8) & 0xFF);
            ASSERT_EQ(packed[i * 3 + 2], (v >> 16) & 0xFF);
        }
        EXPECT_EQ(packed.back(), kUntouched);
    }
    std::filesystem::remove_all(folder);
}

// ---- Hand-built images: the cases the built-in pictures rely on ----

TEST(ImageDecoder, SixteenBitPixelsKeepTheirFiveBitsAtTheTopAndIgnoreTheAttributeBit) {
    Bytes image = header(2, 16, 3, 1);
    append(image, {0xFF, 0x7F, 0x00, 0x80, 0x1F, 0x7C});  // 0x7FFF, 0x8000, 0x7C1F
    int result = -1;
    const auto pixels = decodeWords(image, 3, 1, result);
    ASSERT_EQ(result, kDecodeDone);
    EXPECT_EQ(pixels[0], 0xF8F8F8u);
    EXPECT_EQ(pixels[1], 0x000000u);
    EXPECT_EQ(pixels[2], 0xF800F8u);
}

TEST(ImageDecoder, RunPacketsRepeatOnePixelAndRawPacketsCarrySeveral) {
    Bytes image = header(10, 24, 6, 1);
    append(image, {0x83, 0x10, 0x20, 0x30});                    // 4 x (red 0x30, green 0x20, blue 0x10)
    append(image, {0x01, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06});  // 2 raw pixels
    int result = -1;
    const auto pixels = decodeWords(image, 6, 1, result);
    ASSERT_EQ(result, kDecodeDone);
    EXPECT_EQ(pixels,
              (std::vector<std::uint32_t>{0x302010, 0x302010, 0x302010, 0x302010, 0x030201, 0x060504}));
}

TEST(ImageDecoder, PacketsRunOnIntoTheNextRowAndStopAtTheLastRow) {
    // Width 3, 2 rows: a raw packet of 4 spills into the second row, then a run of 6 has only
    // 2 places left; its other 4 pixels are dropped and nothing after the image is written.
    Bytes image = header(10, 24, 3, 2);
    append(image, {0x03, 1, 0, 0, 2, 0, 0, 3, 0, 0, 4, 0, 0});
    append(image, {0x85, 9, 0, 0});
    std::vector<std::uint32_t> out(3 * 2 + 2, 0xAAAAAAAAu);
    ASSERT_EQ(decodeImage(reinterpret_cast<std::uint8_t*>(out.data()), image, 3, 2, 4), kDecodeDone);
    // The first stored row is the last destination row.
    EXPECT_EQ(out, (std::vector<std::uint32_t>{4, 9, 9, 1, 2, 3, 0xAAAAAAAAu, 0xAAAAAAAAu}));
}

TEST(ImageDecoder, DecodingOneRowFewerLeavesTheLastDestinationRowUntouched) {
    // 383 of 384 rows, as the setup dialog decodes its picture: the first 383 stored rows are
    // read and destination row 383 keeps what it held.
    constexpr int kWidth = 4;
    constexpr int kRows = 384;
    tools::TgaLayout layout;
    layout.width = kWidth;
    layout.height = kRows;
    std::vector<std::uint32_t> stored(kWidth * kRows);
    for (int i = 0; i < kWidth * kRows; ++i) {
        stored[i] = static_cast<std::uint32_t>(i / kWidth) << 8 | static_cast<std::uint32_t>(i % kWidth);
    }
    const Bytes image = tools::encodeRleTga(layout, stored);
    std::vector<std::uint32_t> out(kWidth * kRows, 0xAAAAAAAAu);
    ASSERT_EQ(decodeImage(reinterpret_cast<std::uint8_t*>(out.data()), image, kWidth, kRows - 1, 4),
              kDecodeDone);
    for (int row = 0; row < kRows - 1; ++row) {
        for (int x = 0; x < kWidth; ++x) {
            ASSERT_EQ(out[row * kWidth + x], stored[(kRows - 2 - row) * kWidth + x]) << "row " << row;
        }
    }
    for (int x = 0; x < kWidth; ++x) {
        EXPECT_EQ(out[(kRows - 1) * kWidth + x], 0xAAAAAAAAu);
    }
}

TEST(ImageDecoder, StrideThreeWritesThreeBytesAndLeavesTheNextOne) {
    Bytes image = header(2, 24, 1, 1);
    append(image, {0x11, 0x22, 0x33});
    Bytes out(4, kUntouched);
    ASSERT_EQ(decodeImage(out.data(), image, 1, 1, 3), kDecodeDone);
    EXPECT_EQ(out, (Bytes{0x11, 0x22, 0x33, kUntouched}));
}

TEST(ImageDecoder, SkipsTheImageIdAndAColourMap) {
    Bytes image = header(2, 24, 2, 1, 3);
    image[5] = 2;   // two colour-map entries
    image[7] = 15;  // of 15 bits: two bytes each
    append(image, {'a', 'b', 'c'});
    append(image, {0xEE, 0xEE, 0xEE, 0xEE});
    append(image, {0x01, 0x02, 0x03, 0x04, 0x05, 0x06});
    int result = -1;
    const auto pixels = decodeWords(image, 2, 1, result);
    ASSERT_EQ(result, kDecodeDone);
    EXPECT_EQ(pixels, (std::vector<std::uint32_t>{0x030201, 0x060504}));
}

TEST(ImageDecoder, OtherImageTypesReturnOneAndWriteNothing) {
    for (std::uint8_t type : {0, 1, 3, 9, 11, 32}) {
        Bytes image = header(type, 24, 1, 1);
        append(image, {0x80, 1, 2, 3, 4, 5, 6});
        int result = -1;
        const auto pixels = decodeWords(image, 1, 1, result);
        EXPECT_EQ(result, kDecodeNotTrueColour) << "type " << int(type);
        EXPECT_EQ(pixels[0], 0xAAAAAAAAu) << "type " << int(type);
    }
}

TEST(ImageDecoder, ImagesCutShortAreNotReportedAsDecoded) {
    Bytes full = header(10, 24, 4, 1);
    append(full, {0x81, 1, 2, 3, 0x01, 4, 5, 6, 7, 8, 9});
    int result = -1;
    decodeWords(full, 4, 1, result);
    ASSERT_EQ(result, kDecodeDone);
    for (std::size_t length = 0; length < full.size(); ++length) {
        const Bytes cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(length));
        decodeWords(cut, 4, 1, result);
        EXPECT_EQ(result, kDecodeNotTrueColour) << "cut at " << length;
    }
}

TEST(ImageDecoder, ReadsBackWhatOurEncoderWrites) {
    std::mt19937 random(11);
    for (int depth : {16, 24}) {
        for (auto [width, height] :
             {std::pair{1, 1}, std::pair{200, 3}, std::pair{129, 7}, std::pair{640, 2}}) {
            SCOPED_TRACE(testing::Message() << depth << " bits, " << width << " x " << height);
            std::vector<std::uint32_t> stored(static_cast<std::size_t>(width) * height);
            std::uint32_t value = 0;
            for (auto& pixel : stored) {
                // Long runs (past the 128-pixel packet limit), short runs and noise.
                if (random() % 5 == 0) {
                    value = random();
                }
                pixel = depth == 16 ? (value & 0xFFFF) : (value & 0xFFFFFF);
            }
            tools::TgaLayout layout;
            layout.width = width;
            layout.height = height;
            layout.pixelDepth = depth;
            const Bytes image = tools::encodeRleTga(layout, stored);
            int result = -1;
            const auto decoded = decodeWords(image, width, height, result);
            ASSERT_EQ(result, kDecodeDone);
            for (int row = 0; row < height; ++row) {
                for (int x = 0; x < width; ++x) {
                    std::uint32_t want = stored[row * width + x];
                    if (depth == 16) {
                        want = ((want >> 10) & 31) << 19 | ((want >> 5) & 31) << 11 | (want & 31) << 3;
                    }
                    ASSERT_EQ(decoded[(height - 1 - row) * width + x], want)
                        << "stored row " << row << " column " << x;
                }
            }
        }
    }
}

}  // namespace
}  // namespace veldrin
