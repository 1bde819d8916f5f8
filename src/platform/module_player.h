// XM modules rendered by libopenmpt, shared by the sound-card device and the frame-locked device.
#pragma once

#include <map>
#include <memory>
#include <mutex>

#include "platform/music_device.h"

namespace veldrin::platform {

// Owns the loaded modules and renders the playing one. Rendering is deterministic: no dither,
// so the same song renders the same samples every time. Safe to render from the audio thread
// while the show's thread loads, starts and stops songs.
class ModulePlayer {
  public:
    ModulePlayer();
    ~ModulePlayer();

    SongHandle load(const std::uint8_t* data, std::size_t length);
    void play(SongHandle song);
    void setOrder(SongHandle song, int order);
    bool stop(SongHandle song);
    bool release(SongHandle song);
    void render(std::int16_t* interleavedStereo, std::size_t frames);

    // The number of pattern-order positions of a loaded song (for tools and tests).
    int orderCount(SongHandle song);

  private:
    struct Song;
    std::mutex mutex_;
    std::map<SongHandle, std::unique_ptr<Song>> songs_;
    SongHandle playing_ = 0;
    SongHandle nextHandle_ = 1;
};

// A music device with no sound card: the capture pulls its music frame by frame, in step
// with the virtual clock.
class FrameLockedMusicDevice final : public MusicDevice, public AudioSource {
  public:
    bool init(int, int, int) override { return true; }
    void close() override {}
    SongHandle loadSong(const std::uint8_t* data, std::size_t length) override {
        return player_.load(data, length);
    }
    void playSong(SongHandle song) override { player_.play(song); }
    void setOrder(SongHandle song, int order) override { player_.setOrder(song, order); }
    bool stopSong(SongHandle song) override { return player_.stop(song); }
    bool freeSong(SongHandle song) override { return player_.release(song); }
    void renderAudio(std::int16_t* interleavedStereo, std::size_t frames) override {
        player_.render(interleavedStereo, frames);
    }
    ModulePlayer& player() { return player_; }

  private:
    ModulePlayer player_;
};

}  // namespace veldrin::platform
