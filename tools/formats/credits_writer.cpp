// Writing the sections of "credits.bin" in the order the loader reads them.
#include "tools/formats/credits_writer.h"

#include "tools/formats/byte_sink.h"

namespace veldrin::formats {

std::vector<std::uint8_t> writeCreditsFile(const CreditsFile& file) {
    ByteSink sink;
    // Numbers go out as little-endian 32-bit words in this order. The palette and picture bytes
    // are appended as given with no length, so a reader must size them from the fixed palette size
    // and pictureWidth x pictureHeight.
    sink.i32(file.pictureWidth).i32(file.pictureHeight).raw(file.palette).raw(file.picture);
    sink.i32(file.firstTime).i32(file.scrollSpeed).i32(file.duration).i32(file.interval);
    // Each list is a count followed by its records; for example, two tints take 4 + 2 x 16 = 36
    // bytes.
    sink.i32(static_cast<std::int32_t>(file.tints.size()));
    for (const CreditTintRecord& tint : file.tints) {
        sink.i32(tint.red).i32(tint.green).i32(tint.blue).i32(tint.strength);
    }
    sink.i32(static_cast<std::int32_t>(file.images.size()));
    for (const CreditImageRecord& image : file.images) {
        // The levels are raw with no length, so their size must match width x height.
        sink.i32(image.width).i32(image.height).raw(image.levels);
        sink.i32(image.x).i32(image.y).i32(image.start).i32(image.base).i32(image.speed).i32(image.tint);
    }
    sink.i32(static_cast<std::int32_t>(file.screens.size()));
    for (const CreditScreenRecord& screen : file.screens) {
        sink.i32(screen.scrollStart).i32(screen.imageA).i32(screen.imageB);
    }
    return sink.take();
}

}  // namespace veldrin::formats
