// The helper threads of RowWorkers: each waits for a new job, runs its share and reports back.
#include "shell/row_workers.h"

#include <algorithm>
#include <chrono>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace veldrin {
namespace {

// A job arrives several times a frame, with stretches of work on one thread between them, and the next
// frame follows soon after. Waking a thread that sleeps costs tens of microseconds, as much as a job
// may take, so a waiting thread polls for a while (two milliseconds) before it sleeps: through a
// frame, and from one frame to the next while the show runs flat out.
constexpr auto kPollBeforeSleep = std::chrono::microseconds(2000);
// Polls between two looks at the clock.
constexpr int kPollsPerClockRead = 64;

inline void relax() {
#if defined(__SSE2__)
    _mm_pause();
#else
    std::this_thread::yield();
#endif
}

// When a waiting thread stops polling and sleeps; the clock is read only now and then.
class PollDeadline {
  public:
    bool passed() {
        if (++polls_ % kPollsPerClockRead != 0) {
            return false;
        }
        return std::chrono::steady_clock::now() >= end_;
    }

  private:
    std::chrono::steady_clock::time_point end_ = std::chrono::steady_clock::now() + kPollBeforeSleep;
    int polls_ = 0;
};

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
    PollDeadline deadline;
    while (unfinished_.load(std::memory_order_acquire) != 0) {
        if (!deadline.passed()) {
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
        PollDeadline deadline;
        while (now == seen) {
            if (!deadline.passed()) {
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
