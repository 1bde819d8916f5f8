// The decoder against a plain reference decoder written from the format's definition, and
// encoder round trips on random inputs from fixed seeds.
#include <gtest/gtest.h>

#include <array>
#include <random>

#include "archive/compression_format.h"
#include "archive/member_encoder.h"
#include "archive_test_support.h"

namespace veldrin {
namespace {

// Reads bits one at a time, most significant first; zeros past the end, as the format allows.
class ReferenceBits {
  public:
    // Only a view is kept, so the bytes must outlive the reader.
    explicit ReferenceBits(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    int bit() {
        const std::size_t byte = position_ / 8;
        // Position 0 is the top bit of byte 0 and position 8 the top bit of byte 1; past the end
        // the position still advances and zeros come back, so reading never fails.
        const int value = byte < bytes_.size() ? (bytes_[byte] >> (7 - position_ % 8)) & 1 : 0;
        ++position_;
        return value;
    }
    std::uint32_t bits(int count) {
        std::uint32_t value = 0;
        for (int i = 0; i < count; ++i) {
            // Earlier bits land higher: reading 1, 0, 1 with count 3 gives 5.
            value = (value << 1) | static_cast<std::uint32_t>(bit());
        }
        return value;
    }

  private:
    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
};

// A canonical code read symbol by symbol: grow the code one bit at a time until it falls
// inside the codes of its length. A single-symbol code takes no bits.
class ReferenceCode {
  public:
    // decode returns this symbol without consuming any bits.
    static ReferenceCode single(int symbol) {
        ReferenceCode code;
        code.single_ = symbol;
        return code;
    }
    explicit ReferenceCode(const std::vector<int>& lengths = {}) {
        // Grouping by length, then by rising symbol number within a length, gives canonical code
        // order; lengths of 0 or above 16 get no code.
        for (int len = 1; len <= 16; ++len) {
            for (std::size_t s = 0; s < lengths.size(); ++s) {
                if (lengths[s] == len) {
                    byLength_[len].push_back(static_cast<int>(s));
                }
            }
        }
    }
    int decode(ReferenceBits& in) const {
        if (single_ >= 0) {
            return single_;
        }
        // Example: lengths {2,1,3,3} group as length 1 [1], length 2 [0], length 3 [2,3]; bit 0
        // gives symbol 1; bits 10 give code 2 with first 2, so symbol 0; bits 111 give code 7 with
        // first 6, so symbol 3.
        std::uint32_t code = 0;
        std::uint32_t first = 0;  // first code of the current length
        for (int len = 1; len <= 16; ++len) {
            code = (code << 1) | static_cast<std::uint32_t>(in.bit());
            const std::uint32_t count = static_cast<std::uint32_t>(byLength_[len].size());
            if (code - first < count) {
                return byLength_[len][code - first];
            }
            // The next length's first code follows every code of this length, doubled for the
            // extra bit.
            first = (first + count) << 1;
        }
        // Reached only when sixteen bits match no code, as with an incomplete set of lengths.
        throw std::runtime_error("no code matches");
    }

