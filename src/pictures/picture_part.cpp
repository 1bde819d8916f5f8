// The still picture's loader.
#include "pictures/picture_part.h"

namespace veldrin {

void loadPicturePart(ShowContext& context) {
    // The table this returns is used again by copyImageToFrame at the end.
    const std::uint32_t* table = prepareImageCopy(context.surface);
    context.stream.open("lorvin.bin");
    constexpr std::uint32_t kPixels = kStillPictureWidth * kStillPictureHeight;
    // Both buffers come from the context's arena: 640 x 480 x 4 = 1228800 bytes for the picture,
    // and frame width x height x 4 bytes for the scaled copy.
    auto* picture = static_cast<std::uint32_t*>(arenaAlloc(context.arena, kPixels * 4));
    auto* scaled = static_cast<std::uint32_t*>(arenaAlloc(
        context.arena, static_cast<std::uint32_t>(context.surface.width) * context.surface.height * 4));
    for (std::uint32_t i = 0; i < kPixels; ++i) {
        // Each pixel is two bytes, low byte first; bytes 1F 00 make 0x001F, which expand565 turns
        // into 0x0000F8, pure blue.
        const std::uint8_t low = context.stream.readU8();
        const std::uint8_t high = context.stream.readU8();
        picture[i] = expand565(static_cast<std::uint16_t>(high << 8 | low));
    }
    scaleImage(picture, scaled, kStillPictureWidth, kStillPictureHeight, context.surface.width,
               context.surface.height, context.roundingMode);
    copyImageToFrame(scaled, context.surface, table);
}

}  // namespace veldrin
