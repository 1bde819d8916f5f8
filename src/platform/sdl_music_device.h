// The music device that plays through the sound card: libopenmpt renders on SDL2's audio thread.
#pragma once

#include <atomic>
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

    void setPaused(bool paused) override;
    void setVolume(int volume) override;
    std::string failureReason() const override { return lastError_; }

  private:
    static void fillAudio(void* self, std::uint8_t* stream, int bytes);

    ModulePlayer player_;
    std::uint32_t device_ = 0;
    bool audioStarted_ = false;
    bool paused_ = false;
    // Sample scale in 1/65536: read by the audio thread while the show's thread sets it.
    std::atomic<std::int32_t> gain_{kUnityGain};
    static constexpr std::int32_t kUnityGain = 65'536;
    std::string lastError_;
};

}  // namespace veldrin::platform
