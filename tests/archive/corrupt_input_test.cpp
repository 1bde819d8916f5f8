// Damaged data files: cut short anywhere, flipped bits, impossible code tables. Each ends the
// show with the corrupt-data error (or, for flips that change nothing, reads the right bytes);
// none may crash or read out of bounds (these tests also run under the sanitizers).
#include <gtest/gtest.h>

#include <filesystem>

#include "archive/archive_writer.h"
#include "archive/bit_writer.h"
#include "archive/crc32.h"
#include "archive/data_file_layout.h"
#include "archive/member_encoder.h"
#include "archive_test_support.h"

namespace veldrin {
namespace {

using test::Bytes;

bool isCorruptDataError(const std::optional<std::string>& message) {
    return message && message->rfind("Corrupt data file: ", 0) == 0;
}

struct Region {
    std::size_t begin;
    std::size_t end;
};

// A data file of two members, with the file offsets of every header block and every
// member's compressed data.
class DamagedArchiveTest : public ::testing::Test {
  protected:
    void SetUp() override {
        expected_ = {test::textLike(3000, 21), test::textLike(40, 22)};
        Bytes archive;
        appendArchiveHeader(archive);
        headers_.push_back({0, archive.size()});
        const char* names[] = {"text.txt", "tiny.bin"};
        for (int i = 0; i < 2; ++i) {
            const std::size_t headerStart = archive.size();
            const Bytes compressed = compressMember(expected_[i], static_cast<CompressionMethod>(1 + 2 * i));
            appendMemberHeader(archive, names[i], static_cast<std::uint8_t>(1 + 2 * i),
                               static_cast<std::uint32_t>(compressed.size()),
                               static_cast<std::uint32_t>(expected_[i].size()),
                               Crc32Table().checksum(expected_[i]));
            headers_.push_back({headerStart, archive.size()});
            data_.push_back({archive.size(), archive.size() + compressed.size()});
            archive.insert(archive.end(), compressed.begin(), compressed.end());
        }
        headers_.push_back({archive.size(), archive.size() + 4});
        appendArchiveEnd(archive);
        for (Region& region : headers_) {
            region = {region.begin + kArchiveStart, region.end + kArchiveStart};
        }
        for (Region& region : data_) {
            region = {region.begin + kArchiveStart, region.end + kArchiveStart};
        }
        file_ = test::withMusicArea(archive);
        path_ = folder_.file("damaged.dat");
        test::writeFile(path_, file_);
    }

    // Reads both members; true when the bytes were right. A fatal error propagates.
    bool readsCorrectly() {
        ArchiveStream archive(path_);
        return test::readMember(archive, "text.txt") == expected_[0] &&
               test::readMember(archive, "tiny.bin") == expected_[1];
    }

    // Flips one bit of the file, runs the reader, and puts the bit back.
    std::optional<std::string> messageWithBitFlipped(std::size_t offset, int bit, bool& readCorrectly) {
        test::patchFile(path_, static_cast<std::int64_t>(offset), file_[offset] ^ (1u << bit));
        readCorrectly = false;
        const auto message = test::fatalMessageOf([&] { readCorrectly = readsCorrectly(); });
        test::patchFile(path_, static_cast<std::int64_t>(offset), file_[offset]);
        return message;
    }

    test::TempDir folder_;
    std::string path_;
    Bytes file_;
    std::vector<Bytes> expected_;
    std::vector<Region> headers_;  // main header, the two member headers, the end marker
    std::vector<Region> data_;
};

TEST_F(DamagedArchiveTest, CuttingTheFileAnywhereIsCorruptData) {
    ASSERT_TRUE(readsCorrectly());
    for (std::size_t size = file_.size() - 1; size >= kArchiveStart - 1; --size) {
        std::filesystem::resize_file(path_, size);
        const auto message = test::fatalMessageOf([&] { readsCorrectly(); });
        ASSERT_TRUE(isCorruptDataError(message))
            << "cut to " << size << " bytes: " << message.value_or("no error");
    }
}

TEST_F(DamagedArchiveTest, EveryFlippedHeaderBitIsCorruptData) {
    for (const Region& header : headers_) {
        for (std::size_t offset = header.begin; offset < header.end; ++offset) {
            for (int bit = 0; bit < 8; ++bit) {
                bool readCorrectly;
                const auto message = messageWithBitFlipped(offset, bit, readCorrectly);
                ASSERT_TRUE(isCorruptDataError(message)) << "offset " << offset - kArchiveStart << " bit "
                                                         << bit << ": " << message.value_or("no error");
            }
        }
    }
}

TEST_F(DamagedArchiveTest, FlippedDataBitsNeverGiveWrongBytesSilently) {
    int detected = 0;
    int flips = 0;
    for (const Region& data : data_) {
        for (std::size_t offset = data.begin; offset < data.end; ++offset) {
            // Every bit of the code tables at the start, then a sample of the symbols.
            for (int bit = 0; bit < 8; ++bit) {
                if (offset - data.begin >= 48 && (offset * 8 + bit) % 11 != 0) {
                    continue;
                }
                bool readCorrectly;
                const auto message = messageWithBitFlipped(offset, bit, readCorrectly);
                ++flips;
                if (message) {
                    ASSERT_TRUE(isCorruptDataError(message)) << *message;
                    ++detected;
                } else {
                    ASSERT_TRUE(readCorrectly) << "offset " << offset - kArchiveStart << " bit " << bit
                                               << " gave wrong bytes without an error";
                }
            }
        }
    }
    // Only flips in bits that decoding never looks at (padding, an unused block-size
    // surplus) may go unnoticed.
    EXPECT_GT(detected, flips * 9 / 10) << detected << " of " << flips;
}

class CorruptStreamTest : public ::testing::Test {
  protected:
    std::optional<std::string> messageForMember(std::uint8_t method, const Bytes& compressed,
                                                std::uint32_t size = 10) {
        Bytes archive;
        appendArchiveHeader(archive);
        appendMemberHeader(archive, "m.bin", method, static_cast<std::uint32_t>(compressed.size()), size, 0);
        archive.insert(archive.end(), compressed.begin(), compressed.end());
        appendArchiveEnd(archive);
        const std::string path = folder_.file("m.dat");
        test::writeFile(path, test::withMusicArea(archive));
        return test::fatalMessageOf([&] {
            ArchiveStream stream(path);
            stream.open("m.bin");
        });
    }

