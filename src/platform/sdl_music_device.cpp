// Sound-card output for the music through SDL2 audio.
#include "platform/sdl_music_device.h"

#include <SDL.h>

namespace veldrin::platform {
namespace {

constexpr Uint16 kBufferFrames = 2048;  // about 46 ms: smooth under load, still responsive

}  // namespace

SdlMusicDevice::~SdlMusicDevice() {
    close();
}

void SdlMusicDevice::fillAudio(void* self, std::uint8_t* stream, int bytes) {
    auto* device = static_cast<SdlMusicDevice*>(self);
    device->player_.render(reinterpret_cast<std::int16_t*>(stream), static_cast<std::size_t>(bytes) / 4);
}

bool SdlMusicDevice::init(int mixRate, int channels, int flags) {
    (void)channels;  // libopenmpt mixes any number of voices itself
    (void)flags;
    if (device_ != 0) {
        return true;
    }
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
    SDL_PauseAudioDevice(device_, 0);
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
