// PNG output and picture comparison for the filler tests.
#include "image_diff.h"

#include <gtest/gtest.h>
#include <png.h>

namespace veldrin::testing {

bool writePng(const std::string& path, const std::uint32_t* pixels, std::int32_t width, std::int32_t height) {
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
    for (std::size_t i = 0; i < static_cast<std::size_t>(width) * height; ++i) {
        rgb[3 * i] = static_cast<std::uint8_t>(pixels[i] >> 16);
        rgb[3 * i + 1] = static_cast<std::uint8_t>(pixels[i] >> 8);
        rgb[3 * i + 2] = static_cast<std::uint8_t>(pixels[i]);
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    return png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}

std::int64_t comparePictures(const std::vector<std::uint32_t>& expected,
                             const std::vector<std::uint32_t>& actual, std::int32_t width,
                             std::int32_t height, const std::string& name, std::string& where) {
    std::vector<std::uint32_t> difference(expected.size(), 0);
    std::int64_t count = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (expected[i] != actual[i]) {
            difference[i] = 0xFFFFFF;
            ++count;
        }
    }
    if (count > 0) {
        where = ::testing::TempDir() + name;
        writePng(where + "-expected.png", expected.data(), width, height);
        writePng(where + "-actual.png", actual.data(), width, height);
        writePng(where + "-difference.png", difference.data(), width, height);
    }
    return count;
}

}  // namespace veldrin::testing
