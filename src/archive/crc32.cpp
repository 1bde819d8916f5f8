// CRC-32 table and register update.
#include "archive/crc32.h"

namespace veldrin {

// Entry i is the register after the byte i takes eight steps: shift right, and XOR in the
// polynomial whenever the dropped bit was 1. Entry 0 stays 0.
Crc32Table::Crc32Table() {
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t value = i;
        for (int bit = 0; bit < 8; ++bit) {
            value = (value & 1) != 0 ? (value >> 1) ^ kCrc32Polynomial : value >> 1;
        }
        entries_[i] = value;
    }
}

std::uint32_t Crc32Table::update(std::uint32_t crcRegister, const std::uint8_t* bytes,
                                 std::size_t count) const {
    for (std::size_t i = 0; i < count; ++i) {
        // The register's low byte, XORed with the input byte, selects the entry for each step.
        crcRegister = entries_[(crcRegister ^ bytes[i]) & 0xFF] ^ (crcRegister >> 8);
    }
    return crcRegister;
}

}  // namespace veldrin
