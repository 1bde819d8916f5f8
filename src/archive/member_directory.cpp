// Building and searching the member directory.
#include "archive/member_directory.h"

#include <new>

#include "archive/archive_format.h"
#include "archive/corrupt_data.h"
#include "shell/fatal.h"

namespace veldrin {
namespace {

// Only ASCII letters are folded, whatever the locale.
char asciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

bool memberNamesMatch(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (asciiLower(a[i]) != asciiLower(b[i])) {
            return false;
        }
    }
    return true;
}

// Searching from the back makes the last member with a given name win over earlier ones.
const DirectoryEntry* MemberDirectory::find(const std::string& name) const {
    for (auto entry = entries_.rbegin(); entry != entries_.rend(); ++entry) {
        if (memberNamesMatch(entry->name, name)) {
            return &*entry;
        }
    }
    return nullptr;
}

void MemberDirectory::add(DirectoryEntry entry) {
    try {
        entries_.push_back(std::move(entry));
    } catch (const std::bad_alloc&) {
        // A directory that cannot be stored ends the program through fatal.
        fatal("Error reading .dat");
    }
}

MemberDirectory readMemberDirectory(DataFileInput& input, const Crc32Table& crcTable,
                                    std::int64_t archiveStart) {
    // A file that ends before kArchiveStart has no archive at all.
    if (input.size() < archiveStart) {
        corruptDataFile("not a data file: it is %lld bytes long and ends before the archive at offset %lld",
                        static_cast<long long>(input.size()), static_cast<long long>(archiveStart));
    }
    input.seek(archiveStart);
    MemberHeader header;
    // Reading this header also checks it and moves past it; checkMemberSizes is skipped because
    // its size fields mean other things.
    readHeader(input, crcTable, header);  // the archive's own header: nothing in it is used

    MemberDirectory directory;
    std::int64_t position = input.tell();
    while (true) {
        // The header offset must fit the int32 headerPosition.
        if (position > INT32_MAX) {
            corruptDataFile("a member header lies beyond 2 GB, at offset %lld",
                            static_cast<long long>(position));
        }
        const std::uint32_t compressedSize = readHeader(input, crcTable, header);
        if (compressedSize == 0) {
            break;
        }
        checkMemberSizes(header, position);
        DirectoryEntry entry;
        // Names longer than kMaxMemberNameLength are cut, so lookups compare the shortened name.
        entry.name = header.name.substr(0, kMaxMemberNameLength);
        entry.headerPosition = static_cast<std::int32_t>(position);
        entry.header = header;
        directory.add(std::move(entry));
        // The next header follows directly after this member's compressed data. This offset is
        // computed before skipping and is kept for error messages and headerPosition.
        position = input.tell() + compressedSize;
        if (!input.skip(compressedSize)) {
            corruptDataFile("the compressed data of %s is cut short by the end of the file",
                            header.name.c_str());
        }
    }
    return directory;
}

}  // namespace veldrin
