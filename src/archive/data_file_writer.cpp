// Data-file assembly.
#include "archive/data_file_writer.h"

#include <algorithm>

namespace veldrin {

bool buildDataFile(const DataFileContents& contents, std::vector<std::uint8_t>& out, std::string& error) {
    // Starting with kArchiveStart zero bytes gives the padding: any song shorter than its slot
    // leaves zeros behind it.
    std::vector<std::uint8_t> file(kArchiveStart, 0);
    for (int song = 0; song < kSongCount; ++song) {
        const SongSlot& slot = kSongSlots[song];
        const std::vector<std::uint8_t>& bytes = contents.songs[song];
        if (bytes.size() > slot.length) {
            error = std::string(slot.name) + " is " + std::to_string(bytes.size()) +
                    " bytes long; its slot holds " + std::to_string(slot.length);
            return false;
        }
        std::copy(bytes.begin(), bytes.end(), file.begin() + slot.offset);
    }
    // The archive is built onto file after the song slots.
    if (!appendArchive(contents.members, file, error)) {
        return false;
    }
    // out is changed only on success, so a failed build leaves it as it was.
    out = std::move(file);
    return true;
}

}  // namespace veldrin