  private:
    int single_ = -1;
    std::array<std::vector<int>, 17> byLength_;
};

// The length count takes countBits bits, and a count of 0 instead names one symbol in the next
// countBits bits; each length takes 3 bits, and 7 is extended by one per following 1 bit up to a
// 0, so 7 then 1,1,0 gives 9; after the zeroRunAfter-th length, 2 bits add that many zero lengths;
// -1 never matches.
ReferenceCode readShortCode(ReferenceBits& in, int symbolCount, int countBits, int zeroRunAfter) {
    const int count = static_cast<int>(in.bits(countBits));
    if (count == 0) {
        return ReferenceCode::single(static_cast<int>(in.bits(countBits)));
    }
    std::vector<int> lengths;
    while (static_cast<int>(lengths.size()) < count) {
        int length = static_cast<int>(in.bits(3));
        if (length == 7) {
            while (in.bit() == 1) {
                ++length;
            }
        }
        lengths.push_back(length);
        if (static_cast<int>(lengths.size()) == zeroRunAfter) {
            lengths.resize(lengths.size() + in.bits(2), 0);
        }
    }
    // Resizing pads the unsent symbols with length 0, or cuts off lengths beyond symbolCount.
    lengths.resize(symbolCount, 0);
    return ReferenceCode(lengths);
}

// Decodes size bytes of a member's compressed data.
test::Bytes referenceDecode(std::span<const std::uint8_t> compressed, std::size_t size) {
    ReferenceBits in(compressed);
    test::Bytes out;
    ReferenceCode literals;
    ReferenceCode positions;
    // Counts the symbols left in the current block; at zero, a 16-bit symbol count and fresh code
    // tables start the next block.
    std::uint32_t symbolsLeft = 0;
    while (out.size() < size) {
        if (symbolsLeft == 0) {
            symbolsLeft = in.bits(16);
            // The code-length code covers 19 symbols, with the zero run after its third length.
            const ReferenceCode lengthCode = readShortCode(in, 19, 5, 3);
            const int count = static_cast<int>(in.bits(9));
            // A count of zero sends one literal/length symbol in the next 9 bits, decoded without
            // bits.
            if (count == 0) {
                literals = ReferenceCode::single(static_cast<int>(in.bits(9)));
            } else {
                std::vector<int> lengths;
                while (static_cast<int>(lengths.size()) < count) {
                    const int c = lengthCode.decode(in);
                    // Code-length symbols: 0 is one zero length, 1 is a run of 3 to 18 zeros, 2 a
                    // run of 20 to 531 zeros, and c from 3 up is length c minus 2, so 3 means
                    // length 1.
                    if (c == 0) {
                        lengths.push_back(0);
                    } else if (c == 1) {
                        lengths.resize(lengths.size() + in.bits(4) + 3, 0);
                    } else if (c == 2) {
                        lengths.resize(lengths.size() + in.bits(9) + 20, 0);
                    } else {
                        lengths.push_back(c - 2);
                    }
                }
                // The literal/length alphabet has 510 symbols; the unsent ones get no code.
                lengths.resize(510, 0);
                literals = ReferenceCode(lengths);
            }
            // The position code covers 17 symbols and has no zero run.
            positions = readShortCode(in, 17, 5, -1);
        }
        --symbolsLeft;
        const int symbol = literals.decode(in);
        // Symbols below 256 are bytes; symbol s from 256 up copies s minus 253 bytes, so 256
        // copies 3.
        if (symbol < 256) {
            out.push_back(static_cast<std::uint8_t>(symbol));
            continue;
        }
        const int bits = positions.decode(in);
        // The position symbol is the bit count of the distance: 0 means distance 0, and b means
        // 2^(b-1) plus b-1 more bits, so b = 3 with bits 10 gives 4 + 2 = 6.
        const std::uint32_t distanceValue = bits == 0 ? 0 : (1u << (bits - 1)) + in.bits(bits - 1);
        // A distance value of 0 points at the last byte written; 6 points seven bytes back.
        const std::size_t from = out.size() - distanceValue - 1;
        // Copying byte by byte lets a match overlap its own output: distance 0 with length 5
        // repeats the last byte five times.
        for (int k = 0; k < symbol - 253; ++k) {
            out.push_back(out[from + k]);
        }
    }
    // The last match may run past size, so the surplus is cut.
    out.resize(size);
    return out;
}

// Random inputs with structure: runs, repeats from near and far (up to the window's reach),
// random stretches and text.
test::Bytes structuredInput(std::mt19937& generator) {
    // Sizes run from 0 to 119999 bytes, so empty members occur too.
    const std::size_t size = generator() % 120'000;
    test::Bytes bytes;
    while (bytes.size() < size) {
        const std::size_t piece = 1 + generator() % 3000;
        switch (generator() % 4) {
            case 0:
                bytes.insert(bytes.end(), piece, static_cast<std::uint8_t>(generator()));
                break;
            case 1:
                if (!bytes.empty()) {
                    // from lies within the last reach bytes; a piece longer than its distance
                    // reads bytes this same loop has just appended.
                    const std::size_t reach = std::min<std::size_t>(bytes.size(), 26'622);
                    const std::size_t from = bytes.size() - 1 - generator() % reach;
                    for (std::size_t k = 0; k < piece; ++k) {
                        // Read into a local before push_back, so the value does not depend on a
                        // reference into a vector that may reallocate.
                        const std::uint8_t repeated = bytes[from + k];
                        bytes.push_back(repeated);
                    }
                }
                break;
            case 2: {
                const test::Bytes noise = test::randomBytes(piece, generator());
                bytes.insert(bytes.end(), noise.begin(), noise.end());
                break;
            }
            default: {
                const test::Bytes text = test::textLike(piece, generator());
                bytes.insert(bytes.end(), text.begin(), text.end());
                break;
            }
        }
    }
    // The last piece usually overshoots the drawn size and is cut back.
    bytes.resize(size);
    return bytes;
}

TEST(DecoderReferenceTest, DecoderAndReferenceAgreeOnRandomMembers) {
    // A fixed seed makes every run build the same 24 members.
    std::mt19937 generator(2024);
    std::vector<ArchiveMemberSource> members;
    for (int i = 0; i < 24; ++i) {
        ArchiveMemberSource member;
        member.name = "member" + std::to_string(i) + ".bin";
        member.bytes = structuredInput(generator);
        // Methods cycle through 1, 2 and 3 across the members.
        member.method = static_cast<CompressionMethod>(1 + i % 3);
        members.push_back(std::move(member));
    }
    test::TempDir folder;
    const std::string path = folder.file("random.dat");
    test::writeFile(path, test::withMusicArea(test::archiveOf(members)));
    ArchiveStream archive(path);

    for (const ArchiveMemberSource& member : members) {
        // The reference is first checked against the original bytes, then the archive's own reader
        // against the reference, so a mismatch names which decoder disagrees.
        const test::Bytes compressed = compressMember(member.bytes, member.method);
        const test::Bytes reference = referenceDecode(compressed, member.bytes.size());
        ASSERT_EQ(reference, member.bytes)
            << member.name << ": the reference does not read the encoder's output";
        ASSERT_EQ(test::readMember(archive, member.name), reference) << member.name;
    }
}

}  // namespace
}  // namespace veldrin
