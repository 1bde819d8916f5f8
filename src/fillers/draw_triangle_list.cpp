// The filler table and the dispatcher over a draw list.
#include "fillers/draw_triangle_list.h"

#include <algorithm>
#include <vector>

#include "fillers/band_members.h"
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

void drawEntry(const FillTarget& target, const FillTriangle& triangle) {
    // A type outside the table is the caller's error; it draws nothing rather than jump anywhere.
    const auto type = static_cast<std::uint32_t>(triangle.type);
    if (type < static_cast<std::uint32_t>(kFillerTypeCount)) {
        kFillers[type](target, triangle);
    }
}

// Bands of rows that the workers take one at a time. A triangle that spans several bands is set up, and
// walked down to each band, once per band, so bands are made tall: about four per worker over the rows the
// list reaches, each 16 to 64 rows. The last band taken then leaves a short wait at most.
constexpr std::int32_t kBandsPerWorker = 4;
constexpr std::int32_t kLeastBandRows = 16;
constexpr std::int32_t kMostBandRows = 64;

struct BandLayout {
    std::int32_t bandRows = kLeastBandRows;
    std::int32_t bandCount = 1;
};

// Bands of equal height down to the deepest last row of the list (rows above the first band are the first
// band's, rows below the last the last's).
BandLayout layBands(const DrawEntry* entries, std::int32_t count, std::int32_t workers) {
    std::int32_t deepest = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        deepest = std::max<std::int32_t>(deepest, entries[i].lastRow);
    }
    BandLayout layout;
    const std::int32_t rowsPerBand = deepest / (kBandsPerWorker * workers) / kLeastBandRows * kLeastBandRows;
    layout.bandRows = std::clamp(rowsPerBand, kLeastBandRows, kMostBandRows);
    layout.bandCount = deepest / layout.bandRows + 1;
    return layout;
}

// What a filler reads first lies all over memory, much of it last written on another core: the triangle,
// then its corners, then their vertices, each address known only once the one before has arrived. Before
// the entry at members[0] is drawn, the next ones are asked for a level at a time: the triangle three
// entries ahead, the corners two ahead and the vertices of the next, so that each has arrived by the time
// the level after it is asked for.
void fetchAhead(const DrawEntry* entries, const std::int32_t* members, std::int32_t left) {
    if (left > 3) {
        __builtin_prefetch(entries[members[3]].triangle);
    }
    if (left > 2) {
        const FillTriangle& triangle = *entries[members[2]].triangle;
        for (const FillCorner* corner : triangle.corners) {
            __builtin_prefetch(corner);
        }
    }
    if (left > 1) {
        const FillTriangle& triangle = *entries[members[1]].triangle;
        for (const FillCorner* corner : triangle.corners) {
            __builtin_prefetch(corner->vertex);
        }
    }
}

}  // namespace

void DrawTriangleList(const ShadingTables& tables, const DrawEntry* entries, std::int32_t count,
                      std::uint32_t* frameBase, std::int32_t rowLength, RowWorkers* workers,
                      const FinishedRows& finished) {
    if (workers == nullptr || workers->count() == 1) {
        const FillTarget target{frameBase, rowLength, &tables, RowShare{}};
        for (std::int32_t i = 0; i < count; ++i) {
            drawEntry(target, *entries[i].triangle);
        }
        finished(0, finished.rows);
        return;
    }
    const BandLayout layout = layBands(entries, count, workers->count());
    // Each worker's member list, for the band it is drawing: each worker picks out the members of the bands
    // it takes, rather than one thread binning the whole list before any can start.
    const BandMembers pickMembers = bandMembers();
    const std::size_t listRoom = static_cast<std::size_t>(count) + kBandMembersSlack;
    std::vector<std::int32_t> members(static_cast<std::size_t>(workers->count()) * listRoom);
    forEachRowBand(workers, layout.bandRows, layout.bandCount,
                   [&](std::int32_t /*band*/, const RowShare& share, std::int32_t worker) {
                       std::int32_t* const own = members.data() + static_cast<std::size_t>(worker) * listRoom;
                       const std::int32_t found = pickMembers(entries, count, share, own);
                       const FillTarget target{frameBase, rowLength, &tables, share};
                       for (std::int32_t k = 0; k < found; ++k) {
                           fetchAhead(entries, own + k, found - k);
                           drawEntry(target, *entries[own[k]].triangle);
                       }
                       // The band's rows inside the target: the first band reaches up to row 0, the last
                       // down to the end.
                       finished(std::max(share.bandFirst, 0), std::min(share.bandEnd, finished.rows));
                   });
}

}  // namespace veldrin
