// The setup dialog's window on SDL2: a borderless window in the middle of the desktop.
//
// The video subsystem the window starts stays started until the object is destroyed, so that
// the show's window, opened while this object lives, reuses its connection.
#pragma once

#include <memory>

#include "platform/dialog_window.h"

namespace veldrin::platform {

class SdlDialogWindow final : public DialogWindow {
  public:
    SdlDialogWindow();
    ~SdlDialogWindow() override;

    bool open(int width, int height, const std::string& title, std::string& error) override;
    void show(const std::uint8_t* rgb) override;
    DialogEvent waitEvent() override;
    void close() override;

  private:
    bool startVideo(std::string& error);

    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace veldrin::platform
