// presentScene: a fast path for the frame's own 8-8-8 layout beside the general table lookups.
#include "scene/present_scene.h"

#include "scene/scene_pixel.h"
#include "scene/span_kernels.h"

namespace veldrin {
namespace {

// The layout the shade table packs its entries in: [0][red][green][blue].
bool isShadeTableLayout(const FrameSurface& surface) {
    return surface.redBits == 8 && surface.greenBits == 8 && surface.blueBits == 8 &&
           surface.redShift == 16 && surface.greenShift == 8 && surface.blueShift == 0;
}

void presentRowWithTables(const ColourTables& tables, const std::uint32_t* in, std::uint32_t* out,
                          std::int32_t from, std::int32_t to) {
    for (std::int32_t x = from; x < to; ++x) {
        const std::uint32_t pixel = in[x];
        out[x] = tables.colourOf(pixelIndex(pixel), pixelShade(pixel), pixelLight(pixel));
    }
}

}  // namespace

void presentScene(const SceneFrame& frame, const ColourTables& tables, FrameSurface& surface) {
    const PresentRowKernel presentRow = isShadeTableLayout(surface) ? sceneSpanKernels().presentRow : nullptr;
    forEachRowOfFrame(frame.workers, frame.height, [&](std::int32_t y) {
        const std::uint32_t* in = frame.pixels + static_cast<std::size_t>(y) * frame.width;
        std::uint32_t* out = surface.row(y);
        const std::int32_t done = presentRow != nullptr ? presentRow(tables, in, out, frame.width) : 0;
        presentRowWithTables(tables, in, out, done, frame.width);
    });
}

}  // namespace veldrin
