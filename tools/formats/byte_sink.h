// Little-endian byte building, the one way the writers and tests put words into a data file.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace veldrin::formats {

class ByteSink {
  public:
    ByteSink& i32(std::int32_t value) { return u32(static_cast<std::uint32_t>(value)); }
    ByteSink& u32(std::uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8) {
            bytes_.push_back(static_cast<std::uint8_t>(value >> shift));
        }
        return *this;
    }
    ByteSink& f32(float value) {
        std::uint32_t word;
        std::memcpy(&word, &value, sizeof word);
        return u32(word);
    }
    ByteSink& floats(std::initializer_list<float> values) {
        for (float value : values) {
            f32(value);
        }
        return *this;
    }
    ByteSink& u8(std::uint8_t value) {
        bytes_.push_back(value);
        return *this;
    }
    ByteSink& raw(const std::vector<std::uint8_t>& bytes) {
        bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
        return *this;
    }
    // A 4-byte length, then the bytes: how tracks are stored inside records.
    ByteSink& block(const std::vector<std::uint8_t>& bytes) {
        u32(static_cast<std::uint32_t>(bytes.size()));
        return raw(bytes);
    }

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    std::size_t size() const { return bytes_.size(); }
    std::vector<std::uint8_t> take() { return std::move(bytes_); }

  private:
    std::vector<std::uint8_t> bytes_;
};

}  // namespace veldrin::formats
