// The display the show presents frames on: a window, the full screen, or nothing at all (headless).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/pixel_format.h"
#include "platform/show_keys.h"

namespace veldrin::platform {

struct DisplayConfig {
    int width = 640;
    int height = 480;
    bool fullscreen = false;
    bool vsync = true;
    PixelFormat pixelFormat = PixelFormat::kArgb8888;
    std::string title;
    ShowKeyNames keys = defaultShowKeyNames();
};

struct ScreenRoom {
    int width = 0;
    int height = 0;
};

// Where a frame is converted to: memory of the display's pixel format, pitch bytes per row.
struct FrameLock {
    std::uint8_t* pixels = nullptr;
    int pitch = 0;
};

class Display {
  public:
    virtual ~Display() = default;

    // The room in real pixels a frame could fill on the display the output opens on: the whole
    // screen for full screen, the desktop's usable area for a window. None without a display.
    virtual std::optional<ScreenRoom> screenRoom(bool fullscreen) {
        static_cast<void>(fullscreen);
        return std::nullopt;
    }
    // Creates the output; on failure returns false and says why in error.
    virtual bool open(const DisplayConfig& config, std::string& error) = 0;
    // The pixel format frames must be converted to.
    virtual ScreenFormat screenFormat() const = 0;

    // Handles every waiting window event: quit requests, focus, resizing, Alt+Enter.
    virtual void pumpEvents() = 0;
    // Escape was pressed or the window closed; never goes back to false.
    virtual bool quitRequested() const = 0;
    // Full screen without focus: frames are skipped until the show is active again.
    virtual bool skippingFrames() const = 0;
    // The show keys pressed since the last call, oldest first. Displays without a viewer
    // (headless, capture) never report any, so their runs stay the same every time.
    virtual std::vector<ShowKey> takeShowKeys() { return {}; }

    virtual bool lockFrame(FrameLock& lock) = 0;
    // Unlocks the converted frame and puts it on screen.
    virtual void presentLocked() = 0;
    // Puts the last presented frame on screen once more (a paused show keeps its window drawn).
    virtual void presentAgain() {}

    // A message box over the output, where there is one to show it.
    virtual void showMessageBox(const std::string& caption, const std::string& text) = 0;
};

}  // namespace veldrin::platform
