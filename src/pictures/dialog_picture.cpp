// The setup dialog's picture memory.
#include "pictures/dialog_picture.h"

#include "pictures/image_decoder.h"

namespace veldrin {

// Passing kDialogPictureHeight - 1 (383) rows makes 382 the decoder's last row index, so its first
// decoded row lands at memory row 382 and row 383 keeps the grey fill.
std::vector<std::uint8_t> buildDialogPictureMemory(std::span<const std::uint8_t> dialogImage) {
    std::vector<std::uint8_t> memory(
        static_cast<std::size_t>(kDialogPictureWidth) * kDialogPictureHeight * kDialogPictureBytesPerPixel,
        kDialogPictureFill);
    decodeImage(memory.data(), dialogImage, kDialogPictureWidth, kDialogPictureHeight - 1,
                kDialogPictureBytesPerPixel);
    return memory;
}

}  // namespace veldrin
