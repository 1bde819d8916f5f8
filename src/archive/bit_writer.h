// Bit output for the encoder, most significant bit first, and a counter with the same interface.
#pragma once

#include <cstdint>
#include <vector>

namespace veldrin {

// Appends codes to a byte vector, first bit in the top of the first byte.
class BitWriter {
  public:
    explicit BitWriter(std::vector<std::uint8_t>& out) : out_(out) {}

    // Writes the low count bits of value (count at most 24).
    void put(int count, std::uint32_t value) {
        accumulator_ = (accumulator_ << count) | (value & ((1u << count) - 1));
        pending_ += count;
        while (pending_ >= 8) {
            pending_ -= 8;
            out_.push_back(static_cast<std::uint8_t>(accumulator_ >> pending_));
        }
    }
    // Pads the last byte with zero bits.
    void flush() {
        if (pending_ > 0) {
            put(8 - pending_, 0);
        }
    }
    std::uint64_t bitsWritten() const { return out_.size() * 8u + static_cast<std::uint64_t>(pending_); }

  private:
    std::vector<std::uint8_t>& out_;
    std::uint64_t accumulator_ = 0;
    int pending_ = 0;  // bits in accumulator_ not yet written out
};

// Counts the bits a sequence of put() calls would write, for choosing between block layouts.
class BitCounter {
  public:
    void put(int count, std::uint32_t) { bits_ += static_cast<std::uint64_t>(count); }
    std::uint64_t bits() const { return bits_; }

  private:
    std::uint64_t bits_ = 0;
};

}  // namespace veldrin
