// The music device the show plays its XM modules through: sound output, modules loaded from memory, playback.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace veldrin::platform {

// A loaded module; 0 is no module.
using SongHandle = int;

inline constexpr int kMixRate = 44'100;
inline constexpr int kSoftwareChannels = 32;
inline constexpr int kFullVolume = 100;

class MusicDevice {
  public:
    virtual ~MusicDevice() = default;

    // Starts the sound output; false when it cannot be started.
    virtual bool init(int mixRate, int channels, int flags) = 0;
    // Shuts the sound output down so that it can be started again.
    virtual void close() = 0;
    // Loads an XM module held in memory (which must outlive the song); 0 on failure.
    virtual SongHandle loadSong(const std::uint8_t* data, std::size_t length) = 0;
    // Starts playback in the background; it loops until stopped.
    virtual void playSong(SongHandle song) = 0;
    // Jumps to a position of the module's pattern order.
    virtual void setOrder(SongHandle song, int order) = 0;
    virtual bool stopSong(SongHandle song) = 0;
    virtual bool freeSong(SongHandle song) = 0;
    // Holds the sound output where it is, or lets it go on from there.
    virtual void setPaused(bool paused) { (void)paused; }
    // The loudness of what the sound card plays, 0 (silent) to kFullVolume. Rendered music
    // (capture) is never scaled.
    virtual void setVolume(int volume) { (void)volume; }
    // Why the last init failed, for the user.
    virtual std::string failureReason() const { return {}; }
};

// Where rendered music goes when it is pulled frame by frame instead of by a sound card.
class AudioSource {
  public:
    virtual ~AudioSource() = default;
    // Renders frames stereo frames of 16-bit samples (left, right) at kMixRate; silence when
    // nothing plays.
    virtual void renderAudio(std::int16_t* interleavedStereo, std::size_t frames) = 0;
};

}  // namespace veldrin::platform
