// The built-in pictures as compiled in: their TGA format, the dialog's picture memory, and that
// the generators paint the very same bytes again.
#include "tools/content/builtin_pictures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "app/embedded_pictures.h"
#include "pictures/dialog_picture.h"
#include "pictures/image_decoder.h"

namespace veldrin {
namespace {

using Bytes = std::vector<std::uint8_t>;

int u16(std::span<const std::uint8_t> b, std::size_t at) {
    return b[at] | (b[at + 1] << 8);
}

struct PictureFormat {
    const char* name;
    std::span<const std::uint8_t> (*bytes)();
    int width;
    int height;
    int depth;
    std::uint8_t descriptor;
    bool footer;
};

const PictureFormat kFormats[] = {
    {"dialog", embeddedDialogPicture, 512, 384, 24, 0, true},
    {"hidden", embeddedHiddenPicture, 640, 480, 16, 1, false},
};

// Walks the run-length packets, calling visit(pixel bytes) for every pixel stored.
template <typename Visit>
std::size_t walkPackets(std::span<const std::uint8_t> image, int pixels, int bytesPerPixel, Visit visit) {
    std::size_t at = 18;
    while (pixels > 0) {
        const std::uint8_t header = image[at++];
        const int count = (header & 0x7F) + 1;
        const int stored = (header & 0x80) != 0 ? 1 : count;
        for (int i = 0; i < stored; ++i) {
            visit(image.data() + at);
            at += bytesPerPixel;
        }
        pixels -= count;
    }
    return at;
}

TEST(BuiltinPictures, AreRunLengthEncodedTrueColourImagesOfTheirSizeAndDepth) {
    for (const PictureFormat& f : kFormats) {
        SCOPED_TRACE(f.name);
        const auto image = f.bytes();
        ASSERT_GT(image.size(), 18u);
        EXPECT_EQ(image[0], 0) << "no image ID";
        EXPECT_EQ(image[1], 0) << "no colour map";
        EXPECT_EQ(image[2], 10) << "run-length-encoded true colour";
        EXPECT_EQ(u16(image, 12), f.width);
        EXPECT_EQ(u16(image, 14), f.height);
        EXPECT_EQ(image[16], f.depth);
        EXPECT_EQ(image[17], f.descriptor);

        const int bytesPerPixel = f.depth / 8;
        bool attributeEverywhere = true;
        const std::size_t end =
            walkPackets(image, f.width * f.height, bytesPerPixel, [&](const std::uint8_t* p) {
                if (f.depth == 16 && (p[1] & 0x80) == 0) {
                    attributeEverywhere = false;
                }
            });
        // Packets never cross rows in our pictures, so each row's pixels end on a packet.
        if (f.footer) {
            ASSERT_EQ(image.size(), end + 26);
            EXPECT_EQ(std::memcmp(image.data() + end, "\0\0\0\0\0\0\0\0TRUEVISION-XFILE.\0", 26), 0);
        } else {
            EXPECT_EQ(image.size(), end);
        }
        if (f.depth == 16) {
            EXPECT_TRUE(attributeEverywhere) << "every 16-bit pixel has its attribute bit set";
        }
    }
}

TEST(BuiltinPictures, AreArtworkNotFlatFills) {
    for (const PictureFormat& f : kFormats) {
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(f.width) * f.height);
        ASSERT_EQ(
            decodeImage(reinterpret_cast<std::uint8_t*>(pixels.data()), f.bytes(), f.width, f.height, 4),
            kDecodeDone);
        const std::set<std::uint32_t> colours(pixels.begin(), pixels.end());
        // Hundreds of colours even in 5-5-5 (a flat fill or a test pattern has a handful).
        EXPECT_GT(colours.size(), 400u) << f.name;
    }
}

TEST(DialogPictureMemory, TheTopRowOnScreenKeepsTheGreyFillAndTheFirstRowComesNext) {
    const auto image = embeddedDialogPicture();
    const Bytes memory = buildDialogPictureMemory(image);
    constexpr std::size_t kRowBytes = 512 * 3;
    ASSERT_EQ(memory.size(), kRowBytes * 384);
    // Memory row 383 is the top row on screen (the bitmap is bottom-up).
    for (std::size_t i = 383 * kRowBytes; i < 384 * kRowBytes; ++i) {
        ASSERT_EQ(memory[i], kDialogPictureFill) << "byte " << i;
    }
    // Memory row 382 holds the first stored row, memory row 0 the 383rd.
    std::vector<std::uint32_t> rows(512 * 384);
    ASSERT_EQ(decodeImage(reinterpret_cast<std::uint8_t*>(rows.data()), image, 512, 384, 4), kDecodeDone);
    for (int memoryRow : {382, 0}) {
        const int storedRow = 382 - memoryRow;
        for (int x = 0; x < 512; ++x) {
            const std::uint32_t want = rows[static_cast<std::size_t>(383 - storedRow) * 512 + x];
            const std::uint8_t* p = memory.data() + memoryRow * kRowBytes + x * 3;
            ASSERT_EQ(p[0] | p[1] << 8 | p[2] << 16, static_cast<int>(want)) << "memory row " << memoryRow;
        }
    }
}

// The generators paint the same bytes again: what `veldrin-data pictures` writes (their output)
// is what the build compiled in, and the painting does not depend on the run.
TEST(BuiltinPictures, TheGeneratorsPaintTheCompiledInBytesAgain) {
    const Bytes dialog = tools::buildDialogPicture();
    const Bytes hidden = tools::buildHiddenPicture();
    const auto embeddedDialog = embeddedDialogPicture();
    const auto embeddedHidden = embeddedHiddenPicture();
    EXPECT_TRUE(std::equal(dialog.begin(), dialog.end(), embeddedDialog.begin(), embeddedDialog.end()));
    EXPECT_TRUE(std::equal(hidden.begin(), hidden.end(), embeddedHidden.begin(), embeddedHidden.end()));
}

// What `veldrin-data pictures` writes for viewers: the compiled-in pixels, top row first, with
// the top-left origin bit set. The show's decoder puts the first stored row at the bottom, so
// decoding the viewers' hidden picture gives the compiled-in one upside down, and the dialog's
// (already stored top row first) the same rows.
TEST(BuiltinPictures, TheViewersCopiesStoreTheSamePixelsTopRowFirst) {
    struct Case {
        const char* name;
        Bytes viewers;
        std::span<const std::uint8_t> embedded;
        int width;
        int height;
        bool rowsReversed;
    };
    const Case cases[] = {
        {"dialog", tools::buildDialogPictureForViewers(), embeddedDialogPicture(), 512, 384, false},
        {"hidden", tools::buildHiddenPictureForViewers(), embeddedHiddenPicture(), 640, 480, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GT(c.viewers.size(), 18u);
        EXPECT_EQ(c.viewers[17], c.embedded[17] | 0x20) << "the descriptor adds the top-left origin bit";
        const std::size_t rowBytes = static_cast<std::size_t>(c.width) * 4;
        Bytes viewerPixels(rowBytes * c.height);
        Bytes embeddedPixels(rowBytes * c.height);
        ASSERT_EQ(decodeImage(viewerPixels.data(), c.viewers, c.width, c.height, 4), kDecodeDone);
        ASSERT_EQ(decodeImage(embeddedPixels.data(), c.embedded, c.width, c.height, 4), kDecodeDone);
        for (int row = 0; row < c.height; ++row) {
            const int embeddedRow = c.rowsReversed ? c.height - 1 - row : row;
            ASSERT_EQ(std::memcmp(viewerPixels.data() + row * rowBytes,
                                  embeddedPixels.data() + embeddedRow * rowBytes, rowBytes),
                      0)
                << "row " << row;
        }
    }
}

}  // namespace
}  // namespace veldrin
