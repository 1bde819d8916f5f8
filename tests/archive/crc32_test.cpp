// CRC-32: the table against its defining formula, and the stated check value.
#include "archive/crc32.h"

#include <gtest/gtest.h>

#include "archive_test_support.h"

namespace veldrin {
namespace {

// Bit by bit, straight from the definition of the reflected CRC.
std::uint32_t bitwiseCrc32(std::span<const std::uint8_t> bytes) {
    // The register starts at all ones and is inverted at the end, as CRC-32 defines; 0xEDB88320 is
    // the CRC-32 polynomial in reflected (low bit first) order.
    std::uint32_t crc = 0xFFFFFFFF;
    for (std::uint8_t byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) {
            // The low bit leaves first, so a set bit that shifts out folds the polynomial into the
            // remaining register.
            crc = (crc & 1) != 0 ? (crc >> 1) ^ 0xEDB88320 : crc >> 1;
        }
    }
    return crc ^ 0xFFFFFFFF;
}

TEST(Crc32Test, EveryTableEntryFollowsItsDefinition) {
    const Crc32Table table;
    for (int i = 0; i < 256; ++i) {
        // Entry i is the register after eight such shifts of the byte alone, with no all-ones
        // start and no final inversion.
        std::uint32_t expected = static_cast<std::uint32_t>(i);
        for (int shift = 0; shift < 8; ++shift) {
            const bool outBit = (expected & 1) != 0;
            expected >>= 1;
            if (outBit) {
                expected ^= 0xEDB88320;
            }
        }
        EXPECT_EQ(table.entry(static_cast<std::uint8_t>(i)), expected) << "entry " << i;
    }
}

TEST(Crc32Test, KnownValues) {
    const Crc32Table table;
    const std::uint8_t abc[] = {'a', 'b', 'c'};
    // 0x352441C2 is the published CRC-32 of "abc"; an empty input yields zero because the all-ones
    // start is inverted straight back.
    EXPECT_EQ(table.checksum(abc), 0x352441C2u);
    EXPECT_EQ(table.checksum({}), 0u);
}

TEST(Crc32Test, MatchesTheBitwiseDefinitionOnRandomData) {
    const Crc32Table table;
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        // Lengths run from 97 to 1940 bytes in steps of 97, each with its own seed.
        const test::Bytes bytes = test::randomBytes(seed * 97, seed);
        EXPECT_EQ(table.checksum(bytes), bitwiseCrc32(bytes)) << "seed " << seed;
    }
}

}  // namespace
}  // namespace veldrin
