// The SDL2 display: a resizable window or the desktop in full screen, the frame scaled with its aspect kept.
#pragma once

#include <memory>

#include "platform/display.h"

namespace veldrin::platform {

class SdlDisplay final : public Display {
  public:
    SdlDisplay();
    ~SdlDisplay() override;

    bool open(const DisplayConfig& config, std::string& error) override;
    ScreenFormat screenFormat() const override;
    void pumpEvents() override;
    bool quitRequested() const override;
    bool skippingFrames() const override;
    bool lockFrame(FrameLock& lock) override;
    void presentLocked() override;
    void showMessageBox(const std::string& caption, const std::string& text) override;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

// Whether a display can be opened at all (an X11 or Wayland session is reachable).
bool displayAvailable();

}  // namespace veldrin::platform
