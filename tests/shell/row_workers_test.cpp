// Sharing a frame's rows: every row has exactly one owner, whatever the number of workers, and a job
// reaches every share once per run.
#include "shell/row_workers.h"

#include <gtest/gtest.h>

#include <atomic>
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
