// The member decoder: static-Huffman LZ77 blocks into the stream's block, which is also its window.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "archive/compression_format.h"
#include "archive/crc32.h"
#include "archive/data_file_input.h"
#include "archive/header_reader.h"
#include "archive/huffman_table.h"

namespace veldrin {

// Decodes one member's compressed bytes, read straight from the data file, one
// 26,624-byte block at a time. The caller's block is at the same time the sliding window
// that matches copy from, so the caller must use each block up before asking for the next.
class ArchiveDecoder {
  public:
    enum class State : std::uint8_t {
        kFresh,      // a member header was just read; nothing decoded yet
        kBlockFull,  // the last call filled a block with literals
        kInMatch,    // the last call filled a block in the middle (or at the end) of a match
        kFinished,   // the member's bytes are all out and its CRC was checked
    };

    explicit ArchiveDecoder(const Crc32Table& crcTable) : crcTable_(crcTable) {}

    // Puts the decoder into its fresh state for the member whose header was just read.
    void startMember(const MemberHeader& header);

    // Fills block (kBlockSize bytes) with the member's next output. Returns kBlockSize when the
    // block was filled, the count of the last block's bytes when the member ended (after its
    // CRC was checked), and 0, leaving the block alone, once the member has ended. A method
    // the decoder cannot read, a CRC mismatch, data cut short by the end of the file and
    // damaged code tables end the show as a corrupt data file.
    std::int32_t decodeBlock(DataFileInput& input, std::uint8_t* block);

    State state() const { return state_; }
    std::int64_t produced() const { return produced_; }

  private:
    // Bit input: the next 16 bits of the member, most significant first.
    void fillBits(int count);
    std::uint32_t getBits(int count);
    std::uint8_t nextInputByte();

    void readBlockHeader();
    void readShortLengths(int symbolCount, int countBits, int zeroRunAfter);
    void readLiteralLengths();
    int decodeLiteralLength();
    int decodeShortSymbol(int symbolCount);
    std::int32_t decodeDistanceValue();
    // Copies the pending match into block from index r on; true when the block filled up.
    bool copyMatch(std::uint8_t* block, std::int32_t& r);
    void checkFinalCrc();

    const Crc32Table& crcTable_;
    DataFileInput* input_ = nullptr;

    State state_ = State::kFinished;
    std::uint8_t method_ = 0;
    std::uint32_t compressedLeft_ = 0;
    std::int32_t uncompressedSize_ = 0;
    // Match lengths are counted whole when the match starts; 64 bits so that the count may run
    // one match past the largest member size.
    std::int64_t produced_ = 0;
    std::uint32_t storedCrc_ = 0;
    std::uint32_t runningCrc_ = kCrc32Preset;
    std::string memberName_;

    std::uint16_t bitBuffer_ = 0;
    std::uint8_t byteBuffer_ = 0;
    int bitCount_ = 0;  // bits of byteBuffer_ not yet shifted into bitBuffer_

    std::uint16_t symbolsLeftInBlock_ = 0;
    std::int32_t matchLeft_ = 0;
    std::int32_t matchSource_ = 0;

    std::array<std::uint8_t, kLiteralLengthSymbols> literalLengths_{};
    std::array<std::uint8_t, kCodeLengthSymbols> shortLengths_{};  // position or code-length alphabet
    std::array<std::uint16_t, 1 << kLiteralTableBits> literalTable_{};
    std::array<std::uint16_t, 1 << kShortTableBits> shortTable_{};
    HuffmanTree tree_{};
};

}  // namespace veldrin
