// SDL2 display: window, renderer, streaming texture in the screen format, and window events.
#include "platform/sdl_display.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <array>
#include <cstdlib>
#include <cstring>

#include "platform/library_noise.h"

namespace veldrin::platform {
namespace {

// Video drivers that show nothing to anyone; SDL falls back to them when there is no display.
constexpr std::array<const char*, 3> kInvisibleVideoDrivers = {"offscreen", "dummy", "evdev"};

bool invisibleVideoDriver(const char* name) {
    if (name == nullptr) {
        return true;
    }
    for (const char* invisible : kInvisibleVideoDrivers) {
        if (SDL_strcasecmp(name, invisible) == 0) {
            return true;
        }
    }
    return false;
}

// Starts SDL's video without the display libraries' own complaints about the drivers that are
// tried and missing (a Wayland library prints one when there is no Wayland session).
bool startVideoQuietly() {
    QuietStandardError quiet;
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

// The keys a show key may be pressed with: "+" is Shift and "=" on most layouts, and both
// "+" and "-" also sit on the number pad.
bool keyMatches(SDL_Keycode bound, SDL_Keycode pressed) {
    if (bound == pressed) {
        return true;
    }
    if (bound == SDLK_PLUS) {
        return pressed == SDLK_EQUALS || pressed == SDLK_KP_PLUS;
    }
    if (bound == SDLK_MINUS) {
        return pressed == SDLK_KP_MINUS;
    }
    return false;
}

// On X11, the window's size as the X server has it. Without a window manager nobody carries out
// a full-screen request: SDL then believes the window covers the screen while it keeps its old
// size, and the renderer draws for a size the window does not have.
struct X11Window {
    ::Display* display = nullptr;
    ::Window window = 0;
};

X11Window x11WindowOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return {};
    }
    return {info.info.x11.display, info.info.x11.window};
}

// A window manager that follows the common conventions announces itself on the root window.
bool windowManagerRunning(::Display* display) {
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) {
        return false;
    }
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* value = nullptr;
    const bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW,
                                          &type, &format, &count, &remaining, &value) == Success &&
                       count == 1;
    if (value != nullptr) {
        XFree(value);
    }
    return found;
}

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
    std::array<SDL_Keycode, kShowKeyCount> showKeys{};
    std::vector<ShowKey> pressed;
    int windowedWidth = 0;
    int windowedHeight = 0;

    void setFullscreen(bool on);
    void takeTheScreenWithoutWindowManager();
    void onKey(const SDL_KeyboardEvent& key);
};

void SdlDisplay::State::setFullscreen(bool on) {
    if (!fullscreen) {
        SDL_GetWindowSize(window, &windowedWidth, &windowedHeight);
    }
    fullscreen = on;
    SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    SDL_ShowCursor(on ? SDL_DISABLE : SDL_ENABLE);
    const X11Window x11 = x11WindowOf(window);
    if (x11.display == nullptr || windowManagerRunning(x11.display)) {
        return;
    }
    if (on) {
        takeTheScreenWithoutWindowManager();
    } else {
        // Nobody gives the window its old size back; SDL still thinks it covers the screen.
        SDL_SetWindowSize(window, windowedWidth, windowedHeight);
        SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
}

// SDL has taken the window to be the size of the screen; make the X window that size, so the
// picture is letterboxed in the whole screen instead of cropped to the old window.
void SdlDisplay::State::takeTheScreenWithoutWindowManager() {
    const X11Window x11 = x11WindowOf(window);
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    XMoveResizeWindow(x11.display, x11.window, 0, 0, static_cast<unsigned>(width),
                      static_cast<unsigned>(height));
    XRaiseWindow(x11.display, x11.window);
    XSetInputFocus(x11.display, x11.window, RevertToParent, CurrentTime);
    XFlush(x11.display);
}

void SdlDisplay::State::onKey(const SDL_KeyboardEvent& key) {
    if (key.keysym.sym == SDLK_ESCAPE) {
        quit = true;
        return;
    }
    if (key.repeat != 0) {
        return;
    }
    if (key.keysym.sym == SDLK_RETURN && (key.keysym.mod & KMOD_ALT) != 0) {
        setFullscreen(!fullscreen);
        return;
    }
    for (int i = 0; i < kShowKeyCount; ++i) {
        if (showKeys[i] != SDLK_UNKNOWN && keyMatches(showKeys[i], key.keysym.sym)) {
            pressed.push_back(static_cast<ShowKey>(i));
            return;
        }
    }
}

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

namespace {

// A size in real pixels in the desktop's units, which a scaled desktop makes smaller: a window
// of a frame's size then shows the frame pixel for pixel.
ScreenRoom desktopUnitsOf(ScreenRoom pixels) {
    SDL_DisplayMode mode{};
    SDL_Rect bounds{};
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0 || SDL_GetDisplayBounds(0, &bounds) != 0 || mode.w <= 0 ||
        mode.h <= 0 || (mode.w == bounds.w && mode.h == bounds.h)) {
        return pixels;
    }
    return {static_cast<int>(std::int64_t{pixels.width} * bounds.w / mode.w),
            static_cast<int>(std::int64_t{pixels.height} * bounds.h / mode.h)};
}

// Whether the renderer has room for a texture of the frame's size (a limit of 0 means none is known).
bool rendererTakesTexture(SDL_Renderer* renderer, int width, int height) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0) {
        return true;
    }
    return (info.max_texture_width == 0 || width <= info.max_texture_width) &&
           (info.max_texture_height == 0 || height <= info.max_texture_height);
}

}  // namespace

