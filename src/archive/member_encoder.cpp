// Member compression: parse, split into blocks where the statistics change, write.
#include "archive/member_encoder.h"

#include <algorithm>

#include "archive/bit_writer.h"
#include "archive/block_encoder.h"
#include "archive/lz_parser.h"

namespace veldrin {
namespace {

// Method 1 searches deep enough to compress text a little better than the standard
// archiver's own method 1; deeper searches gain a tenth of a percent at half the speed.
// Method 3 takes the first good match it finds, without looking ahead.
ParserSettings settingsFor(CompressionMethod method) {
    switch (method) {
        case CompressionMethod::kBest:
            return {256, 32, 256, true};
        case CompressionMethod::kGood:
            return {64, 16, 128, true};
        default:
            return {8, 8, 32, false};
    }
}

// Blocks are built from runs of this many symbols: a run joins the block before it when one
// code for both costs no more than a code of its own.
constexpr std::uint32_t kBlockStepSymbols = 4096;

struct BlockSpan {
    std::size_t begin;
    std::size_t end;
};

std::vector<BlockSpan> chooseBlocks(std::span<const LzSymbol> symbols) {
    std::vector<BlockSpan> blocks;
    std::size_t begin = 0;
    BlockStatistics current;
    std::uint64_t currentBits = 0;
    for (std::size_t stepBegin = 0; stepBegin < symbols.size(); stepBegin += kBlockStepSymbols) {
        const std::size_t stepEnd = std::min(symbols.size(), stepBegin + kBlockStepSymbols);
        BlockStatistics step;
        for (std::size_t i = stepBegin; i < stepEnd; ++i) {
            step.add(symbols[i]);
        }
        const std::uint64_t stepBits = planBlock(step).totalBits();
        if (current.symbolCount > 0) {
            BlockStatistics joined = current;
            joined.add(step);
            const std::uint64_t joinedBits =
                joined.symbolCount <= kMaxBlockSymbols ? planBlock(joined).totalBits() : UINT64_MAX;
            if (joinedBits <= currentBits + stepBits) {
                current = joined;
                currentBits = joinedBits;
                continue;
            }
            blocks.push_back({begin, stepBegin});
        }
        begin = stepBegin;
        current = step;
        currentBits = stepBits;
    }
    if (current.symbolCount > 0) {
        blocks.push_back({begin, symbols.size()});
    }
    return blocks;
}

}  // namespace

std::vector<std::uint8_t> compressMember(std::span<const std::uint8_t> data, CompressionMethod method) {
    const std::vector<LzSymbol> symbols = parseLz77(data, settingsFor(method));
    std::vector<std::uint8_t> out;
    out.reserve(data.size() + data.size() / 64 + 16);  // room for a little growth on incompressible data
    BitWriter writer(out);
    for (const BlockSpan& block : chooseBlocks(symbols)) {
        const std::span<const LzSymbol> blockSymbols(symbols.data() + block.begin, block.end - block.begin);
        BlockStatistics statistics;
        for (const LzSymbol s : blockSymbols) {
            statistics.add(s);
        }
        writeBlock(writer, planBlock(statistics), blockSymbols);
    }
    writer.flush();
    if (out.empty()) {
        out.push_back(0);
    }
    return out;
}

}  // namespace veldrin
