// The stream every loader reads from: one member of the data file's archive at a time, decompressed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "archive/archive_decoder.h"
#include "archive/crc32.h"
#include "archive/data_file_input.h"
#include "archive/member_directory.h"
#include "shell/data_stream.h"

namespace veldrin {

// Keeps the data file open for its lifetime and hands out the decompressed bytes of the
// current member. Bytes come out of one 26,624-byte block that is also the decoder's window:
// a new block is decoded only when the previous one has been used up completely.
class ArchiveStream : public DiskFileStream {
  public:
    // Opens the data file ("Error reading datafile", then the file and the reason, when it cannot be opened)
    // and reads the member directory of the archive behind the songs.
    explicit ArchiveStream(const std::string& dataFile);

    // Makes the named member current (names match without regard to ASCII case) and decodes
    // its first block. "File %s not found" (and the data file) when the directory does not list it.
    void open(const std::string& name) override;
    // Always deliver exactly count bytes of the member; read returns count (0 for count <= 0).
    // Asking for bytes past the member's end ends the show as a corrupt data file.
    std::int32_t read(void* destination, std::int32_t count) override;
    void skip(std::int32_t count) override;
    std::int64_t bytesLeft() const override;

    const MemberDirectory& directory() const { return directory_; }
    // Bytes of the current block already handed out.
    std::int32_t position() const { return position_; }
    // The current member's header (empty before the first open).
    const MemberHeader& currentMember() const { return member_; }
    const ArchiveDecoder& decoder() const { return *decoder_; }

  private:
    // The read loop; a null destination passes the bytes over.
    std::int32_t transfer(std::uint8_t* destination, std::int32_t count);

    std::string dataFile_;  // for messages
    Crc32Table crcTable_;
    DataFileInput input_;
    MemberDirectory directory_;
    std::unique_ptr<std::uint8_t[]> block_;
    std::unique_ptr<ArchiveDecoder> decoder_;
    MemberHeader member_;
    bool memberOpen_ = false;
    std::int32_t position_ = kBlockSize;
    std::int64_t delivered_ = 0;  // bytes of the current member handed out or passed over
};

}  // namespace veldrin
