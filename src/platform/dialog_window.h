// A small window for the setup dialog: shows a picture the dialog drew, reports keys and the mouse.
#pragma once

#include <cstdint>
#include <string>

namespace veldrin::platform {

// The keys the dialog answers to; every other key arrives as kOther.
enum class DialogKey : std::uint8_t {
    kOther,
    kUp,
    kDown,
    kLeft,
    kRight,
    kPageUp,
    kPageDown,
    kHome,
    kEnd,
    kTab,
    kSpace,
    kEnter,
    kEscape,
};

struct DialogEvent {
    enum class Kind : std::uint8_t {
        kKey,      // a key went down (key, shift)
        kClick,    // the main mouse button went down at (x, y), in window pixels
        kRelease,  // the main mouse button came up at (x, y)
        kMotion,   // the pointer moved to (x, y)
        kWheel,    // the wheel turned wheelNotches while the pointer was at (x, y)
        kClose,    // the window manager asked the window to close
    };
    Kind kind = Kind::kKey;
    DialogKey key = DialogKey::kOther;
    bool shift = false;
    int x = 0;
    int y = 0;
    // Positive when the wheel turned towards the user, which moves a list down its entries.
    int wheelNotches = 0;
};

class DialogWindow {
  public:
    virtual ~DialogWindow() = default;

    // Opens a window of exactly width x height pixels, centred on the desktop and above other
    // windows; on failure returns false and says why in error.
    virtual bool open(int width, int height, const std::string& title, std::string& error) = 0;
    // Shows a picture of the window's size: rows top first, 3 bytes per pixel (red, green, blue).
    virtual void show(const std::uint8_t* rgb) = 0;
    // Waits for the next key, mouse event or close request (redrawing the window as it needs).
    virtual DialogEvent waitEvent() = 0;
    // Removes the window; events still waiting are dropped so the show does not see them.
    // Safe to call more than once.
    virtual void close() = 0;
};

}  // namespace veldrin::platform
