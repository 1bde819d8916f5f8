// The innermost loop of the light fills: a lamp's light map added to the pixels of one surface along a run.
#pragma once

#include <cstdint>

#include "scene/light_tables.h"
#include "scene/scene_pixel.h"

namespace veldrin {

inline bool sameSurface(std::uint32_t pixel, std::uint32_t idByte) {
    return (pixel >> kPixelIdShift) == idByte;
}

// The pixel with `amount` added to its shade byte (wrapping at 256).
inline std::uint32_t addShade(std::uint32_t pixel, std::uint32_t amount) {
    const std::uint32_t shade = ((pixel >> kPixelShadeShift) + amount) & 0xFF;
    return (pixel & ~(0xFFu << kPixelShadeShift)) | shade << kPixelShadeShift;
}

// Adds the light map under 8.8 coordinates u, v stepping by du, dv to the pixels of a run whose id byte is
// idByte.
inline void addLightRun(std::uint32_t* out, std::int32_t count, const std::uint8_t* lightMap,
                        std::uint32_t idByte, std::uint32_t u, std::uint32_t v, std::uint32_t du,
                        std::uint32_t dv) {
    for (std::int32_t i = 0; i < count; ++i) {
        if (sameSurface(out[i], idByte)) {
            out[i] = addShade(out[i], lightMap[lightMapIndex(u, v)]);
        }
        u += du;
        v += dv;
    }
}

}  // namespace veldrin
