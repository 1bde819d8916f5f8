// The setup dialog's window on SDL2.
#include "platform/sdl_dialog_window.h"

#include <SDL.h>

#include <cstring>

namespace veldrin::platform {
namespace {

DialogKey dialogKeyOf(SDL_Keycode key) {
    switch (key) {
        case SDLK_UP:
            return DialogKey::kUp;
        case SDLK_DOWN:
            return DialogKey::kDown;
        case SDLK_LEFT:
            return DialogKey::kLeft;
        case SDLK_RIGHT:
            return DialogKey::kRight;
        case SDLK_PAGEUP:
            return DialogKey::kPageUp;
        case SDLK_PAGEDOWN:
            return DialogKey::kPageDown;
        case SDLK_HOME:
            return DialogKey::kHome;
        case SDLK_END:
            return DialogKey::kEnd;
        case SDLK_TAB:
            return DialogKey::kTab;
        case SDLK_SPACE:
            return DialogKey::kSpace;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return DialogKey::kEnter;
        case SDLK_ESCAPE:
            return DialogKey::kEscape;
        default:
            return DialogKey::kOther;
    }
}

DialogEvent pointerEvent(DialogEvent::Kind kind, int x, int y) {
    DialogEvent event{kind};
    event.x = x;
    event.y = y;
    return event;
}

// SDL drivers that draw into memory only: a dialog there could never be answered.
bool drawsNowhere(const char* driver) {
    return driver == nullptr || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

constexpr int kVideoAttempts = 5;
constexpr Uint32 kVideoRetryDelayMs = 100;

}  // namespace

struct SdlDialogWindow::State {
    bool videoStarted = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
};

SdlDialogWindow::SdlDialogWindow() : state_(std::make_unique<State>()) {}

SdlDialogWindow::~SdlDialogWindow() {
    close();
    if (state_->videoStarted) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

// When the windowing system turns a connection away, SDL quietly falls back to a driver that
// shows nothing; the user would wait for a dialog that never appears. A refused connection can
// be momentary (a busy X server), so ask a few times before giving up.
bool SdlDialogWindow::startVideo(std::string& error) {
    for (int attempt = 0; attempt < kVideoAttempts; ++attempt) {
        if (attempt > 0) {
            SDL_Delay(kVideoRetryDelayMs);
        }
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = std::string("cannot start video: ") + SDL_GetError();
            continue;
        }
        const char* driver = SDL_GetCurrentVideoDriver();
        if (!drawsNowhere(driver)) {
            state_->videoStarted = true;
            return true;
        }
        error = std::string("no display to show it on (video driver ") +
                (driver != nullptr ? driver : "none") + ")";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    return false;
}

bool SdlDialogWindow::open(int width, int height, const std::string& title, std::string& error) {
    State& s = *state_;
    if (!s.videoStarted && !startVideo(error)) {
        return false;
    }
    s.width = width;
    s.height = height;
    // No caption: the dialog draws its own face, like a pop-up dialog box.
    s.window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_HIDDEN);
    if (s.window == nullptr) {
        error = std::string("cannot create the dialog window: ") + SDL_GetError();
        return false;
    }
    s.renderer = SDL_CreateRenderer(s.window, -1, 0);
    if (s.renderer == nullptr) {
        s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (s.renderer == nullptr) {
        error = std::string("cannot create a renderer for the dialog: ") + SDL_GetError();
        return false;
    }
    s.texture =
        SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (s.texture == nullptr) {
        error = std::string("cannot create the dialog's picture: ") + SDL_GetError();
        return false;
    }
    SDL_ShowWindow(s.window);
    SDL_RaiseWindow(s.window);
    return true;
}

void SdlDialogWindow::show(const std::uint8_t* rgb) {
    State& s = *state_;
    if (s.texture == nullptr) {
        return;
    }
    SDL_UpdateTexture(s.texture, nullptr, rgb, s.width * 3);
    SDL_RenderClear(s.renderer);
    SDL_RenderCopy(s.renderer, s.texture, nullptr, nullptr);
    SDL_RenderPresent(s.renderer);
}

DialogEvent SdlDialogWindow::waitEvent() {
    State& s = *state_;
    SDL_Event event;
    for (;;) {
        if (SDL_WaitEvent(&event) == 0) {
            // The event queue failed: treat it as the window going away.
            return DialogEvent{DialogEvent::Kind::kClose};
        }
        switch (event.type) {
            case SDL_QUIT:
                return DialogEvent{DialogEvent::Kind::kClose};
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                    return DialogEvent{DialogEvent::Kind::kClose};
                }
                if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                    event.window.event == SDL_WINDOWEVENT_SHOWN) {
                    // The texture still holds the last picture.
                    SDL_RenderClear(s.renderer);
                    SDL_RenderCopy(s.renderer, s.texture, nullptr, nullptr);
                    SDL_RenderPresent(s.renderer);
                }
                break;
            case SDL_KEYDOWN: {
                DialogEvent key{DialogEvent::Kind::kKey};
                key.key = dialogKeyOf(event.key.keysym.sym);
                key.shift = (event.key.keysym.mod & KMOD_SHIFT) != 0;
                return key;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (event.button.button == SDL_BUTTON_LEFT) {
                    return pointerEvent(event.type == SDL_MOUSEBUTTONDOWN ? DialogEvent::Kind::kClick
                                                                          : DialogEvent::Kind::kRelease,
                                        event.button.x, event.button.y);
                }
                break;
            case SDL_MOUSEMOTION:
                return pointerEvent(DialogEvent::Kind::kMotion, event.motion.x, event.motion.y);
            case SDL_MOUSEWHEEL: {
                // SDL counts turns away from the user as positive. A device set to "natural"
                // scrolling comes flipped, and stays so: that is how its user wants lists to move.
                const int away = event.wheel.y;
                if (away == 0) {
                    break;
                }
                int x = 0;
                int y = 0;
                SDL_GetMouseState(&x, &y);
                DialogEvent wheel = pointerEvent(DialogEvent::Kind::kWheel, x, y);
                wheel.wheelNotches = -away;
                return wheel;
            }
            default:
                break;
        }
    }
}

void SdlDialogWindow::close() {
    State& s = *state_;
    if (s.texture != nullptr) {
        SDL_DestroyTexture(s.texture);
        s.texture = nullptr;
    }
    if (s.renderer != nullptr) {
        SDL_DestroyRenderer(s.renderer);
        s.renderer = nullptr;
    }
    if (s.window != nullptr) {
        SDL_DestroyWindow(s.window);
        s.window = nullptr;
    }
    if (s.videoStarted) {
        // Key releases and the like must not reach the show's own window. Video stays
        // started until this object goes: the show's window then opens on the same
        // connection to the windowing system instead of making a new one.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
}

}  // namespace veldrin::platform
