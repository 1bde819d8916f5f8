// presentScene.
#include "scene/present_scene.h"

#include "scene/scene_pixel.h"

namespace veldrin {

void presentScene(const SceneFrame& frame, const ColourTables& tables, FrameSurface& surface) {
    for (std::int32_t y = 0; y < frame.height; ++y) {
        const std::uint32_t* in = frame.pixels + static_cast<std::size_t>(y) * frame.width;
        std::uint32_t* out = surface.row(y);
        for (std::int32_t x = 0; x < frame.width; ++x) {
            const std::uint32_t pixel = in[x];
            out[x] = tables.colourOf(pixelIndex(pixel), pixelShade(pixel), pixelLight(pixel));
        }
    }
}

}  // namespace veldrin
