// The archive's member directory: built once by scanning the headers, searched by name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "archive/crc32.h"
#include "archive/data_file_input.h"
#include "archive/header_reader.h"

namespace veldrin {

// One listed member. The name is cut to the directory's 99 characters; the header fields
// are kept for listing tools (the stream reads the header again when it opens the member).
struct DirectoryEntry {
    std::string name;
    std::int32_t headerPosition = 0;  // file offset of the member's header id
    MemberHeader header;
};

class MemberDirectory {
  public:
    // The first entry whose name equals name, ignoring the case of ASCII letters, searching
    // from the member stored last: of two members with the same name, the later one wins.
    const DirectoryEntry* find(const std::string& name) const;

    // The listed members in the order they are stored in the file.
    const std::vector<DirectoryEntry>& inFileOrder() const { return entries_; }
    bool empty() const { return entries_.empty(); }

    void add(DirectoryEntry entry);

  private:
    std::vector<DirectoryEntry> entries_;
};

// Reads the archive's main header at archiveStart, then every member header up to the end
// marker or the first member with a compressed size of 0 (that member and all after it are
// not listed). Damaged or cut-short headers end the show as a corrupt data file.
MemberDirectory readMemberDirectory(DataFileInput& input, const Crc32Table& crcTable,
                                    std::int64_t archiveStart);

// True when the two names are equal apart from the case of ASCII letters.
bool memberNamesMatch(const std::string& a, const std::string& b);

}  // namespace veldrin
