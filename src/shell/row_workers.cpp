// The helper threads of RowWorkers: each waits for a new job, runs its share and reports back.
#include "shell/row_workers.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace veldrin {
namespace {

// A job arrives several times a frame, with short stretches of work on one thread between them; a
// helper that has just finished one polls for the next for a while (a few hundred microseconds)
// before it sleeps, since a sleeping thread can take as long to wake.
constexpr int kSpinsBeforeSleep = 20000;

inline void relax() {
#if defined(__SSE2__)
    _mm_pause();
#else
    std::this_thread::yield();
#endif
}

}  // namespace

RowWorkers::RowWorkers(std::int32_t workers) : count_(std::max<std::int32_t>(workers, 1)) {
    helpers_.reserve(static_cast<std::size_t>(count_ - 1));
    for (std::int32_t index = 1; index < count_; ++index) {
        helpers_.emplace_back([this, index] { helperLoop(index); });
    }
}

RowWorkers::~RowWorkers() {
    stopping_.store(true, std::memory_order_release);
    generation_.fetch_add(1, std::memory_order_acq_rel);
    generation_.notify_all();
    for (std::thread& helper : helpers_) {
        helper.join();
    }
}

std::int32_t RowWorkers::machineWorkers() {
    const unsigned threads = std::thread::hardware_concurrency();
    return static_cast<std::int32_t>(std::clamp(threads, 1u, static_cast<unsigned>(kMaxWorkers)));
}

void RowWorkers::runErased(void* context, ErasedJob job) {
    jobContext_ = context;
    job_ = job;
    unfinished_.store(count_ - 1, std::memory_order_relaxed);
    generation_.fetch_add(1, std::memory_order_acq_rel);
    generation_.notify_all();
    job(context, RowShare{0, count_});
    for (int spin = 0; unfinished_.load(std::memory_order_acquire) != 0; ++spin) {
        if (spin < kSpinsBeforeSleep) {
            relax();
        } else {
            const std::int32_t left = unfinished_.load(std::memory_order_acquire);
            if (left != 0) {
                unfinished_.wait(left, std::memory_order_acquire);
            }
        }
    }
}

void RowWorkers::helperLoop(std::int32_t index) {
    std::uint32_t seen = 0;
    for (;;) {
        std::uint32_t now = generation_.load(std::memory_order_acquire);
        for (int spin = 0; now == seen; ++spin) {
            if (spin < kSpinsBeforeSleep) {
                relax();
            } else {
                generation_.wait(seen, std::memory_order_acquire);
            }
            now = generation_.load(std::memory_order_acquire);
        }
        seen = now;
        if (stopping_.load(std::memory_order_acquire)) {
            return;
        }
        job_(jobContext_, RowShare{index, count_});
        if (unfinished_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            unfinished_.notify_one();
        }
    }
}

}  // namespace veldrin
