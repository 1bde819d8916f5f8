// Music of the show.
#include "music/music_playback.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "music/song_table.h"
#include "shell/fatal.h"

namespace veldrin {

MusicPlayback::MusicPlayback(platform::MusicDevice& device) : device_(device) {}

void MusicPlayback::startOutput() {
    if (device_.init(platform::kMixRate, platform::kSoftwareChannels, kMusicInitFlags)) {
        return;
    }
    // A machine without a sound device still shows the show; songs keep loading (so a broken
    // song is still reported), they are just not heard.
    if (!silent_) {
        const std::string reason = device_.failureReason();
        std::fprintf(stderr, "veldrin: warning: no sound output%s%s; the show runs silent\n",
                     reason.empty() ? "" : ": ", reason.c_str());
        silent_ = true;
    }
}

void MusicPlayback::startMusic(const std::string& dataFile) {
    startOutput();
    // Zero-filled: a data file shorter than the music area leaves zeros, not stale memory.
    image_ = std::make_unique<std::uint8_t[]>(kMusicImageSize);
    dataFile_ = dataFile;
    std::FILE* file = std::fopen(dataFile.c_str(), "rb");
    if (file == nullptr) {
        fatal("Unable to open VELDRIN.dat: cannot read %s: %s", dataFile.c_str(), std::strerror(errno));
    }
    // A short read is not an error: the songs then hold what the block contained.
    const std::size_t got = std::fread(image_.get(), 1, kMusicImageSize, file);
    (void)got;
    std::fclose(file);
}

void MusicPlayback::playSong(const std::string& name, int order) {
    const SongSlot* slot = findSong(name);
    if (current_ != 0) {
        if (!device_.stopSong(current_)) {
            fatal("FMUSIC_StopSong failed");
        }
        if (!device_.freeSong(current_)) {
            fatal("FMUSIC_FreeSong failed");
        }
        current_ = 0;
        device_.close();
        startOutput();
    }
    if (slot == nullptr) {
        fatal("FMUSIC_LoadSongEx failed: the show has no song named %s", name.c_str());
    }
    current_ = device_.loadSong(image_.get() + slot->offset, slot->length);
    // The songs lie at fixed places in the data file; one the library refuses is not a module
    // there, whatever the user can do about sound.
    if (current_ == 0) {
        fatal(
            "FMUSIC_LoadSongEx failed: song %s (bytes %u to %u of %s) cannot be read; the data file is "
            "damaged",
            name.c_str(), slot->offset, slot->offset + slot->length - 1, dataFile_.c_str());
    }
    device_.playSong(current_);
    device_.setOrder(current_, order);
}

}  // namespace veldrin
