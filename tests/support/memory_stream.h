// A data stream over named members held in memory, for tests of loaders; reading past a
// member's end is the corrupt-data error, as with the real archive.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "shell/data_stream.h"
#include "shell/fatal.h"

namespace veldrin::test {

class MemoryStream : public DataStream {
  public:
    // Member name to bytes; open chooses which member is read.
    std::map<std::string, std::vector<std::uint8_t>> members;

    // An unknown name is a fatal error. Reopening a name starts again from position 0.
    void open(const std::string& name) override {
        auto found = members.find(name);
        if (found == members.end()) {
            fatal("File %s not found", name.c_str());
        }
        // Points into the map's value; that address stays valid until the member is erased.
        current_ = &found->second;
        name_ = name;
        position_ = 0;
    }
    std::int32_t read(void* destination, std::int32_t count) override {
        // A zero or negative count reads nothing and is not an error.
        if (count <= 0) {
            return 0;
        }
        // Reading before any open is fatal. Example: with 4 bytes and position 2, a read of 3
        // needs 5 bytes and fails.
        if (current_ == nullptr || position_ + static_cast<std::size_t>(count) > current_->size()) {
            fatal("Corrupt data file: %s read past its end", name_.c_str());
        }
        std::memcpy(destination, current_->data() + position_, static_cast<std::size_t>(count));
        position_ += static_cast<std::size_t>(count);
        return count;
    }
    void skip(std::int32_t count) override {
        // Unlike read, a negative skip is fatal.
        if (current_ == nullptr || count < 0 ||
            position_ + static_cast<std::size_t>(count) > current_->size()) {
            fatal("Corrupt data file: %s skipped past its end", name_.c_str());
        }
        position_ += static_cast<std::size_t>(count);
    }
    std::int64_t bytesLeft() const override {
        // Returns 0 before any member has been opened.
        return current_ == nullptr ? 0 : static_cast<std::int64_t>(current_->size() - position_);
    }
    std::size_t position() const { return position_; }

  private:
    const std::vector<std::uint8_t>* current_ = nullptr;
    std::string name_;
    std::size_t position_ = 0;
};

}  // namespace veldrin::test
