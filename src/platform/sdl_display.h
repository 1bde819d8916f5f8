// The SDL2 display: a resizable window or the desktop in full screen, the frame scaled with its aspect kept.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/display.h"

namespace veldrin::platform {

class SdlDisplay final : public Display {
  public:
    SdlDisplay();
    ~SdlDisplay() override;

    std::optional<ScreenRoom> screenRoom(bool fullscreen) override;
    bool open(const DisplayConfig& config, std::string& error) override;
    ScreenFormat screenFormat() const override;
    void pumpEvents() override;
    bool quitRequested() const override;
    bool skippingFrames() const override;
    std::vector<ShowKey> takeShowKeys() override;
    bool lockFrame(FrameLock& lock) override;
    void presentLocked() override;
    void presentAgain() override;
    void showMessageBox(const std::string& caption, const std::string& text) override;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

// Whether there is a display a viewer can see (an X11 or Wayland session, or the console's
// screen), not only SDL's off-screen stand-in.
bool displayAvailable();

// The room a frame could fill on the first display, in real pixels: its whole screen for full
// screen, the desktop's usable area for a window. None when no display can be reached.
std::optional<ScreenRoom> measureScreenRoom(bool fullscreen);

// Whether a show key may be bound to this key name ("F12", "P", "+", "Keypad +").
bool keyNameKnown(const std::string& name);

}  // namespace veldrin::platform
