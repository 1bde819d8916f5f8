// Little-endian byte building for hand-made track blocks and data files in the scene tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace veldrin::test {

// Builds a byte vector in little-endian order; each writer returns the same object, so calls chain
// and the finished bytes are read with bytes().
class ByteWriter {
  public:
    // Writes the value's two's-complement bit pattern, so -1 gives FF FF FF FF.
    ByteWriter& i32(std::int32_t value) { return u32(static_cast<std::uint32_t>(value)); }
    ByteWriter& u32(std::uint32_t value) {
        // Lowest byte first: 0x01020304 is stored as 04 03 02 01.
        for (int shift = 0; shift < 32; shift += 8) {
            bytes_.push_back(static_cast<std::uint8_t>(value >> shift));
        }
        return *this;
    }
    ByteWriter& f32(float value) {
        // The float's bit pattern is copied into a word and stored like any u32; 1.0f gives 00 00
        // 80 3F.
        std::uint32_t word;
        std::memcpy(&word, &value, sizeof word);
        return u32(word);
    }
    ByteWriter& floats(std::initializer_list<float> values) {
        for (float value : values) {
            f32(value);
        }
        return *this;
    }
    ByteWriter& u8(std::uint8_t value) {
        bytes_.push_back(value);
        return *this;
    }
    ByteWriter& raw(const std::vector<std::uint8_t>& bytes) {
        bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
        return *this;
    }
    // A length-prefixed block, as tracks are stored.
    ByteWriter& block(const std::vector<std::uint8_t>& bytes) {
        // The prefix counts bytes, not elements, and carries no terminator; an empty block is just
        // four zero bytes.
        u32(static_cast<std::uint32_t>(bytes.size()));
        return raw(bytes);
    }

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    std::size_t size() const { return bytes_.size(); }

  private:
    std::vector<std::uint8_t> bytes_;
};

}  // namespace veldrin::test
