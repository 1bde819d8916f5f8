// The composer's fixed-seed random generator (PCG32), the same numbers on every machine.
//
// std::rand and the standard distributions are not specified bit for bit and differ between
// library versions, so the composer draws every random choice from this generator instead.
#pragma once

#include <cstdint>

namespace veldrin::tools {

class ComposerRandom {
  public:
    explicit ComposerRandom(std::uint64_t seed) {
        state_ = 0;
        next();
        state_ += seed;
        next();
    }

    // 32 uniformly distributed bits (PCG-XSH-RR).
    std::uint32_t next() {
        const std::uint64_t old = state_;
        state_ = old * 6364136223846793005ULL + kIncrement;
        const auto xorShifted = static_cast<std::uint32_t>(((old >> 18U) ^ old) >> 27U);
        const auto rotation = static_cast<std::uint32_t>(old >> 59U);
        return (xorShifted >> rotation) | (xorShifted << ((32U - rotation) & 31U));
    }

    // Uniform integer in [0, count); count > 0. Rejection keeps it free of modulo bias.
    std::uint32_t below(std::uint32_t count) {
        const std::uint32_t threshold = (0U - count) % count;
        for (;;) {
            const std::uint32_t value = next();
            if (value >= threshold) {
                return value % count;
            }
        }
    }

    // Uniform integer in [low, high].
    int between(int low, int high) {
        return low + static_cast<int>(below(static_cast<std::uint32_t>(high - low + 1)));
    }

    // Uniform double in [0, 1) with 32 random bits.
    double unit() { return next() * (1.0 / 4294967296.0); }

    // Uniform double in [-1, 1): white noise.
    double noise() { return unit() * 2.0 - 1.0; }

    // True with the given probability.
    bool chance(double probability) { return unit() < probability; }

  private:
    static constexpr std::uint64_t kIncrement = 1442695040888963407ULL;
    std::uint64_t state_;
};

}  // namespace veldrin::tools
