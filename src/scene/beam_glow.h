// The innermost loop of a beam strip: one line of glow added to the light bytes of the surfaces behind it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "scene/scene_pixel.h"
#include "scene/scene_state.h"

namespace veldrin {

// A profile column index that lies past the profile's last column.
inline constexpr std::uint32_t kGlowOutside = kBeamProfileColumns;

// For `count` pixels `pixelStride` bytes apart from `pixel`, the cross coordinate starting at `cross`
// and moving by `step` (8.8, as a 32-bit word that wraps): the light byte gains
// glow[cross >> 8] where the pixel's surface is marked (marks are 0 or 0xFF), wrapping at 256.
// `glow` holds the profile row and one 0 after it, which columns outside the profile read.
//
// Most lines keep their cross coordinate inside the profile from end to end; that is decided
// once per line from the first and last values (the coordinate moves linearly, so all lie between
// them), and such lines skip the per-pixel clamp. The tests compare it with the clamped loop.
inline void addBeamGlowLine(std::uint8_t* pixel, std::size_t pixelStride, std::int32_t count,
                            std::uint32_t cross, std::uint32_t step, const std::uint8_t* glow,
                            const std::uint8_t* marks) {
    if (count <= 0) {
        return;
    }
    std::uint8_t* light = pixel + kPixelLightShift / 8;
    const std::uint8_t* id = pixel + kPixelIdShift / 8;
    const std::int64_t first = static_cast<std::int32_t>(cross);
    const std::int64_t last = first + std::int64_t{static_cast<std::int32_t>(step)} * (count - 1);
    constexpr std::int64_t kProfileEnd = std::int64_t{kBeamProfileColumns} << 8;
    if (first >= 0 && first < kProfileEnd && last >= 0 && last < kProfileEnd) {
        // Four pixels a turn: the loop's own bookkeeping costs about as much as a pixel.
        std::uint8_t* at = pixel;
        const std::size_t stride = pixelStride;
        auto addOne = [&](std::size_t offset) {
            std::uint8_t& lightByte = at[offset + kPixelLightShift / 8];
            lightByte = static_cast<std::uint8_t>(lightByte +
                                                  (glow[cross >> 8] & marks[at[offset + kPixelIdShift / 8]]));
            cross += step;
        };
        std::int32_t remaining = count;
        for (; remaining >= 4; remaining -= 4) {
            addOne(0);
            addOne(stride);
            addOne(2 * stride);
            addOne(3 * stride);
            at += 4 * stride;
        }
        for (; remaining > 0; --remaining) {
            addOne(0);
            at += stride;
        }
        return;
    }
    for (std::int32_t i = 0; i < count; ++i) {
        const std::size_t at = std::size_t(i) * pixelStride;
        const auto column =
            std::min(static_cast<std::uint32_t>(static_cast<std::int32_t>(cross) >> 8), kGlowOutside);
        light[at] = static_cast<std::uint8_t>(light[at] + (glow[column] & marks[id[at]]));
        cross += step;
    }
}

// One line of a beam strip: its first pixel (bytes from the frame's first), its pixel count, and its cross
// coordinate with the step per pixel.
struct GlowLine {
    std::size_t offset;
    std::int32_t count;
    std::uint32_t cross;
    std::uint32_t step;
};

// addBeamGlowLine for each of `lineCount` lines of the same strip, whose marks stay as they are.
inline void addBeamGlowLines(std::uint8_t* frame, std::size_t pixelStride, const GlowLine* lines,
                             std::int32_t lineCount, const std::uint8_t* glow, const std::uint8_t* marks) {
    for (std::int32_t l = 0; l < lineCount; ++l) {
        addBeamGlowLine(frame + lines[l].offset, pixelStride, lines[l].count, lines[l].cross, lines[l].step,
                        glow, marks);
    }
}

}  // namespace veldrin
