// CRC-32 of the archive: the common reflected CRC with polynomial 0xEDB88320.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace veldrin {

inline constexpr std::uint32_t kCrc32Polynomial = 0xEDB88320;
inline constexpr std::uint32_t kCrc32Preset = 0xFFFFFFFF;  // register start value, also the final XOR

// The 256-entry byte table: entry i is i shifted right eight times, XORed with the
// polynomial whenever the bit shifted out was 1.
class Crc32Table {
  public:
    Crc32Table();

    std::uint32_t entry(std::uint8_t index) const { return entries_[index]; }

    // Runs the register over bytes: register = table[(register ^ byte) & 0xFF] ^ (register >> 8).
    std::uint32_t update(std::uint32_t crcRegister, const std::uint8_t* bytes, std::size_t count) const;

    // The finished CRC-32 of bytes (preset register, final XOR).
    std::uint32_t checksum(std::span<const std::uint8_t> bytes) const {
        return update(kCrc32Preset, bytes.data(), bytes.size()) ^ kCrc32Preset;
    }

  private:
    std::array<std::uint32_t, 256> entries_;
};

}  // namespace veldrin
