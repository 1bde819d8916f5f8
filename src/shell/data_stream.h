// The reader every loader uses: a plain file or one member of the data archive, seen the same way.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace veldrin {

class DataStream {
  public:
    virtual ~DataStream() = default;

    // Makes the named file or member current and positions at its first byte.
    virtual void open(const std::string& name) = 0;
    // Copies the next count bytes to destination; returns how many were delivered.
    virtual std::int32_t read(void* destination, std::int32_t count) = 0;
    // Moves forward by count bytes without delivering them.
    virtual void skip(std::int32_t count) = 0;
    // Bytes of the current file or member not yet delivered or passed over. No count or size read
    // from a member can describe more than this, so readers check against it before they ask the
    // arena for room.
    virtual std::int64_t bytesLeft() const = 0;

    // Each reads one little-endian value with a single read().
    std::uint8_t readU8();
    std::int32_t readI32();
    std::uint32_t readU32() { return static_cast<std::uint32_t>(readI32()); }
    float readF32();
};

// A plain file opened for reading raw bytes; "File %s not found" when it cannot be opened.
class DiskFileStream : public DataStream {
  public:
    DiskFileStream() = default;
    DiskFileStream(const DiskFileStream&) = delete;
    DiskFileStream& operator=(const DiskFileStream&) = delete;
    ~DiskFileStream() override;

    void open(const std::string& path) override;
    std::int32_t read(void* destination, std::int32_t count) override;
    void skip(std::int32_t count) override;
    std::int64_t bytesLeft() const override;

  protected:
    // Opens without the fatal error; the archive reports a missing data file its own way.
    bool tryOpen(const std::string& path);
    void close();
    std::FILE* file_ = nullptr;
};

}  // namespace veldrin
