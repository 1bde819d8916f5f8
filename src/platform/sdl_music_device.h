// The music device that plays through the sound card: libopenmpt renders on SDL2's audio thread.
#pragma once

#include <string>

#include "platform/module_player.h"

namespace veldrin::platform {

class SdlMusicDevice final : public MusicDevice {
  public:
    ~SdlMusicDevice() override;

    bool init(int mixRate, int channels, int flags) override;
    void close() override;
    SongHandle loadSong(const std::uint8_t* data, std::size_t length) override {
        return player_.load(data, length);
    }
    void playSong(SongHandle song) override { player_.play(song); }
    void setOrder(SongHandle song, int order) override { player_.setOrder(song, order); }
    bool stopSong(SongHandle song) override { return player_.stop(song); }
    bool freeSong(SongHandle song) override { return player_.release(song); }

    std::string failureReason() const override { return lastError_; }

  private:
    static void fillAudio(void* self, std::uint8_t* stream, int bytes);

    ModulePlayer player_;
    std::uint32_t device_ = 0;
    bool audioStarted_ = false;
    std::string lastError_;
};

}  // namespace veldrin::platform
