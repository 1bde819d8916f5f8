// presentScene.
#include "scene/present_scene.h"

#include "scene/scene_pixel.h"

namespace veldrin {

void presentScene(const SceneState& scene, FrameSurface& surface) {
    const ColourTables& tables = *scene.colourTables;
    for (std::int32_t y = 0; y < scene.height; ++y) {
        const std::uint32_t* in = scene.frame + static_cast<std::size_t>(y) * scene.width;
        std::uint32_t* out = surface.row(y);
        for (std::int32_t x = 0; x < scene.width; ++x) {
            const std::uint32_t pixel = in[x];
            out[x] = tables.colourOf(pixelIndex(pixel), pixelShade(pixel), pixelLight(pixel));
        }
    }
}

}  // namespace veldrin
