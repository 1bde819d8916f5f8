// PNG reading and writing through libpng's simplified interface.
#include "png_files.h"

#include <png.h>

#include "fillers/page_layout.h"
#include "platform/png_file.h"

namespace veldrin::tools {
namespace {

constexpr png_uint_32 kPictureSide = 256;

// Opens the file's header and checks the page size and the stored format.
bool beginPage(png_image& image, const std::string& path, bool colour, std::string& error) {
    // The image struct is zeroed and given its version before the begin call, as libpng's
    // simplified interface requires.
    image = png_image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        error = "cannot read PNG " + path + ": " + image.message;
        return false;
    }
    std::string problem;
    // The checks read the format stored in the file's header. For example, a 256 x 128 file fails
    // with "PNG path is 256 x 128, not 256 x 256".
    if (image.width != kPictureSide || image.height != kPictureSide) {
        problem =
            "is " + std::to_string(image.width) + " x " + std::to_string(image.height) + ", not 256 x 256";
    } else if ((image.format & PNG_FORMAT_FLAG_ALPHA) != 0 || (image.format & PNG_FORMAT_FLAG_LINEAR) != 0) {
        // Alpha and 16-bit linear files are refused here rather than converted by the later read,
        // even though the caller then asks libpng for a plain 8-bit format.
        problem = "must be 8 bits per channel without alpha";
    } else if (colour != ((image.format & PNG_FORMAT_FLAG_COLOR) != 0)) {
        problem = colour ? "must be an RGB picture" : "must be a grey picture";
    }
    if (!problem.empty()) {
        // A refused image is freed here. An accepted one stays open for the caller's
        // png_image_finish_read.
        png_image_free(&image);
        error = "PNG " + path + " " + problem;
        return false;
    }
    return true;
}

}  // namespace

bool readTexturePage(const std::string& path, std::vector<std::uint32_t>& texels, std::string& error) {
    png_image image;
    if (!beginPage(image, path, true, error)) {
        return false;
    }
    // With PNG_FORMAT_RGB and a row stride of 0 (packed rows), PNG_IMAGE_SIZE gives three bytes
    // per pixel, 256 x 256 x 3 = 196608.
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) {
        error = "cannot read PNG " + path + ": " + image.message;
        png_image_free(&image);
        return false;
    }
    std::vector<std::uint32_t> rows(kPictureSide * kPictureSide);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Pixel i packs bytes 3i..3i+2 into 0x00RRGGBB; for example (0x12, 0x34, 0x56) becomes
        // 0x00123456. The words stay in the picture's row order until storeAsPage writes them into
        // the texture page.
        rows[i] = std::uint32_t{rgb[3 * i]} << 16 | std::uint32_t{rgb[3 * i + 1]} << 8 | rgb[3 * i + 2];
    }
    texels.resize(rows.size());
    storeAsPage(rows.data(), texels.data());
    return true;
}

bool readHeightMap(const std::string& path, std::vector<std::uint8_t>& heights, std::string& error) {
    png_image image;
    if (!beginPage(image, path, false, error)) {
        return false;
    }
    image.format = PNG_FORMAT_GRAY;
    // Grey output is one byte per pixel, so the 65536 heights are returned in the picture's row
    // order with no rearranging.
    heights.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, heights.data(), 0, nullptr) == 0) {
        error = "cannot read PNG " + path + ": " + image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}

bool writeRgbPng(const std::string& path, const std::uint32_t* pixels, std::int32_t width,
                 std::int32_t height, std::string& error) {
    // The row stride is width * 4 bytes because each pixel is one 32-bit word.
    if (!platform::writePng(path, pixels, width, height, width * 4)) {
        error = "cannot write PNG " + path;
        return false;
    }
    return true;
}

}  // namespace veldrin::tools
