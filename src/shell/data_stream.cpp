// The stream base readers and the plain-file stream.
#include "shell/data_stream.h"

#include <sys/stat.h>

#include <cstring>

#include "shell/fatal.h"

namespace veldrin {
namespace {

// Bytes are read least significant first; byte 3 is widened to std::uint32_t before the 24-bit
// shift so that the shift does not land in int's sign bit. Example: {0x78, 0x56, 0x34, 0x12} gives
// 0x12345678.
std::uint32_t littleEndianWord(const std::uint8_t bytes[4]) {
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (std::uint32_t{bytes[3]} << 24);
}

}  // namespace

// A value cut short by the end of a plain file reads as if the missing bytes were zero.
std::uint8_t DataStream::readU8() {
    std::uint8_t bytes[4] = {};
    read(bytes, 1);
    return bytes[0];
}

std::int32_t DataStream::readI32() {
    std::uint8_t bytes[4] = {};
    read(bytes, 4);
    return static_cast<std::int32_t>(littleEndianWord(bytes));
}

float DataStream::readF32() {
    std::uint8_t bytes[4] = {};
    read(bytes, 4);
    std::uint32_t word = littleEndianWord(bytes);
    float value;
    // memcpy moves the word's bit pattern into the float without breaking type-aliasing rules.
    std::memcpy(&value, &word, sizeof value);
    return value;
}

DiskFileStream::~DiskFileStream() {
    close();
}

void DiskFileStream::close() {
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
    }
}

bool DiskFileStream::tryOpen(const std::string& path) {
    // Any file already open is closed first, so the stream can be reopened on another path.
    close();
    file_ = std::fopen(path.c_str(), "rb");
    return file_ != nullptr;
}

void DiskFileStream::open(const std::string& path) {
    if (!tryOpen(path)) {
        fatal("File %s not found", path.c_str());
    }
}

std::int32_t DiskFileStream::read(void* destination, std::int32_t count) {
    // With nothing open, or a count of zero or less, nothing is read and 0 is returned.
    if (file_ == nullptr || count <= 0) {
        return 0;
    }
    return static_cast<std::int32_t>(std::fread(destination, 1, static_cast<std::size_t>(count), file_));
}

void DiskFileStream::skip(std::int32_t count) {
    if (file_ != nullptr) {
        std::fseek(file_, count, SEEK_CUR);
    }
}

std::int64_t DiskFileStream::bytesLeft() const {
    struct stat status;
    // Computed as the file size from fstat minus the ftell position. A failed stat, a failed
    // ftell, or a position past the end gives 0, never a negative count.
    if (file_ == nullptr || fstat(fileno(file_), &status) != 0) {
        return 0;
    }
    const long position = std::ftell(file_);
    return position < 0 || position > status.st_size ? 0
                                                     : static_cast<std::int64_t>(status.st_size - position);
}

}  // namespace veldrin
