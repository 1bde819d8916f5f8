// Decoding members: bit input, code tables, literals and matches into the block.
#include "archive/archive_decoder.h"

#include <algorithm>

#include "archive/archive_format.h"
#include "archive/corrupt_data.h"

namespace veldrin {
namespace {

// The bit buffer holds this many bits, and every peek reads from its top end, so an n-bit value is
// bitBuffer_ >> (16 - n).
constexpr int kBitBufferBits = 16;

}  // namespace

// Only records the member's fields and clears the counters. The bit reader is primed later, by the
// first decodeBlock call in the fresh state, which is when the input is known.
void ArchiveDecoder::startMember(const MemberHeader& header) {
    state_ = State::kFresh;
    method_ = header.method;
    compressedLeft_ = header.compressedSize;
    uncompressedSize_ = static_cast<std::int32_t>(header.uncompressedSize);
    storedCrc_ = header.fileCrc;
    memberName_ = header.name;
    produced_ = 0;
    matchLeft_ = 0;
}

std::uint8_t ArchiveDecoder::nextInputByte() {
    // Past the member's compressed bytes the bit reader is fed zeros: it reads up to two
    // bytes ahead of the last code by design.
    if (compressedLeft_ == 0) {
        return 0;
    }
    --compressedLeft_;
    const int byte = input_->readByte();
    if (byte < 0) {
        corruptDataFile("the compressed data of %s is cut short by the end of the file", memberName_.c_str());
    }
    return static_cast<std::uint8_t>(byte);
}

// Shifts count bits out of the top of bitBuffer_ and pulls as many new bits in at the bottom. They
// come first from the unused low bits of byteBuffer_ and then from further input bytes. Example:
// with bitCount_ 2 and count 5, the two held bits go in, one byte is read and three of its bits
// follow, which leaves bitCount_ at 5.
void ArchiveDecoder::fillBits(int count) {
    std::uint32_t buffer = static_cast<std::uint32_t>(bitBuffer_) << count;
    while (count > bitCount_) {
        count -= bitCount_;
        buffer |= static_cast<std::uint32_t>(byteBuffer_) << count;
        byteBuffer_ = nextInputByte();
        bitCount_ = 8;
    }
    bitCount_ -= count;
    buffer |= byteBuffer_ >> bitCount_;
    bitBuffer_ = static_cast<std::uint16_t>(buffer);
}

// Peeks the top count bits, then consumes them. A count of 0 yields 0 and consumes nothing, which
// decodeDistanceValue needs for a one-bit distance symbol.
std::uint32_t ArchiveDecoder::getBits(int count) {
    const std::uint32_t value = static_cast<std::uint32_t>(bitBuffer_) >> (kBitBufferBits - count);
    fillBits(count);
    return value;
}

// Reads a code-length or position table: a count of lengths, then each length in three bits, with
// the escape value growing by one for each following 1 bit. For the code-length table, a two-bit
// count of zero lengths follows the entry at index zeroRunAfter. A value of -1 never matches, so
// the position table has no such run. Symbols past count get length 0.
void ArchiveDecoder::readShortLengths(int symbolCount, int countBits, int zeroRunAfter) {
    const int count = static_cast<int>(getBits(countBits));
    if (count == 0) {
        // A single symbol, sent on its own: every entry decodes to it and it takes no bits.
        const std::uint32_t symbol = getBits(countBits);
        if (symbol >= static_cast<std::uint32_t>(symbolCount)) {
            corruptDataFile("a code table of %s names symbol %u of %d", memberName_.c_str(), symbol,
                            symbolCount);
        }
        std::fill(shortLengths_.begin(), shortLengths_.begin() + symbolCount, std::uint8_t{0});
        shortTable_.fill(static_cast<std::uint16_t>(symbol));
        return;
    }
    if (count > symbolCount) {
        corruptDataFile("a code table of %s sends %d lengths for %d symbols", memberName_.c_str(), count,
                        symbolCount);
    }
    int i = 0;
    while (i < count) {
        int length = bitBuffer_ >> (kBitBufferBits - 3);
        if (length == kShortLengthEscape) {
            // The scan starts just below the three length bits. If all the remaining bits are
            // ones, the mask shifts to zero and ends the loop.
            for (std::uint32_t mask = 1u << (kBitBufferBits - 4); (bitBuffer_ & mask) != 0; mask >>= 1) {
                ++length;
            }
            if (length > kMaxCodeLength) {
                corruptDataFile("a code table of %s holds a code length of %d", memberName_.c_str(), length);
            }
        }
        fillBits(length < kShortLengthEscape ? 3 : length - 3);
        shortLengths_[i++] = static_cast<std::uint8_t>(length);
        if (i == zeroRunAfter) {
            const int zeros = static_cast<int>(getBits(2));
            if (i + zeros > symbolCount) {
                corruptDataFile("a code table of %s runs past its %d symbols", memberName_.c_str(),
                                symbolCount);
            }
            std::fill(shortLengths_.begin() + i, shortLengths_.begin() + i + zeros, std::uint8_t{0});
            i += zeros;
        }
    }
    std::fill(shortLengths_.begin() + i, shortLengths_.begin() + symbolCount, std::uint8_t{0});
    // makeDecodeTable fills shortTable_ and the shared tree_. Its false return means the lengths
    // do not form a complete code.
    if (!makeDecodeTable(symbolCount, shortLengths_, kShortTableBits, shortTable_, tree_)) {
        corruptDataFile("a code table of %s is not a complete code", memberName_.c_str());
    }
}

// The literal lengths are themselves coded with the code-length table that readBlockHeader read
// just before. Symbols below kFirstLengthCodeSymbol stand for zero runs: 1 and 2 read a short or
// long run count with its base, and any other gives one zero. Higher symbols are lengths, less
// kCodeLengthSymbolBias.
void ArchiveDecoder::readLiteralLengths() {
    const int count = static_cast<int>(getBits(kLiteralCountBits));
    if (count == 0) {
        const std::uint32_t symbol = getBits(kLiteralCountBits);
        if (symbol >= kLiteralLengthSymbols) {
            corruptDataFile("the literal table of %s names symbol %u", memberName_.c_str(), symbol);
        }
        literalLengths_.fill(0);
        literalTable_.fill(static_cast<std::uint16_t>(symbol));
        return;
    }
    if (count > kLiteralLengthSymbols) {
        corruptDataFile("the literal table of %s sends %d lengths", memberName_.c_str(), count);
    }
    int i = 0;
    while (i < count) {
        const int symbol = decodeShortSymbol(kCodeLengthSymbols);
        if (symbol < kFirstLengthCodeSymbol) {
            int zeros = 1;
            if (symbol == 1) {
                zeros = static_cast<int>(getBits(kShortZeroRunBits)) + kShortZeroRunBase;
            } else if (symbol == 2) {
                zeros = static_cast<int>(getBits(kLongZeroRunBits)) + kLongZeroRunBase;
            }
            if (i + zeros > kLiteralLengthSymbols) {
                corruptDataFile("the literal table of %s runs past its %d symbols", memberName_.c_str(),
                                kLiteralLengthSymbols);
            }
            std::fill(literalLengths_.begin() + i, literalLengths_.begin() + i + zeros, std::uint8_t{0});
            i += zeros;
        } else {
            literalLengths_[i++] = static_cast<std::uint8_t>(symbol - kCodeLengthSymbolBias);
        }
    }
    std::fill(literalLengths_.begin() + i, literalLengths_.end(), std::uint8_t{0});
    if (!makeDecodeTable(kLiteralLengthSymbols, literalLengths_, kLiteralTableBits, literalTable_, tree_)) {
        corruptDataFile("the literal table of %s is not a complete code", memberName_.c_str());
    }
}

// This order is required. The literal lengths are decoded with the code-length table, and the
// position table then reuses shortTable_ and shortLengths_. Reading the position table earlier
// would overwrite the table the literal lengths need.
void ArchiveDecoder::readBlockHeader() {
    symbolsLeftInBlock_ = static_cast<std::uint16_t>(getBits(kBlockSymbolCountBits));
    readShortLengths(kCodeLengthSymbols, kCodeLengthCountBits, kCodeLengthZeroRunAfter);
    readLiteralLengths();
    readShortLengths(kPositionSymbols, kPositionCountBits, -1);
}

int ArchiveDecoder::decodeLiteralLength() {
    if (symbolsLeftInBlock_ == 0) {
        readBlockHeader();
    }
    --symbolsLeftInBlock_;  // a block count of 0 read from the data wraps to 65,535 symbols
    // The first kLiteralTableBits bits index the table directly. An entry at or past
    // kLiteralLengthSymbols is a tree node, walked one further bit at a time, 1 going right and 0
    // left, until a symbol comes out.
    int symbol = literalTable_[bitBuffer_ >> (kBitBufferBits - kLiteralTableBits)];
    if (symbol >= kLiteralLengthSymbols) {
        std::uint32_t mask = 1u << (kBitBufferBits - kLiteralTableBits - 1);
        do {
            if (mask == 0) {
                corruptDataFile("the literal tree of %s is deeper than 16 bits", memberName_.c_str());
            }
            symbol = (bitBuffer_ & mask) != 0 ? tree_.right[symbol] : tree_.left[symbol];
            mask >>= 1;
        } while (symbol >= kLiteralLengthSymbols);
    }
    // Consumes only the code's length. A table sent as a single symbol has length 0, so that
    // symbol takes no bits.
    fillBits(literalLengths_[symbol]);
    return symbol;
}

// The same lookup as decodeLiteralLength, on the short table. It serves the code-length table
// while the literal lengths are read and the position table afterwards; symbolCount tells nodes
// from symbols.
int ArchiveDecoder::decodeShortSymbol(int symbolCount) {
    int symbol = shortTable_[bitBuffer_ >> (kBitBufferBits - kShortTableBits)];
    if (symbol >= symbolCount) {
        std::uint32_t mask = 1u << (kBitBufferBits - kShortTableBits - 1);
        do {
            if (mask == 0) {
                corruptDataFile("a code tree of %s is deeper than 16 bits", memberName_.c_str());
            }
            symbol = (bitBuffer_ & mask) != 0 ? tree_.right[symbol] : tree_.left[symbol];
            mask >>= 1;
        } while (symbol >= symbolCount);
    }
    fillBits(shortLengths_[symbol]);
    return symbol;
}

// The position symbol is a bit count. Symbol 0 gives distance value 0, and symbol n gives 2^(n-1)
// plus n-1 further bits. Example: symbol 4 gives 8 plus three bits, so a value from 8 to 15.
std::int32_t ArchiveDecoder::decodeDistanceValue() {
    const int bits = decodeShortSymbol(kPositionSymbols);
    if (bits == 0) {
        return 0;
    }
    return static_cast<std::int32_t>((1u << (bits - 1)) + getBits(bits - 1));
}

// The block doubles as a circular window, so the source index wraps to 0 at kBlockSize. The fast
// path needs r + left strictly below kBlockSize, so a match that ends exactly at the block's end
// takes the slow path.
bool ArchiveDecoder::copyMatch(std::uint8_t* block, std::int32_t& r) {
    std::int32_t source = matchSource_;
    std::int32_t left = matchLeft_;
    if (source < r && r + left < kBlockSize) {
        // Neither the source wraps nor the block fills: a plain forward copy, byte by byte so
        // that a match overlapping its own output repeats the pattern.
        std::uint8_t* to = block + r;
        const std::uint8_t* from = block + source;
        for (std::int32_t i = 0; i < left; ++i) {
            to[i] = from[i];
        }
        r += left;
        matchLeft_ = 0;
        return false;
    }
    // Copies byte by byte with the wrap. If the block fills, the remaining length and the source
    // are kept so that the next call finishes the match from r = 0.
    while (left > 0) {
        block[r] = block[source];
        ++r;
        --left;
        if (++source == kBlockSize) {
            source = 0;
        }
        if (r == kBlockSize) {
            // A match that ends exactly here also leaves the decoder "in match", with
            // nothing left to copy.
            matchLeft_ = left;
            matchSource_ = source;
            return true;
        }
    }
    matchLeft_ = 0;
    return false;
}

void ArchiveDecoder::checkFinalCrc() {
    // The stored CRC is compared with the running CRC after the preset is XORed back in.
    if ((runningCrc_ ^ kCrc32Preset) != storedCrc_) {
        corruptDataFile("%s fails its CRC check", memberName_.c_str());
    }
}

// input_ is taken again on each call because the bit reader pulls bytes lazily while decoding.
// Example: a member of exactly 26,624 literal bytes fills the first block and leaves the state at
// kBlockFull. The next call finds produced_ already at the size, skips the loop, checks the CRC
// and returns 0.
std::int32_t ArchiveDecoder::decodeBlock(DataFileInput& input, std::uint8_t* block) {
    input_ = &input;
    std::int32_t r = 0;
    switch (state_) {
        case State::kFinished:
            return 0;
        // The match cut off by the last block goes on from index 0 and may fill this block too. A
        // match that ended exactly at the block's end copies nothing here.
        case State::kInMatch:
            if (copyMatch(block, r)) {
                runningCrc_ = crcTable_.update(runningCrc_, block, kBlockSize);
                return kBlockSize;
            }
            break;
        case State::kBlockFull:
            break;
        case State::kFresh:
            if (!isReadableMethod(method_)) {
                corruptDataFile("%s uses compression method %u", memberName_.c_str(), method_);
            }
            // Priming: all bit state is cleared and 16 bits are read, so the first peek sees the
            // member's first bits. With symbolsLeftInBlock_ at 0, the first decode reads a block
            // header.
            runningCrc_ = kCrc32Preset;
            symbolsLeftInBlock_ = 0;
            bitBuffer_ = 0;
            byteBuffer_ = 0;
            bitCount_ = 0;
            fillBits(kBitBufferBits);
            produced_ = 0;
            break;
    }

    // produced_ counts a match's whole length when the match starts, so the loop ends on the
    // symbol that reaches the member's size, even in the middle of a block.
    while (produced_ < uncompressedSize_) {
        const int symbol = decodeLiteralLength();
        // Symbols 0 to 255 are literal bytes. Higher symbols are match lengths, less
        // kMatchSymbolBias.
        if (symbol <= 0xFF) {
            block[r++] = static_cast<std::uint8_t>(symbol);
            ++produced_;
            if (r == kBlockSize) {
                runningCrc_ = crcTable_.update(runningCrc_, block, kBlockSize);
                state_ = State::kBlockFull;
                return kBlockSize;
            }
            continue;
        }
        const std::int32_t length = symbol - kMatchSymbolBias;
        produced_ += length;
        const std::int32_t distanceValue = decodeDistanceValue();
        // A distance value of 0 copies from the byte just before r. A negative source wraps into
        // the previous block's bytes, which are still in the buffer. Example: r 10 and value 30
        // give -21, which wraps to 26,603.
        std::int32_t source = r - distanceValue - 1;
        if (source < 0) {
            source += kBlockSize;
        }
        // A source that is still negative means the distance reaches beyond the whole block.
        if (source < 0) {
            corruptDataFile("a match in %s reaches %d bytes back, beyond the window", memberName_.c_str(),
                            distanceValue + 1);
        }
        matchLeft_ = length;
        matchSource_ = source;
        if (copyMatch(block, r)) {
            runningCrc_ = crcTable_.update(runningCrc_, block, kBlockSize);
            state_ = State::kInMatch;
            return kBlockSize;
        }
    }

    // Each block's CRC is added just before the block is handed back; here it covers the r bytes
    // of the last block.
    runningCrc_ = crcTable_.update(runningCrc_, block, static_cast<std::size_t>(r));
    checkFinalCrc();
    state_ = State::kFinished;
    return r;
}

}  // namespace veldrin
