// The frame's rows shared between threads, so that the pixel work of one frame runs on every core.
//
// Rows are dealt in stripes of 16: of n workers, worker k owns the stripes whose number is k modulo n.
// Every pixel has exactly one owner, and each worker goes through the frame's drawing in its own order,
// touching only the rows it owns, so a pixel sees the same writes in the same order whatever the
// number of workers: the picture does not depend on it, to the bit. Stripes rather than halves keep
// the work even when one part of the screen is busier than another.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>
#include <type_traits>
#include <vector>

namespace veldrin {

// The rows one worker owns: its stripes, and when a band is set only those of them inside the band.
struct RowShare {
    static constexpr int kStripeShift = 4;
    static constexpr std::int32_t kStripeRows = 1 << kStripeShift;

    std::int32_t index = 0;
    std::int32_t count = 1;
    // The band [bandFirst, bandEnd); an empty one (zeroed memory too) is no band: every row.
    std::int32_t bandFirst = 0;
    std::int32_t bandEnd = 0;

    // The share of band number `band` of `bandCount`, each `bandRows` rows: the first band reaches up and
    // the last down without end, so that together they own every row there is.
    static RowShare band(std::int32_t band, std::int32_t bandCount, std::int32_t bandRows) {
        constexpr std::int32_t kAbove = INT32_MIN;
        constexpr std::int32_t kBelow = INT32_MAX;
        return RowShare{0, 1, band == 0 ? kAbove : band * bandRows,
                        band == bandCount - 1 ? kBelow : (band + 1) * bandRows};
    }

    bool hasBand() const { return bandFirst < bandEnd; }
    // A share of zero workers (zeroed memory) owns everything too.
    bool ownsEverything() const { return count <= 1 && !hasBand(); }
    bool inBand(std::int32_t row) const { return !hasBand() || (row >= bandFirst && row < bandEnd); }
    // Whether row and every row below it lie past the band.
    bool pastBand(std::int32_t row) const { return hasBand() && row >= bandEnd; }
    // How many rows from row down lie above the band (0 without a band).
    std::int32_t rowsAboveBand(std::int32_t row) const {
        if (!hasBand() || row >= bandFirst) {
            return 0;
        }
        const std::int64_t rows = std::int64_t{bandFirst} - row;
        return rows < INT32_MAX ? static_cast<std::int32_t>(rows) : INT32_MAX;
    }
    // How many of the `rows` rows from row down lie above the band's end (all of them without a band; none
    // when `rows` is not positive).
    std::int32_t rowsFromInBand(std::int32_t row, std::int32_t rows) const {
        if (rows <= 0) {
            return 0;
        }
        if (!hasBand()) {
            return rows;
        }
        const std::int64_t before = std::int64_t{bandEnd} - row;
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(before, 0, rows));
    }
    // Rows are frame rows, 0 or more.
    bool owns(std::int32_t row) const {
        return inBand(row) && ownsStripe(static_cast<std::uint32_t>(row) >> kStripeShift);
    }
    // For work shared by columns instead: stripes of 64 columns, so that two workers meet in one cache
    // line of a row at most at a stripe's end.
    static constexpr int kColumnStripeShift = 6;
    bool ownsColumn(std::int32_t column) const {
        return ownsStripe(static_cast<std::uint32_t>(column) >> kColumnStripeShift);
    }
    bool ownsStripe(std::uint32_t stripe) const {
        const auto owner = static_cast<std::uint32_t>(index);
        // Asked for every row a fill walks: the usual counts avoid the division.
        switch (count) {
            case 0:
            case 1:
                return true;
            case 2:
                return (stripe & 1u) == owner;
            case 4:
                return (stripe & 3u) == owner;
            default:
                return stripe % static_cast<std::uint32_t>(count) == owner;
        }
    }
    // Whether any row of [first, end) is this share's.
    bool ownsAnyRow(std::int32_t first, std::int32_t end) const {
        clipToBand(first, end);
        if (count <= 1) {
            return first < end;
        }
        // Of any `count` stripes in a row, one is this share's.
        for (std::int32_t k = 0; k < count && first < end; ++k) {
            if (owns(first)) {
                return true;
            }
            first = stripeEnd(first);
        }
        return false;
    }
    // The first row below row's stripe.
    static std::int32_t stripeEnd(std::int32_t row) { return ((row >> kStripeShift) + 1) << kStripeShift; }

