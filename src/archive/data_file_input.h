// Buffered byte input from the open data file, with the file's end known up front.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

namespace veldrin {

// Reads the data file through its own buffer so that the decoder can take one byte at a
// time cheaply. It does not own the file. Every read says whether the file had the bytes,
// so that a cut-short file is reported instead of read as garbage.
class DataFileInput {
  public:
    DataFileInput();

    // Starts reading file (at offset 0); its size is taken now.
    void attach(std::FILE* file);

    std::int64_t size() const { return size_; }
    std::int64_t tell() const { return bufferStart_ + static_cast<std::int64_t>(bufferPosition_); }
    void seek(std::int64_t offset);

    // The next byte, or -1 at the end of the file.
    int readByte() {
        if (bufferPosition_ < bufferFill_) {
            return buffer_[bufferPosition_++];
        }
        return refillAndReadByte();
    }
    // Reads count bytes; false (with the position at the end of the file) when fewer were left.
    bool readExact(std::uint8_t* destination, std::size_t count);
    // Moves forward by count bytes; false when that passes the end of the file.
    bool skip(std::int64_t count);

  private:
    int refillAndReadByte();

    std::FILE* file_ = nullptr;
    std::int64_t size_ = 0;
    std::vector<std::uint8_t> buffer_;
    std::int64_t bufferStart_ = 0;  // file offset of buffer_[0]
    std::size_t bufferFill_ = 0;
    std::size_t bufferPosition_ = 0;
};

}  // namespace veldrin
