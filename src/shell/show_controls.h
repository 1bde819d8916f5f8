// What the show keys do while the show plays: screenshot, pause, music volume and mute.
#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/music_device.h"
#include "shell/frame_surface.h"
#include "shell/pausable_ticks.h"

namespace veldrin {

// The step of one press of the volume keys, on the device's 0 to kFullVolume scale.
inline constexpr int kVolumeStep = 10;

class ShowControls {
  public:
    // music may be null (no sound). Screenshots go into screenshotFolder.
    ShowControls(platform::Display& display, PausableTickSource& ticks, platform::MusicDevice* music,
                 std::string screenshotFolder);

    // Called right after a frame went on screen, with that frame: handles the keys pressed
    // since. A pause holds here, keeping the window drawn, until the pause key comes again
    // or the viewer quits.
    void afterFramePresented(const FrameSurface& surface);

    // The part that is playing, for screenshot names.
    void setPart(int part) { part_ = part; }
    // Sets the volume and mute state and gives them to the music device.
    void setVolume(int volume, bool muted);
    int volume() const { return volume_; }
    bool muted() const { return muted_; }
    // Called after a volume or mute key changed them (the show remembers them).
    std::function<void()> onVolumeChanged;

    // The screenshots saved so far, in order.
    const std::vector<std::string>& screenshots() const { return screenshots_; }

  private:
    void handle(platform::ShowKey key, const FrameSurface& surface);
    void holdWhilePaused(const FrameSurface& surface);
    void saveScreenshot(const FrameSurface& surface);

    platform::Display& display_;
    PausableTickSource& ticks_;
    platform::MusicDevice* music_;
    std::string screenshotFolder_;
    int part_ = 0;
    int volume_ = platform::kFullVolume;
    bool muted_ = false;
    bool pauseRequested_ = false;
    std::vector<std::string> screenshots_;
};

// Where screenshots go: $XDG_PICTURES_DIR, else the pictures folder named in the user's
// user-dirs.dirs (under $XDG_CONFIG_HOME or ~/.config), else the working directory. A folder
// is taken only if it exists.
std::string screenshotFolder(const char* picturesDir, const char* xdgConfigHome, const char* home);

// A screenshot's file name: the part and the local time, "veldrin-part2-20240501-213005.png".
std::string screenshotName(int part, const std::tm& localTime);

}  // namespace veldrin
