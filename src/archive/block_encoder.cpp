// Planning and writing static-Huffman blocks.
#include "archive/block_encoder.h"

#include "archive/huffman_code.h"

namespace veldrin {
namespace {

// How the literal/length code lengths are sent: runs of zero lengths become the run symbols
// 0, 1 and 2, other lengths l the symbol l + 2. Calls emit(symbol, extraBitCount, extraValue).
template <typename Emit>
void forEachCodeLengthSymbol(const std::array<std::uint8_t, kLiteralLengthSymbols>& lengths, int count,
                             Emit&& emit) {
    // Walks lengths[0..count) once: each nonzero length is sent alone, and each run of zeros is
    // measured in full before its symbols are chosen. Example: 5 zeros give symbol 1 with extra
    // value 2; 25 zeros give symbol 2 with extra value 5.
    int i = 0;
    while (i < count) {
        const int length = lengths[i++];
        if (length != 0) {
            emit(length + kCodeLengthSymbolBias, 0, 0u);
            continue;
        }
        int zeros = 1;
        while (i < count && lengths[i] == 0) {
            ++i;
            ++zeros;
        }
        // One or two zeros are sent as single zero symbols rather than as a run.
        if (zeros <= 2) {
            for (int k = 0; k < zeros; ++k) {
                emit(0, 0, 0u);
            }
        } else if (zeros < kShortZeroRunBase + (1 << kShortZeroRunBits)) {
            emit(1, kShortZeroRunBits, static_cast<std::uint32_t>(zeros - kShortZeroRunBase));
        } else if (zeros < kLongZeroRunBase) {
            // 19 zeros: one single zero, then a short run of 18.
            emit(0, 0, 0u);
            emit(1, kShortZeroRunBits, static_cast<std::uint32_t>(zeros - 1 - kShortZeroRunBase));
        } else {
            // Runs of 20 or more. count is at most 510 here, so zeros - 20 always fits the 9 extra
            // bits.
            emit(2, kLongZeroRunBits, static_cast<std::uint32_t>(zeros - kLongZeroRunBase));
        }
    }
}

// Lengths sent without trailing zeros.
template <std::size_t N>
int sentLengthCount(const std::array<std::uint8_t, N>& lengths) {
    // Returns 0 when every length is zero.
    int count = static_cast<int>(N);
    while (count > 0 && lengths[count - 1] == 0) {
        --count;
    }
    return count;
}

// A length of the code-length or position alphabet: 0-6 in three bits, 7 and more as 111,
// one 1-bit per length above 7 and a closing 0-bit.
template <typename Sink>
void putShortLength(Sink& out, int length) {
    if (length < kShortLengthEscape) {
        out.put(3, static_cast<std::uint32_t>(length));
    } else {
        // (1 << (length - 3)) - 2 in length - 3 bits is all ones except the last bit. Length 7
        // gives 1110 in 4 bits and length 9 gives 111110 in 6 bits: that is 111, then one 1 per
        // length above 7, then a 0.
        out.put(length - 3, (1u << (length - 3)) - 2);
    }
}

// Sends the count, then each length. i is at least 1 after the first length, so a zeroRunAfter of
// -1 never matches, and the position lengths go out without the zero-run field.
template <typename Sink, std::size_t N>
void putShortLengths(Sink& out, const std::array<std::uint8_t, N>& lengths, int countBits, int zeroRunAfter) {
    const int count = sentLengthCount(lengths);
    out.put(countBits, static_cast<std::uint32_t>(count));
    int i = 0;
    while (i < count) {
        putShortLength(out, lengths[i++]);
        if (i == zeroRunAfter) {
            // Up to three zero lengths right after this one are sent as a 2-bit count.
            int zeros = 0;
            // The 2-bit field is written even when no zero follows. It counts at most 3 zeros; any
            // further zeros are sent as ordinary lengths.
            while (zeros < 3 && i < count && lengths[i] == 0) {
                ++i;
                ++zeros;
            }
            out.put(2, static_cast<std::uint32_t>(zeros));
        }
    }
}

// Templated on the sink, so planBlock runs this same code on a BitCounter to learn the exact
// header size that writeBlock later writes with a BitWriter.
template <typename Sink>
void putBlockHeader(Sink& out, const BlockCode& code) {
    out.put(kBlockSymbolCountBits, code.symbolCount);
    if (code.singleLiteral >= 0) {
        // A single literal goes out as code-length count 0 with symbol 0, then literal count 0,
        // whose following 9 bits name the one literal.
        out.put(kCodeLengthCountBits, 0);
        out.put(kCodeLengthCountBits, 0);
        out.put(kLiteralCountBits, 0);
        out.put(kLiteralCountBits, static_cast<std::uint32_t>(code.singleLiteral));
    } else {
        if (code.singleCodeLength >= 0) {
            out.put(kCodeLengthCountBits, 0);
            out.put(kCodeLengthCountBits, static_cast<std::uint32_t>(code.singleCodeLength));
        } else {
            putShortLengths(out, code.codeLengthLengths, kCodeLengthCountBits, kCodeLengthZeroRunAfter);
        }
        const int count = sentLengthCount(code.literalLengths);
        out.put(kLiteralCountBits, static_cast<std::uint32_t>(count));
        // Each literal length goes out as its code-length code followed by any run-count bits,
        // through the same walk that planBlock used to count those symbols.
        forEachCodeLengthSymbol(code.literalLengths, count,
                                [&](int symbol, int extraBits, std::uint32_t extra) {
                                    out.put(code.codeLengthLengths[symbol], code.codeLengthCodes[symbol]);
                                    out.put(extraBits, extra);
                                });
    }
    if (code.singlePosition >= 0) {
        out.put(kPositionCountBits, 0);
        out.put(kPositionCountBits, static_cast<std::uint32_t>(code.singlePosition));
    } else {
        putShortLengths(out, code.positionLengths, kPositionCountBits, -1);
    }
}

// The used symbol when fewer than two are used (0 when none is), else -1.
template <std::size_t N>
int singleSymbol(const std::array<std::uint32_t, N>& frequencies) {
    // Counts the used symbols. With exactly one used it returns that symbol; with none it returns
    // the starting 0, so an empty alphabet is sent as symbol 0.
    int used = 0;
    int last = 0;
    for (std::size_t symbol = 0; symbol < N; ++symbol) {
        if (frequencies[symbol] != 0) {
            ++used;
            last = static_cast<int>(symbol);
        }
    }
    return used < 2 ? last : -1;
}

}  // namespace

void BlockStatistics::add(LzSymbol s) {
    // The literal/length symbol is counted for literals and matches alike; a match also adds its
    // position symbol and the extra distance bits that position carries.
    ++literalFrequencies[s.symbol];
    ++symbolCount;
    if (isMatch(s)) {
        const int position = positionSymbolOf(s.distanceValue);
        ++positionFrequencies[position];
        extraBits += static_cast<std::uint64_t>(positionExtraBits(position));
    }
}

void BlockStatistics::add(const BlockStatistics& other) {
    for (int i = 0; i < kLiteralLengthSymbols; ++i) {
        literalFrequencies[i] += other.literalFrequencies[i];
    }
    for (int i = 0; i < kPositionSymbols; ++i) {
        positionFrequencies[i] += other.positionFrequencies[i];
    }
    extraBits += other.extraBits;
    symbolCount += other.symbolCount;
}

BlockCode planBlock(const BlockStatistics& statistics) {
    BlockCode code;
    code.symbolCount = statistics.symbolCount;

    // With only one literal/length symbol present, literalLengths stays all zero, so writeBlock
    // spends 0 bits per symbol and bodyBits counts none for it.
    code.singleLiteral = singleSymbol(statistics.literalFrequencies);
    if (code.singleLiteral < 0) {
        buildCodeLengths(statistics.literalFrequencies, kMaxCodeLength, code.literalLengths);
        assignCanonicalCodes(code.literalLengths, code.literalCodes);
        std::array<std::uint32_t, kCodeLengthSymbols> codeLengthFrequencies{};
        // Counted with the same walk that putBlockHeader uses, so the code-length code covers
        // exactly the symbols that will be sent.
        forEachCodeLengthSymbol(code.literalLengths, sentLengthCount(code.literalLengths),
                                [&](int symbol, int, std::uint32_t) { ++codeLengthFrequencies[symbol]; });
        code.singleCodeLength = singleSymbol(codeLengthFrequencies);
        if (code.singleCodeLength < 0) {
            buildCodeLengths(codeLengthFrequencies, kMaxCodeLength, code.codeLengthLengths);
            assignCanonicalCodes(code.codeLengthLengths, code.codeLengthCodes);
        }
    }
    code.singlePosition = singleSymbol(statistics.positionFrequencies);
    if (code.singlePosition < 0) {
        buildCodeLengths(statistics.positionFrequencies, kMaxCodeLength, code.positionLengths);
        assignCanonicalCodes(code.positionLengths, code.positionCodes);
    }

    BitCounter header;
    // The header cost comes from running the header writer on a counter, so it matches what
    // writeBlock writes bit for bit.
    putBlockHeader(header, code);
    code.headerBits = header.bits();
    // The body costs each symbol's frequency times its code length, plus the extra distance bits;
    // single-symbol alphabets have length 0 and add nothing.
    std::uint64_t body = statistics.extraBits;
    for (int i = 0; i < kLiteralLengthSymbols; ++i) {
        body += std::uint64_t{statistics.literalFrequencies[i]} * code.literalLengths[i];
    }
    for (int i = 0; i < kPositionSymbols; ++i) {
        body += std::uint64_t{statistics.positionFrequencies[i]} * code.positionLengths[i];
    }
    code.bodyBits = body;
    return code;
}

// code must come from planBlock on the statistics of these same symbols, because each symbol is
// written with that code's lengths and codes.
void writeBlock(BitWriter& out, const BlockCode& code, std::span<const LzSymbol> symbols) {
    putBlockHeader(out, code);
    for (const LzSymbol s : symbols) {
        out.put(code.literalLengths[s.symbol], code.literalCodes[s.symbol]);
        if (isMatch(s)) {
            const int position = positionSymbolOf(s.distanceValue);
            out.put(code.positionLengths[position], code.positionCodes[position]);
            const int extraBits = positionExtraBits(position);
            // put keeps only the low extraBits bits of the distance value.
            out.put(extraBits, s.distanceValue);
        }
    }
}

}  // namespace veldrin
