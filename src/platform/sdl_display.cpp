// SDL2 display: window, renderer, streaming texture in the screen format, and window events.
#include "platform/sdl_display.h"

#include <SDL.h>

namespace veldrin::platform {
namespace {

Uint32 sdlFormatOf(PixelFormat format) {
    switch (format) {
        case PixelFormat::kArgb8888:
            return SDL_PIXELFORMAT_ARGB8888;
        case PixelFormat::kAbgr8888:
            return SDL_PIXELFORMAT_ABGR8888;
        case PixelFormat::kRgb24:
            return SDL_PIXELFORMAT_RGB24;
        case PixelFormat::kBgr24:
            return SDL_PIXELFORMAT_BGR24;
        case PixelFormat::kRgb565:
            return SDL_PIXELFORMAT_RGB565;
        case PixelFormat::kBgr565:
            return SDL_PIXELFORMAT_BGR565;
        case PixelFormat::kArgb1555:
            return SDL_PIXELFORMAT_ARGB1555;
    }
    return SDL_PIXELFORMAT_ARGB8888;
}

// The texture format's bit count and masks as SDL states them; the 24-bit array formats have
// byte order R, G, B or B, G, R, which SDL describes with the masks of the little-endian number.
ScreenFormat screenFormatOf(Uint32 sdlFormat) {
    int bitCount = 0;
    Uint32 red = 0, green = 0, blue = 0, alpha = 0;
    SDL_PixelFormatEnumToMasks(sdlFormat, &bitCount, &red, &green, &blue, &alpha);
    return ScreenFormat{bitCount, red, green, blue};
}

}  // namespace

struct SdlDisplay::State {
    DisplayConfig config;
    bool videoStarted = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    ScreenFormat format;
    bool fullscreen = false;
    bool focused = true;
    bool quit = false;
};

SdlDisplay::SdlDisplay() : state_(std::make_unique<State>()) {}

SdlDisplay::~SdlDisplay() {
    if (state_->texture != nullptr) {
        SDL_DestroyTexture(state_->texture);
    }
    if (state_->renderer != nullptr) {
        SDL_DestroyRenderer(state_->renderer);
    }
    if (state_->window != nullptr) {
        SDL_DestroyWindow(state_->window);
    }
    if (state_->videoStarted) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

bool SdlDisplay::open(const DisplayConfig& config, std::string& error) {
    State& s = *state_;
    s.config = config;
    s.fullscreen = config.fullscreen;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start video: ") + SDL_GetError();
        return false;
    }
    s.videoStarted = true;

    Uint32 windowFlags = SDL_WINDOW_RESIZABLE | (config.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    s.window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                config.width, config.height, windowFlags);
    if (s.window == nullptr) {
        error = std::string("cannot create the window: ") + SDL_GetError();
        return false;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    Uint32 rendererFlags = config.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    s.renderer = SDL_CreateRenderer(s.window, -1, rendererFlags);
    if (s.renderer == nullptr) {
        s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (s.renderer == nullptr) {
        error = std::string("cannot create a renderer: ") + SDL_GetError();
        return false;
    }
    // Letterboxing: the frame keeps its aspect ratio whatever the window or screen size.
    SDL_RenderSetLogicalSize(s.renderer, config.width, config.height);

    const Uint32 sdlFormat = sdlFormatOf(config.pixelFormat);
    s.texture =
        SDL_CreateTexture(s.renderer, sdlFormat, SDL_TEXTUREACCESS_STREAMING, config.width, config.height);
    if (s.texture == nullptr) {
        error = std::string("cannot create a ") + std::string(pixelFormatInfo(config.pixelFormat).name) +
                " screen surface: " + SDL_GetError();
        return false;
    }
    s.format = screenFormatOf(sdlFormat);
    SDL_ShowCursor(s.fullscreen ? SDL_DISABLE : SDL_ENABLE);
    SDL_DisableScreenSaver();
    return true;
}

ScreenFormat SdlDisplay::screenFormat() const {
    return state_->format;
}

void SdlDisplay::pumpEvents() {
    State& s = *state_;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        switch (event.type) {
            case SDL_QUIT:
                s.quit = true;
                break;
            case SDL_KEYDOWN:
                if (event.key.keysym.sym == SDLK_ESCAPE) {
                    s.quit = true;
                } else if (event.key.keysym.sym == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT) != 0 &&
                           event.key.repeat == 0) {
                    s.fullscreen = !s.fullscreen;
                    SDL_SetWindowFullscreen(s.window, s.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
                    SDL_ShowCursor(s.fullscreen ? SDL_DISABLE : SDL_ENABLE);
                }
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    s.focused = false;
                } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                    s.focused = true;
                } else if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                    s.quit = true;
                }
                break;
            default:
                break;
        }
    }
}

bool SdlDisplay::quitRequested() const {
    return state_->quit;
}

bool SdlDisplay::skippingFrames() const {
    return state_->fullscreen && !state_->focused;
}

bool SdlDisplay::lockFrame(FrameLock& lock) {
    void* pixels = nullptr;
    int pitch = 0;
    if (state_->texture == nullptr || SDL_LockTexture(state_->texture, nullptr, &pixels, &pitch) != 0) {
        return false;
    }
    lock.pixels = static_cast<std::uint8_t*>(pixels);
    lock.pitch = pitch;
    return true;
}

void SdlDisplay::presentLocked() {
    State& s = *state_;
    SDL_UnlockTexture(s.texture);
    SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
    SDL_RenderClear(s.renderer);
    SDL_RenderCopy(s.renderer, s.texture, nullptr, nullptr);
    SDL_RenderPresent(s.renderer);
}

void SdlDisplay::showMessageBox(const std::string& caption, const std::string& text) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), state_->window);
}

bool displayAvailable() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return false;
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return true;
}

}  // namespace veldrin::platform
