// Music of the show: the music image read once, one song per part, each started on a fresh sound output.
#pragma once

#include <memory>
#include <string>

#include "platform/music_device.h"

namespace veldrin {

inline constexpr int kMusicInitFlags = 0;

class MusicPlayback {
  public:
    explicit MusicPlayback(platform::MusicDevice& device);

    // Starts the sound output and reads the music image from the start of the data file.
    // Without a sound output the show runs silent, with a warning; an unreadable data file
    // ends the show ("Unable to open VELDRIN.dat").
    void startMusic(const std::string& dataFile);
    // Replaces the current song: stop, free, restart the sound output, load, play, jump to order.
    void playSong(const std::string& name, int order);

    const std::uint8_t* image() const { return image_.get(); }
    bool silent() const { return silent_; }

  private:
    void startOutput();

    platform::MusicDevice& device_;
    std::unique_ptr<std::uint8_t[]> image_;
    std::string dataFile_;  // for messages
    platform::SongHandle current_ = 0;
    bool silent_ = false;
};

}  // namespace veldrin
