// Opening members and handing out their bytes block by block.
#include "archive/archive_stream.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "archive/corrupt_data.h"
#include "archive/data_file_layout.h"
#include "shell/fatal.h"

namespace veldrin {

ArchiveStream::ArchiveStream(const std::string& dataFile) {
    // A folder opens like a file on this system but holds no bytes to read.
    struct stat status;
    if (!tryOpen(dataFile) || fstat(fileno(file_), &status) != 0) {
        fatal("Error reading datafile: cannot read %s: %s", dataFile.c_str(), std::strerror(errno));
    }
    if (!S_ISREG(status.st_mode)) {
        fatal("Error reading datafile: cannot read %s: not a regular file", dataFile.c_str());
    }
    dataFile_ = dataFile;
    block_.reset(new (std::nothrow) std::uint8_t[kBlockSize]);
    decoder_.reset(new (std::nothrow) ArchiveDecoder(crcTable_));
    if (block_ == nullptr || decoder_ == nullptr) {
        fatal("Unable to allocate arj buffer");
    }
    // Before the first member is decoded the window holds zeros, never leftover memory.
    std::memset(block_.get(), 0, kBlockSize);
    input_.attach(file_);
    directory_ = readMemberDirectory(input_, crcTable_, kArchiveStart);
}

void ArchiveStream::open(const std::string& name) {
    const DirectoryEntry* entry = directory_.find(name);
    if (entry == nullptr) {
        fatal("File %s not found: no member %s in %s", name.c_str(), name.c_str(), dataFile_.c_str());
    }
    input_.seek(entry->headerPosition);
    if (readHeader(input_, crcTable_, member_) == 0) {
        corruptDataFile("the header of %s has changed since the file was opened", name.c_str());
    }
    checkMemberSizes(member_, entry->headerPosition);
    decoder_->startMember(member_);
    memberOpen_ = true;
    delivered_ = 0;
    position_ = 0;
    decoder_->decodeBlock(input_, block_.get());
}

std::int32_t ArchiveStream::transfer(std::uint8_t* destination, std::int32_t count) {
    if (count <= 0) {
        return 0;
    }
    // Loaders read fields one after the other; asking for more than the member holds means
    // the member does not have the layout its loader expects.
    if (!memberOpen_) {
        corruptDataFile("%d bytes read with no member open", count);
    }
    if (delivered_ + count > member_.uncompressedSize) {
        corruptDataFile("%s is %u bytes long; a read asks for bytes %lld to %lld", member_.name.c_str(),
                        member_.uncompressedSize, static_cast<long long>(delivered_),
                        static_cast<long long>(delivered_ + count - 1));
    }
    delivered_ += count;

    std::int32_t total = 0;
    while (count > 0) {
        std::int32_t room = kBlockSize - position_;
        if (room <= 0) {
            // Every block counts as full, the member's last one too: the decoder fills the
            // blocks in order, and the window stays intact only if each is used up first.
            position_ = 0;
            decoder_->decodeBlock(input_, block_.get());
            room = kBlockSize;
        }
        const std::int32_t take = std::min(count, room);
        if (destination != nullptr) {
            std::memcpy(destination + total, block_.get() + position_, static_cast<std::size_t>(take));
        }
        position_ += take;
        count -= take;
        total += take;
    }
    return total;
}

std::int32_t ArchiveStream::read(void* destination, std::int32_t count) {
    return transfer(static_cast<std::uint8_t*>(destination), count);
}

void ArchiveStream::skip(std::int32_t count) {
    transfer(nullptr, count);
}

std::int64_t ArchiveStream::bytesLeft() const {
    return memberOpen_ ? std::int64_t{member_.uncompressedSize} - delivered_ : 0;
}

}  // namespace veldrin