    // Calls piece(first, end) for each run of owned rows within [first, end), top to bottom.
    template <typename Piece>
    void forEachOwnedRun(std::int32_t first, std::int32_t end, Piece&& piece) const {
        clipToBand(first, end);
        if (count <= 1) {
            if (first < end) {
                piece(first, end);
            }
            return;
        }
        for (std::int32_t row = first < 0 ? 0 : first; row < end;) {
            const std::int32_t stop = stripeEnd(row) < end ? stripeEnd(row) : end;
            if (owns(row)) {
                piece(row, stop);
            }
            row = stop;
        }
    }

  private:
    void clipToBand(std::int32_t& first, std::int32_t& end) const {
        if (hasBand()) {
            first = first > bandFirst ? first : bandFirst;
            end = end < bandEnd ? end : bandEnd;
        }
    }
};

// A pool of helper threads that, with the calling thread, run one job over every share of the rows.
class RowWorkers {
  public:
    // workers: 1 keeps everything on the calling thread.
    explicit RowWorkers(std::int32_t workers);
    ~RowWorkers();
    RowWorkers(const RowWorkers&) = delete;
    RowWorkers& operator=(const RowWorkers&) = delete;

    static constexpr std::int32_t kMaxWorkers = 4;

    // The worker count for this machine: one per hardware thread, at most kMaxWorkers.
    static std::int32_t machineWorkers();

    std::int32_t count() const { return count_; }

    // Calls job(share) once for each share, share 0 on the calling thread, and returns when all are
    // done. Jobs must not throw.
    template <typename Job>
    void run(Job&& job) {
        if (count_ == 1) {
            job(RowShare{0, 1});
            return;
        }
        using Stored = std::remove_reference_t<Job>;
        runErased(const_cast<void*>(static_cast<const void*>(&job)),
                  [](void* context, const RowShare& share) { (*static_cast<Stored*>(context))(share); });
    }

  private:
    using ErasedJob = void (*)(void*, const RowShare&);

    void runErased(void* context, ErasedJob job);
    void helperLoop(std::int32_t index);

    std::int32_t count_;
    std::vector<std::thread> helpers_;
    void* jobContext_ = nullptr;
    ErasedJob job_ = nullptr;
    std::atomic<std::uint32_t> generation_{0};
    std::atomic<std::int32_t> unfinished_{0};
    std::atomic<bool> stopping_{false};
};

// Runs job(share) over every share of workers, or once over all rows when there are none.
template <typename Job>
void forEachRowShare(RowWorkers* workers, Job&& job) {
    if (workers == nullptr) {
        job(RowShare{0, 1});
    } else {
        workers->run(job);
    }
}

// Calls job(band, share, worker) for the bands 0 .. bandCount - 1 of `bandRows` rows (RowShare::band), each
// band on whichever worker comes for it first: for work whose cost differs from band to band, or from core
// to core, where a fixed deal would leave the others waiting for the slowest. A worker goes through the
// bands it takes one at a time, each as a share of its own; `worker` (0 .. count - 1) tells the workers
// apart, for scratch space of their own.
template <typename Job>
void forEachRowBand(RowWorkers* workers, std::int32_t bandRows, std::int32_t bandCount, Job&& job) {
    std::atomic<std::int32_t> next{0};
    forEachRowShare(workers, [&](const RowShare& worker) {
        for (std::int32_t band = next.fetch_add(1, std::memory_order_relaxed); band < bandCount;
             band = next.fetch_add(1, std::memory_order_relaxed)) {
            job(band, RowShare::band(band, bandCount, bandRows), worker.index);
        }
    });
}

// Calls row(y) for every row 0 .. rows - 1, each on the worker that owns it: for work done row by row.
template <typename Row>
void forEachRowOfFrame(RowWorkers* workers, std::int32_t rows, Row&& row) {
    forEachRowShare(workers, [&](const RowShare& share) {
        share.forEachOwnedRun(0, rows, [&](std::int32_t first, std::int32_t end) {
            for (std::int32_t y = first; y < end; ++y) {
                row(y);
            }
        });
    });
}

}  // namespace veldrin
