// The filler table and the dispatcher over a draw list.
#include "fillers/draw_triangle_list.h"

#include "fillers/fill_target.h"
#include "fillers/lit_stages.h"
#include "fillers/pixel_stages.h"
#include "fillers/rasteriser.h"

namespace veldrin {
namespace {

using Filler = void (*)(const FillTarget&, const FillTriangle&);

// Indexed by FillerType.
constexpr Filler kFillers[kFillerTypeCount] = {
    &fillTriangle<UnlitStage<false, false>, false>,  // Textured
    &fillTriangle<UnlitStage<true, false>, false>,   // Filtered
    &fillTriangle<UnlitStage<false, true>, false>,   // TexturedHalf
    &fillTriangle<UnlitStage<true, true>, false>,    // FilteredHalf
    &fillTriangle<LitStage<false>, true>,            // TexturedLit
    &fillTriangle<LitStage<true>, true>,             // BumpLit
};

}  // namespace

void DrawTriangleList(const ShadingTables& tables, const DrawEntry* entries, std::int32_t count,
                      std::uint32_t* frameBase, std::int32_t rowLength, RowWorkers* workers) {
    forEachRowShare(workers, [&](const RowShare& share) {
        const FillTarget target{frameBase, rowLength, &tables, share};
        for (std::int32_t i = 0; i < count; ++i) {
            const FillTriangle& triangle = *entries[i].triangle;
            // A type outside the table is the caller's error; it draws nothing rather than jump anywhere.
            const auto type = static_cast<std::uint32_t>(triangle.type);
            if (type < static_cast<std::uint32_t>(kFillerTypeCount)) {
                kFillers[type](target, triangle);
            }
        }
    });
}

}  // namespace veldrin