    test::TempDir folder_;
};

TEST_F(CorruptStreamTest, MethodsTheShowCannotRead) {
    const Bytes valid = compressMember(test::textLike(10, 1), CompressionMethod::kBest);
    EXPECT_EQ(messageForMember(0, valid), "Corrupt data file: m.bin uses compression method 0");
    EXPECT_EQ(messageForMember(4, valid), "Corrupt data file: m.bin uses compression method 4");
}

// Block headers written field by field ({bit count, value}): a block of one symbol, its code
// tables, then a symbol's worth of zero bits.
TEST_F(CorruptStreamTest, ImpossibleCodeTables) {
    using Fields = std::vector<std::pair<int, std::uint32_t>>;
    // No code-length code, a single literal/length symbol: 'A' or a 3-byte match.
    const Fields singleLiteral = {{5, 0}, {5, 0}, {9, 0}, {9, 'A'}};
    const Fields singleMatch = {{5, 0}, {5, 0}, {9, 0}, {9, 256}};
    auto after = [](Fields first, const Fields& then) {
        first.insert(first.end(), then.begin(), then.end());
        return first;
    };
    struct Case {
        const char* name;
        Fields fields;
        const char* message;
    };
    const std::vector<Case> cases = {
        // Code-length code: the single symbol 3 (length 1), 4 (length 2) or 2 (long zero run).
        {"over-full literal code",
         {{5, 0}, {5, 3}, {9, 3}},
         "the literal table of m.bin is not a complete code"},
        {"incomplete literal code",
         {{5, 0}, {5, 4}, {9, 2}},
         "the literal table of m.bin is not a complete code"},
        {"511 literal lengths", {{5, 0}, {5, 0}, {9, 511}}, "the literal table of m.bin sends 511 lengths"},
        {"single literal beyond the alphabet",
         {{5, 0}, {5, 0}, {9, 0}, {9, 510}},
         "the literal table of m.bin names symbol 510"},
        {"zero run past the alphabet",
         {{5, 0}, {5, 2}, {9, 510}, {9, 511}},
         "the literal table of m.bin runs past its 510 symbols"},
        {"20 code-length lengths", {{5, 20}}, "a code table of m.bin sends 20 lengths for 19 symbols"},
        {"code length of 17",
         {{5, 1}, {3, 7}, {11, 0x7FE}},
         "a code table of m.bin holds a code length of 17"},
        {"18 position lengths", after(singleLiteral, {{5, 18}}),
         "a code table of m.bin sends 18 lengths for 17 symbols"},
        {"single position beyond the alphabet", after(singleLiteral, {{5, 0}, {5, 17}}),
         "a code table of m.bin names symbol 17 of 17"},
        {"incomplete position code", after(singleLiteral, {{5, 1}, {3, 1}}),
         "a code table of m.bin is not a complete code"},
        {"match from before the window", after(singleMatch, {{5, 0}, {5, 16}, {15, 0}}),
         "a match in m.bin reaches 32769 bytes back, beyond the window"},
    };
    for (const Case& c : cases) {
        Bytes compressed;
        BitWriter out(compressed);
        out.put(16, 1);  // one symbol in the block
        for (const auto& [bits, value] : c.fields) {
            out.put(bits, value);
        }
        out.put(16, 0);
        out.flush();
        EXPECT_EQ(messageForMember(1, compressed), std::string("Corrupt data file: ") + c.message) << c.name;
    }
}

}  // namespace
}  // namespace veldrin
