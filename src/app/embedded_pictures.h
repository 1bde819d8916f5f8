// The two pictures compiled into veldrin: TGA images painted by the content tools at build time.
#pragma once

#include <cstdint>
#include <span>

namespace veldrin {

// The setup dialog's picture: 512 x 384, type 10, 24-bit pixels, with the TGA 2.0 footer.
std::span<const std::uint8_t> embeddedDialogPicture();
// The hidden screen's picture: 640 x 480, type 10, 16-bit pixels with the attribute bit.
std::span<const std::uint8_t> embeddedHiddenPicture();

}  // namespace veldrin
