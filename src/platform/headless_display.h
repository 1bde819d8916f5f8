// A display with no window: frames are converted into memory and go nowhere.
#pragma once

#include <vector>

#include "platform/display.h"

namespace veldrin::platform {

class HeadlessDisplay : public Display {
  public:
    bool open(const DisplayConfig& config, std::string& error) override;
    ScreenFormat screenFormat() const override { return pixelFormatInfo(config_.pixelFormat).screen; }
    void pumpEvents() override {}
    bool quitRequested() const override { return quitRequested_; }
    bool skippingFrames() const override { return false; }
    bool lockFrame(FrameLock& lock) override;
    void presentLocked() override { ++framesPresented_; }
    void showMessageBox(const std::string&, const std::string&) override {}

    // The last frame as converted, in the display's pixel format.
    const std::vector<std::uint8_t>& screen() const { return screen_; }
    int pitch() const { return pitch_; }
    long framesPresented() const { return framesPresented_; }
    const DisplayConfig& config() const { return config_; }
    // Lets tests stand in for a user pressing Escape.
    void requestQuit() { quitRequested_ = true; }

  private:
    DisplayConfig config_;
    std::vector<std::uint8_t> screen_;
    int pitch_ = 0;
    long framesPresented_ = 0;
    bool quitRequested_ = false;
};

}  // namespace veldrin::platform
