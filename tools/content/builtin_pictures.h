// The two pictures built into veldrin: the setup dialog's picture and the hidden screen's picture.
//
// Both are painted by code (no input files) and stored as run-length-encoded TGA images, the
// same bytes on every run and every machine. The build compiles them into the program;
// `veldrin-data pictures` writes them out for artists and other tools.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/maths/exact.h"
#include "tools/maths/noise.h"
#include "tools/maths/shaping.h"

namespace veldrin::tools {

inline constexpr int kDialogPictureWidth = 512;
inline constexpr int kDialogPictureHeight = 384;
inline constexpr int kHiddenPictureWidth = 640;
inline constexpr int kHiddenPictureHeight = 480;

// A painted picture before it is stored: display colours 0..1, top row first.
struct Painting {
    int width = 0;
    int height = 0;
    std::vector<maths::Vec3> pixels;
    maths::Vec3& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
    const maths::Vec3& at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// The setup dialog's picture: the observatory hall under its dome, with the show's title.
Painting paintDialogPicture();
// The hidden screen's picture: a copper plaque with a message, set in the vault wall.
Painting paintHiddenPicture();

// The pictures as stored in the program: a 512 x 384 type-10 TGA with 24-bit pixels and the
// TGA 2.0 footer, rows stored from the top (the dialog shows its first row at the top); and a
// 640 x 480 type-10 TGA with 16-bit pixels whose attribute bit is set, rows stored from the
// bottom, as the hidden screen reads them.
std::vector<std::uint8_t> buildDialogPicture();
std::vector<std::uint8_t> buildHiddenPicture();

// The same pictures for image viewers: rows stored from the top with the descriptor's
// top-left origin bit set, so that viewers show them upright whether or not they read that
// bit. Only the row order and that bit differ from the pictures above.
std::vector<std::uint8_t> buildDialogPictureForViewers();
std::vector<std::uint8_t> buildHiddenPictureForViewers();

}  // namespace veldrin::tools
