// PNG output and picture comparison for the filler tests.
#include "image_diff.h"

#include <gtest/gtest.h>

#include "platform/png_file.h"

namespace veldrin::testing {

bool writePng(const std::string& path, const std::uint32_t* pixels, std::int32_t width, std::int32_t height) {
    // Four bytes per 32-bit pixel with rows end to end, so a 640-pixel-wide picture passes 2560 as
    // the last argument.
    return platform::writePng(path, pixels, width, height, width * 4);
}

// Pixels are compared as whole words, top byte included; actual is read at each of expected's
// indices, so it must hold at least as many pixels.
std::int64_t comparePictures(const std::vector<std::uint32_t>& expected,
                             const std::vector<std::uint32_t>& actual, std::int32_t width,
                             std::int32_t height, const std::string& name, std::string& where) {
    std::vector<std::uint32_t> difference(expected.size(), 0);
    std::int64_t count = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (expected[i] != actual[i]) {
            // White in the 0x00RRGGBB layout; matching pixels stay zero, which is black.
            difference[i] = 0xFFFFFF;
            ++count;
        }
    }
    // When every pixel matches, no files are written and where is left as it was.
    if (count > 0) {
        where = ::testing::TempDir() + name;
        writePng(where + "-expected.png", expected.data(), width, height);
        writePng(where + "-actual.png", actual.data(), width, height);
        writePng(where + "-difference.png", difference.data(), width, height);
    }
    return count;
}

}  // namespace veldrin::testing
