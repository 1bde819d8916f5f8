// Sound-card output for the music through SDL2 audio.
#include "platform/sdl_music_device.h"

#include <SDL.h>

#include <algorithm>

#include "platform/library_noise.h"

namespace veldrin::platform {
namespace {

constexpr Uint16 kBufferFrames = 2048;  // about 46 ms: smooth under load, still responsive

}  // namespace

SdlMusicDevice::~SdlMusicDevice() {
    close();
}

void SdlMusicDevice::fillAudio(void* self, std::uint8_t* stream, int bytes) {
    auto* device = static_cast<SdlMusicDevice*>(self);
    auto* samples = reinterpret_cast<std::int16_t*>(stream);
    const std::size_t frames = static_cast<std::size_t>(bytes) / 4;
    device->player_.render(samples, frames);
    const std::int32_t gain = device->gain_.load(std::memory_order_relaxed);
    if (gain != kUnityGain) {
        for (std::size_t i = 0; i < 2 * frames; ++i) {
            samples[i] = static_cast<std::int16_t>((samples[i] * gain) / kUnityGain);
        }
    }
}

void SdlMusicDevice::setPaused(bool paused) {
    paused_ = paused;
    if (device_ != 0) {
        // A paused device stops calling for samples, so the song stays exactly where it was.
        SDL_PauseAudioDevice(device_, paused ? 1 : 0);
    }
}

void SdlMusicDevice::setVolume(int volume) {
    const std::int32_t clamped = std::clamp(volume, 0, kFullVolume);
    // Loudness follows the square of the amplitude's scale closely enough that equal volume
    // steps sound like equal steps; a linear scale crowds the audible change at the bottom.
    gain_.store(clamped * clamped * kUnityGain / (kFullVolume * kFullVolume), std::memory_order_relaxed);
}

bool SdlMusicDevice::init(int mixRate, int channels, int flags) {
    (void)channels;  // libopenmpt mixes any number of voices itself
    (void)flags;
    if (device_ != 0) {
        return true;
    }
    // Without a sound card every driver tried prints its own failure; the show's warning says it once.
    QuietStandardError quiet;
    if (!audioStarted_) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            lastError_ = SDL_GetError();
            return false;
        }
        audioStarted_ = true;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = mixRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = kBufferFrames;
    wanted.callback = &SdlMusicDevice::fillAudio;
    wanted.userdata = this;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (device_ == 0) {
        lastError_ = SDL_GetError();
        return false;
    }
    SDL_PauseAudioDevice(device_, paused_ ? 1 : 0);
    return true;
}

void SdlMusicDevice::close() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    if (audioStarted_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audioStarted_ = false;
    }
}

}  // namespace veldrin::platform
