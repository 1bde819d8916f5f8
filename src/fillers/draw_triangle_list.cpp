// The filler table and the dispatcher over a draw list.
#include "fillers/draw_triangle_list.h"

#include <algorithm>
#include <vector>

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
constexpr int kStripeShift = 4;
static_assert(kLeastBandRows == 1 << kStripeShift && kMostBandRows % kLeastBandRows == 0);
// Rows past this many bands all go to the last: a stray row cannot make the bins large.
constexpr std::int32_t kMostBands = 4096;

// The entries of each band, in list order: a triangle goes into every band its rows (DrawEntry) may reach.
class TriangleBins {
  public:
    TriangleBins(const DrawEntry* entries, std::int32_t count, std::int32_t workers) {
        // The bands reach the deepest last row; the look-up, every row an entry names (a triangle flat on
        // one row names a first row one below its last).
        std::int32_t deepest = 0;
        std::int32_t deepestNamed = 0;
        for (std::int32_t i = 0; i < count; ++i) {
            deepest = std::max<std::int32_t>(deepest, entries[i].lastRow);
            deepestNamed = std::max<std::int32_t>({deepestNamed, entries[i].firstRow, entries[i].lastRow});
        }
        const std::int32_t rowsPerBand =
            deepest / (kBandsPerWorker * workers) / kLeastBandRows * kLeastBandRows;
        bandRows_ = std::clamp(rowsPerBand, kLeastBandRows, kMostBandRows);
        stripeBand_.resize(static_cast<std::size_t>(deepestNamed >> kStripeShift) + 1);
        for (std::size_t stripe = 0; stripe < stripeBand_.size(); ++stripe) {
            stripeBand_[stripe] =
                std::min(static_cast<std::int32_t>(stripe << kStripeShift) / bandRows_, kMostBands - 1);
        }

        // Counted, then laid out band after band.
        bandStart_.assign(static_cast<std::size_t>(bandOf(deepest)) + 2, 0);
        for (std::int32_t i = 0; i < count; ++i) {
            const std::int32_t last = bandOf(entries[i].lastRow);
            for (std::int32_t band = bandOf(entries[i].firstRow); band <= last; ++band) {
                ++bandStart_[static_cast<std::size_t>(band) + 1];
            }
        }
        for (std::size_t band = 1; band < bandStart_.size(); ++band) {
            bandStart_[band] += bandStart_[band - 1];
        }
        std::vector<std::int32_t> filled(bandStart_.begin(), bandStart_.end() - 1);
        members_.resize(static_cast<std::size_t>(bandStart_.back()));
        for (std::int32_t i = 0; i < count; ++i) {
            const std::int32_t last = bandOf(entries[i].lastRow);
            for (std::int32_t band = bandOf(entries[i].firstRow); band <= last; ++band) {
                members_[static_cast<std::size_t>(filled[static_cast<std::size_t>(band)]++)] = i;
            }
        }
    }

    std::int32_t bandRows() const { return bandRows_; }
    std::int32_t bandCount() const { return static_cast<std::int32_t>(bandStart_.size()) - 1; }
    const std::int32_t* begin(std::int32_t band) const {
        return members_.data() + bandStart_[static_cast<std::size_t>(band)];
    }
    const std::int32_t* end(std::int32_t band) const {
        return members_.data() + bandStart_[static_cast<std::size_t>(band) + 1];
    }

  private:
    // Rows above the first band are the first band's; rows below the last, the last's. No entry names a
    // row below the look-up's.
    std::int32_t bandOf(std::int32_t row) const {
        if (row < 0) {
            return 0;
        }
        return stripeBand_[static_cast<std::size_t>(row >> kStripeShift)];
    }

    std::int32_t bandRows_ = kLeastBandRows;
    // The band of each stripe of kLeastBandRows rows, down to the deepest row: bands are whole stripes,
    // and a look-up costs a fraction of the division that binning would otherwise make for every entry.
    std::vector<std::int32_t> stripeBand_;
    std::vector<std::int32_t> bandStart_;
    std::vector<std::int32_t> members_;
};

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
    const TriangleBins bins(entries, count, workers->count());
    forEachRowBand(workers, bins.bandRows(), bins.bandCount(), [&](std::int32_t band, const RowShare& share) {
        const FillTarget target{frameBase, rowLength, &tables, share};
        for (const std::int32_t* i = bins.begin(band); i != bins.end(band); ++i) {
            drawEntry(target, *entries[*i].triangle);
        }
        // The band's rows inside the target: the first band reaches up to row 0, the last down to the end.
        finished(std::max(share.bandFirst, 0), std::min(share.bandEnd, finished.rows));
    });
}

}  // namespace veldrin
