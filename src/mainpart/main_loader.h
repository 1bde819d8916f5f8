// Loading the main part: "2dfx.bin" into screen images, colour tables and effect records, then the model
// file and the render objects.
#pragma once

#include <cstdint>

#include "mainpart/main_part_state.h"
#include "mainpart/member_reader.h"
#include "shell/show_context.h"

namespace veldrin::mainpart {

inline constexpr const char* kEffectsMember = "2dfx.bin";

// The largest picture side the 16.16 scaler steps can hold; a larger one is corrupt data.
inline constexpr std::int32_t kMaxPictureSide = 65535;

// Builds the whole part in the arena, in the order the member is stored, and leaves picture 1 in the
// frame. Keeps the rounding the previous part left in the context: the main part sets none of its own.
MainPartState* loadMainPart(ShowContext& context);

// Nearest-neighbour resampling of an 8-bit picture with 16.16 steps, each step
// (source side / target side) x 65536 converted with `rounding`. Target column k reads source column
// (k x stepX) >> 16 of source row (row x stepY) >> 16. A step rounded up can reach one column past a
// row (read as the next row's first) or, on the last row, just past the picture: the source must hold
// sourceWidth x sourceHeight + sourceWidth + 1 readable bytes.
void scaleNearest8(const std::uint8_t* source, std::int32_t sourceWidth, std::int32_t sourceHeight,
                   std::uint8_t* target, std::int32_t targetWidth, std::int32_t targetHeight,
                   RoundingMode rounding);
// Bytes scaleNearest8 may read from a picture of the given size.
std::uint64_t scaleSourceBytes(std::int32_t sourceWidth, std::int32_t sourceHeight);

// target[i] = palette colour of indices[i] as 0x00RRGGBB (palette bytes R, G, B as they stand).
void expandPalette(const std::uint8_t* indices, std::uint32_t* target, const std::uint8_t* palette,
                   std::uint32_t count);

// The member's pictures, each scaled to the frame: a paletted picture into a 32-bit image (through the
// state's output image, used as an 8-bit scratch), a grey picture into an 8-bit one.
void readPalettedPicture(MemberReader& reader, MainPartState& state, std::uint32_t* target);
void readGreyPicture(MemberReader& reader, MainPartState& state, std::uint8_t* target);

// The screen target with its own view, and the render context with its lists, clip bounds and shading
// tables.
void buildMainObjects(MainPartState& state, Arena& arena);

}  // namespace veldrin::mainpart
