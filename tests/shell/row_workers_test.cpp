// Sharing a frame's rows: every row has exactly one owner, whatever the number of workers, and a job
// reaches every share once per run.
#include "shell/row_workers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <utility>
#include <vector>

namespace veldrin {
namespace {

TEST(RowShares, EveryRowHasExactlyOneOwnerAndRunsCoverTheOwnedRows) {
    constexpr std::int32_t kRows = 1203;
    for (std::int32_t count = 1; count <= 4; ++count) {
        std::vector<int> owners(kRows, 0);
        std::vector<int> covered(kRows, 0);
        for (std::int32_t index = 0; index < count; ++index) {
            const RowShare share{index, count};
            for (std::int32_t row = 0; row < kRows; ++row) {
                owners[row] += share.owns(row) ? 1 : 0;
            }
            // Runs over a window that starts and ends inside stripes.
            share.forEachOwnedRun(5, kRows - 3, [&](std::int32_t first, std::int32_t end) {
                ASSERT_LT(first, end);
                for (std::int32_t row = first; row < end; ++row) {
                    EXPECT_TRUE(share.owns(row)) << row;
                    covered[row] += 1;
                }
            });
        }
        for (std::int32_t row = 0; row < kRows; ++row) {
            ASSERT_EQ(owners[row], 1) << count << " workers, row " << row;
            ASSERT_EQ(covered[row], row >= 5 && row < kRows - 3 ? 1 : 0) << count << " workers, row " << row;
        }
    }
}

TEST(RowShares, TwoWorkersTakeTurnsEveryStripe) {
    const RowShare first{0, 2};
    EXPECT_TRUE(first.owns(0));
    EXPECT_TRUE(first.owns(RowShare::kStripeRows - 1));
    EXPECT_FALSE(first.owns(RowShare::kStripeRows));
    EXPECT_TRUE(first.owns(2 * RowShare::kStripeRows));
    EXPECT_TRUE(RowShare{}.ownsEverything());
    EXPECT_TRUE((RowShare{0, 0}.ownsEverything()));  // zeroed memory
}

// Bands taken by whichever worker comes first: each band is taken once, and the bands' shares own every
// row exactly once, the first reaching up and the last down past the rows that were asked for.
TEST(RowBands, EachBandIsTakenOnceAndTheBandsOwnEveryRowOnce) {
    constexpr std::int32_t kBandRows = 48;
    for (std::int32_t count : {1, 2, 3}) {
        RowWorkers workers(count);
        for (std::int32_t bandCount : {1, 2, 7}) {
            std::vector<std::atomic<int>> taken(static_cast<std::size_t>(bandCount));
            std::vector<RowShare> shares(static_cast<std::size_t>(bandCount));
            forEachRowBand(&workers, kBandRows, bandCount,
                           [&](std::int32_t band, const RowShare& share, std::int32_t worker) {
                               EXPECT_TRUE(worker >= 0 && worker < count);
                               taken[static_cast<std::size_t>(band)] += 1;
                               shares[static_cast<std::size_t>(band)] = share;
                           });
            for (const std::atomic<int>& t : taken) {
                ASSERT_EQ(t.load(), 1) << count << " workers, " << bandCount << " bands";
            }
            for (std::int32_t row : {INT32_MIN, -5, 0, 47, 48, 95, 96, bandCount * kBandRows - 1,
                                     bandCount * kBandRows + 300, INT32_MAX - 1}) {
                int owners = 0;
                for (const RowShare& share : shares) {
                    owners += share.owns(row) ? 1 : 0;
                }
                ASSERT_EQ(owners, 1) << bandCount << " bands, row " << row;
            }
        }
    }
}

TEST(RowBands, ABandClipsTheRowsItIsAskedAbout) {
    const RowShare band = RowShare::band(1, 3, 32);  // rows 32 .. 63
    EXPECT_FALSE(band.ownsEverything());
    EXPECT_FALSE(band.ownsAnyRow(0, 32));
    EXPECT_TRUE(band.ownsAnyRow(20, 33));
    EXPECT_FALSE(band.ownsAnyRow(64, 200));
    EXPECT_FALSE(band.pastBand(63));
    EXPECT_TRUE(band.pastBand(64));
    // Rows a filler only walks before it reaches the band: none inside it, none without a band, and a row
    // far above counts no more rows than an int holds.
    EXPECT_EQ(band.rowsAboveBand(20), 12);
    EXPECT_EQ(band.rowsAboveBand(-5), 37);
    EXPECT_EQ(band.rowsAboveBand(32), 0);
    EXPECT_EQ(band.rowsAboveBand(70), 0);
    EXPECT_EQ(band.rowsAboveBand(INT32_MIN), INT32_MAX);
    EXPECT_EQ(RowShare::band(0, 3, 32).rowsAboveBand(INT32_MIN), 0);
    EXPECT_EQ(RowShare{}.rowsAboveBand(-100), 0);
    // Rows a filler may draw from a row on: up to the band's end, all without a band, and the last band
    // reaches down without end.
    EXPECT_EQ(band.rowsFromInBand(40, 100), 24);
    EXPECT_EQ(band.rowsFromInBand(40, 5), 5);
    EXPECT_EQ(band.rowsFromInBand(64, 5), 0);
    EXPECT_EQ(band.rowsFromInBand(40, -3), 0);
    EXPECT_EQ(RowShare{}.rowsFromInBand(INT32_MIN, INT32_MAX), INT32_MAX);
    EXPECT_EQ(RowShare::band(2, 3, 32).rowsFromInBand(INT32_MAX - 1, INT32_MAX), 1);
    std::vector<std::pair<std::int32_t, std::int32_t>> runs;
    band.forEachOwnedRun(10, 100,
                         [&](std::int32_t first, std::int32_t end) { runs.emplace_back(first, end); });
    EXPECT_EQ(runs, (std::vector<std::pair<std::int32_t, std::int32_t>>{{32, 64}}));
}

TEST(RowWorkersPool, EachRunReachesEveryShareOnce) {
    for (std::int32_t count : {1, 2, 3}) {
        RowWorkers workers(count);
        ASSERT_EQ(workers.count(), count);
        for (int run = 0; run < 200; ++run) {
            std::vector<std::atomic<int>> calls(static_cast<std::size_t>(count));
            workers.run([&](const RowShare& share) {
                ASSERT_EQ(share.count, count);
                calls[static_cast<std::size_t>(share.index)] += 1;
            });
            for (const std::atomic<int>& c : calls) {
                ASSERT_EQ(c.load(), 1) << count << " workers, run " << run;
            }
        }
    }
}

}  // namespace
}  // namespace veldrin
