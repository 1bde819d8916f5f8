// Buffered reading of the data file.
#include "archive/data_file_input.h"

#include <algorithm>
#include <cstring>

namespace veldrin {
namespace {

constexpr std::size_t kInputBufferSize = 64 * 1024;

}  // namespace

// Each refill reads up to kInputBufferSize bytes, so a fresh buffer always holds this many
// entries.
DataFileInput::DataFileInput() : buffer_(kInputBufferSize) {}

// The size is found by seeking to the end; if that seek fails or ftello reports -1, size_ stays 0
// and every later read gives -1. Clearing the buffer makes the first read refill from offset 0.
void DataFileInput::attach(std::FILE* file) {
    file_ = file;
    size_ = 0;
    if (file_ != nullptr && fseeko(file_, 0, SEEK_END) == 0) {
        size_ = std::max<std::int64_t>(0, ftello(file_));
    }
    bufferStart_ = 0;
    bufferFill_ = 0;
    bufferPosition_ = 0;
}

// Only records the offset; the stdio position is set in refillAndReadByte. An offset inside the
// buffered bytes, including the one just past them, reuses the buffer without touching the file.
void DataFileInput::seek(std::int64_t offset) {
    offset = std::clamp<std::int64_t>(offset, 0, size_);
    if (offset >= bufferStart_ && offset <= bufferStart_ + static_cast<std::int64_t>(bufferFill_)) {
        bufferPosition_ = static_cast<std::size_t>(offset - bufferStart_);
        return;
    }
    bufferStart_ = offset;
    bufferFill_ = 0;
    bufferPosition_ = 0;
}

int DataFileInput::refillAndReadByte() {
    // The new buffer begins where the old one ended; after a seek outside the buffer bufferFill_
    // is 0, so it begins at the seeked offset.
    bufferStart_ += static_cast<std::int64_t>(bufferFill_);
    bufferFill_ = 0;
    bufferPosition_ = 0;
    // The file position is set on every refill because seek() never moves it.
    if (file_ == nullptr || bufferStart_ >= size_ || fseeko(file_, bufferStart_, SEEK_SET) != 0) {
        return -1;
    }
    bufferFill_ = std::fread(buffer_.data(), 1, buffer_.size(), file_);
    if (bufferFill_ == 0) {
        return -1;
    }
    return buffer_[bufferPosition_++];
}

bool DataFileInput::readExact(std::uint8_t* destination, std::size_t count) {
    while (count > 0) {
        // An empty buffer is refilled through the one-byte path; the loop then copies the rest
        // from the new buffer. For example, 100 bytes wanted with 10 buffered: copy 10, take 1
        // byte on refill, then copy up to 89 more.
        if (bufferPosition_ == bufferFill_) {
            const int byte = refillAndReadByte();
            if (byte < 0) {
                return false;
            }
            *destination++ = static_cast<std::uint8_t>(byte);
            --count;
            continue;
        }
        const std::size_t take = std::min(count, bufferFill_ - bufferPosition_);
        std::memcpy(destination, buffer_.data() + bufferPosition_, take);
        bufferPosition_ += take;
        destination += take;
        count -= take;
    }
    return true;
}

bool DataFileInput::skip(std::int64_t count) {
    const std::int64_t target = tell() + count;
    // A target exactly at size_ succeeds; a negative count or one past the end leaves the position
    // at the end.
    if (count < 0 || target > size_) {
        seek(size_);
        return false;
    }
    seek(target);
    return true;
}

}  // namespace veldrin