std::optional<ScreenRoom> measureScreenRoom(bool fullscreen) {
    if (!startVideoQuietly()) {
        return std::nullopt;
    }
    // The screen's own mode is in real pixels; the usable area is in the desktop's units, which
    // a scaled desktop makes smaller than its pixels by the ratio of the two full sizes.
    constexpr int kFirstDisplay = 0;
    SDL_DisplayMode mode{};
    SDL_Rect bounds{};
    SDL_Rect usable{};
    std::optional<ScreenRoom> room;
    if (SDL_GetDesktopDisplayMode(kFirstDisplay, &mode) == 0 &&
        SDL_GetDisplayBounds(kFirstDisplay, &bounds) == 0 &&
        SDL_GetDisplayUsableBounds(kFirstDisplay, &usable) == 0 && bounds.w > 0 && bounds.h > 0) {
        if (fullscreen) {
            room = ScreenRoom{mode.w, mode.h};
        } else {
            room = ScreenRoom{static_cast<int>(std::int64_t{usable.w} * mode.w / bounds.w),
                              static_cast<int>(std::int64_t{usable.h} * mode.h / bounds.h)};
        }
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return room;
}

std::optional<ScreenRoom> SdlDisplay::screenRoom(bool fullscreen) {
    return measureScreenRoom(fullscreen);
}

bool SdlDisplay::open(const DisplayConfig& config, std::string& error) {
    State& s = *state_;
    s.config = config;
    s.fullscreen = config.fullscreen;
    s.windowedWidth = config.width;
    s.windowedHeight = config.height;
    for (int i = 0; i < kShowKeyCount; ++i) {
        s.showKeys[i] = SDL_GetKeyFromName(config.keys[i].c_str());
    }
    if (!startVideoQuietly()) {
        error = std::string("cannot start video: ") + SDL_GetError();
        return false;
    }
    s.videoStarted = true;

    // High-DPI aware, so that on a scaled desktop the drawable keeps the screen's real pixels and
    // a frame of the screen's own size is shown unscaled.
    Uint32 windowFlags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                         (config.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    const ScreenRoom windowSize = desktopUnitsOf(ScreenRoom{config.width, config.height});
    s.window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                windowSize.width, windowSize.height, windowFlags);
    if (s.window == nullptr) {
        error = std::string("cannot create the window: ") + SDL_GetError();
        return false;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    Uint32 rendererFlags = config.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    s.renderer = SDL_CreateRenderer(s.window, -1, rendererFlags);
    if (s.renderer != nullptr && !rendererTakesTexture(s.renderer, config.width, config.height)) {
        // Some graphics drivers take no texture as wide as a large frame (2048 pixels at most, say):
        // the software renderer takes any size.
        SDL_DestroyRenderer(s.renderer);
        s.renderer = nullptr;
    }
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
    if (s.fullscreen) {
        const X11Window x11 = x11WindowOf(s.window);
        if (x11.display != nullptr && !windowManagerRunning(x11.display)) {
            s.takeTheScreenWithoutWindowManager();
        }
    }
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
                s.onKey(event.key);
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

std::vector<ShowKey> SdlDisplay::takeShowKeys() {
    std::vector<ShowKey> keys;
    keys.swap(state_->pressed);
    return keys;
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
    SDL_UnlockTexture(state_->texture);
    presentAgain();
}

void SdlDisplay::presentAgain() {
    State& s = *state_;
    if (s.renderer == nullptr || s.texture == nullptr) {
        return;
    }
    SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
    SDL_RenderClear(s.renderer);
    SDL_RenderCopy(s.renderer, s.texture, nullptr, nullptr);
    SDL_RenderPresent(s.renderer);
}

void SdlDisplay::showMessageBox(const std::string& caption, const std::string& text) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), state_->window);
}

bool displayAvailable() {
    if (!startVideoQuietly()) {
        return false;
    }
    // A driver the user named is taken at its word, even an invisible one (for tests of the
    // windowed path without a screen).
    const char* named = std::getenv("SDL_VIDEODRIVER");
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool visible = !invisibleVideoDriver(driver) ||
                         (named != nullptr && driver != nullptr && SDL_strcasecmp(named, driver) == 0);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return visible;
}

bool keyNameKnown(const std::string& name) {
    return !name.empty() && SDL_GetKeyFromName(name.c_str()) != SDLK_UNKNOWN;
}

}  // namespace veldrin::platform
