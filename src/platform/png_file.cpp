// PNG output through libpng.
#include "platform/png_file.h"

#include <png.h>

#include <cstdio>
#include <vector>

namespace veldrin::platform {

bool writePng(const std::string& path, const std::uint32_t* pixels, int width, int height, int pitchBytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    // libpng reports errors by longjmp to the setjmp below, which frees both structs and closes
    // the file; a null png gives a null info and takes the same path.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // One buffer of width * 3 bytes is reused for every row.
    std::vector<png_byte> row(static_cast<std::size_t>(width) * 3);
    // Rows are stepped in bytes by pitchBytes, which may exceed width * 4; each pixel word is read
    // as 0x00RRGGBB, so 0x00336699 writes bytes 0x33, 0x66, 0x99.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(pixels);
    for (int y = 0; y < height; ++y) {
        const auto* source =
            reinterpret_cast<const std::uint32_t*>(bytes + static_cast<std::size_t>(y) * pitchBytes);
        for (int x = 0; x < width; ++x) {
            row[x * 3 + 0] = static_cast<png_byte>(source[x] >> 16);
            row[x * 3 + 1] = static_cast<png_byte>(source[x] >> 8);
            row[x * 3 + 2] = static_cast<png_byte>(source[x]);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // The result of fclose counts, since buffered bytes can still fail to reach the file there.
    return std::fclose(file) == 0;
}

}  // namespace veldrin::platform
