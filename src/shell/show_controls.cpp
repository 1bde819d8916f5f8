// The show keys: screenshot, pause, volume and mute.
#include "shell/show_controls.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <utility>

#include "platform/png_file.h"

namespace veldrin {
namespace {

// How often a paused show looks for keys and redraws its window.
constexpr std::uint32_t kPausedPollMs = 10;

// An empty path is refused first. The error_code overload makes a missing or unreadable path count
// as "not a folder" instead of throwing.
bool isFolder(const std::string& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_directory(path, error);
}

// The XDG_PICTURES_DIR line of user-dirs.dirs: XDG_PICTURES_DIR="$HOME/Pictures".
std::string picturesFolderFromUserDirs(const std::filesystem::path& file, const char* home) {
    // Takes the first line that starts with XDG_PICTURES_DIR=" and ends in a quote, and returns
    // the text between the quotes. A file that cannot be opened yields no lines and "".
    std::ifstream in(file);
    std::string line;
    const std::string key = "XDG_PICTURES_DIR=\"";
    while (std::getline(in, line)) {
        // The size test refuses a line that is exactly the key, whose final quote is the opening
        // one, so the substr below never gets a negative length.
        if (line.rfind(key, 0) != 0 || line.size() < key.size() + 1 || line.back() != '"') {
            continue;
        }
        std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        // Only a leading $HOME is expanded; 5 is its length. With home "/home/a", "$HOME/Pictures"
        // becomes "/home/a/Pictures".
        if (value.rfind("$HOME", 0) == 0) {
            if (home == nullptr) {
                // Without a home the value cannot be resolved. The first matching line still ends
                // the search.
                return "";
            }
            value = home + value.substr(5);
        }
        return value;
    }
    return "";
}

}  // namespace

ShowControls::ShowControls(platform::Display& display, PausableTickSource& ticks,
                           platform::MusicDevice* music, std::string screenshotFolder)
    : display_(display), ticks_(ticks), music_(music), screenshotFolder_(std::move(screenshotFolder)) {}

void ShowControls::setVolume(int volume, bool muted) {
    // A mute sends 0 to the device but keeps volume_, so unmuting brings back the level the viewer
    // had.
    volume_ = std::clamp(volume, 0, platform::kFullVolume);
    muted_ = muted;
    if (music_ != nullptr) {
        music_->setVolume(muted_ ? 0 : volume_);
    }
}

void ShowControls::afterFramePresented(const FrameSurface& surface) {
    // All keys since the last frame are handled in the order pressed. A pause is acted on only
    // after the whole batch, so two pause presses in one batch cancel out.
    for (const platform::ShowKey key : display_.takeShowKeys()) {
        handle(key, surface);
    }
    if (pauseRequested_) {
        holdWhilePaused(surface);
    }
}

void ShowControls::handle(platform::ShowKey key, const FrameSurface& surface) {
    switch (key) {
        case platform::ShowKey::kScreenshot:
            saveScreenshot(surface);
            break;
        case platform::ShowKey::kPause:
            pauseRequested_ = !pauseRequested_;
            break;
        case platform::ShowKey::kVolumeUp:
        case platform::ShowKey::kVolumeDown: {
            // Changing the volume also ends a mute: the viewer wants to hear the change.
            const int step = key == platform::ShowKey::kVolumeUp ? kVolumeStep : -kVolumeStep;
            setVolume(volume_ + step, false);
            if (onVolumeChanged) {
                onVolumeChanged();
            }
            break;
        }
        case platform::ShowKey::kMute:
            // Flips the mute state and keeps the volume as it is.
            setVolume(volume_, !muted_);
            if (onVolumeChanged) {
                onVolumeChanged();
            }
            break;
    }
}

void ShowControls::holdWhilePaused(const FrameSurface& surface) {
    // The clock and the music stop together and go on together, so the frames after the pause
    // are the ones the show would have drawn without it.
    ticks_.pause();
    if (music_ != nullptr) {
        music_->setPaused(true);
    }
    // Keys pressed during the pause are handled against the same frame, so screenshots still work.
    // A second pause press clears pauseRequested_ and ends the loop.
    while (pauseRequested_ && !display_.quitRequested()) {
        ticks_.sleep(kPausedPollMs);
        display_.pumpEvents();
        for (const platform::ShowKey key : display_.takeShowKeys()) {
            handle(key, surface);
        }
        display_.presentAgain();
    }
    // Cleared here as well because a quit can end the loop while a pause is still requested.
    pauseRequested_ = false;
    if (music_ != nullptr) {
        music_->setPaused(false);
    }
    ticks_.resume();
}

void ShowControls::saveScreenshot(const FrameSurface& surface) {
    namespace fs = std::filesystem;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // Time of day in the local time zone, filled in by the POSIX localtime_r.
    localtime_r(&now, &local);
    const std::string name = screenshotName(part_, local);
    fs::path path = fs::path(screenshotFolder_) / name;
    // Never over another picture: a second shot within the same second gets a number.
    std::error_code error;
    // Cuts the 4-character ".png" off, adds a number and puts it back: a taken
    // "veldrin-part2-20240501-213005.png" is followed by "...-213005-2.png", then "-3". If exists
    // fails, the path counts as free and the loop ends.
    for (int copy = 2; fs::exists(path, error); ++copy) {
        path = fs::path(screenshotFolder_) /
               (name.substr(0, name.size() - 4) + "-" + std::to_string(copy) + name.substr(name.size() - 4));
    }
    // On failure the path is reported and not added to screenshots_, so that list holds only
    // pictures that were written.
    if (!platform::writePng(path.string(), reinterpret_cast<const std::uint32_t*>(surface.buffer),
                            surface.width, surface.height, surface.pitch)) {
        std::fprintf(stderr, "veldrin: cannot save the screenshot %s\n", path.string().c_str());
        return;
    }
    screenshots_.push_back(path.string());
    std::printf("veldrin: screenshot saved as %s\n", path.string().c_str());
    std::fflush(stdout);
}

std::string screenshotFolder(const char* picturesDir, const char* xdgConfigHome, const char* home) {
    if (picturesDir != nullptr && isFolder(picturesDir)) {
        return picturesDir;
    }
    std::filesystem::path config;
    // Same rule as settingsFilePath: an absolute XDG_CONFIG_HOME, else HOME/.config, else no
    // user-dirs file is looked at.
    if (xdgConfigHome != nullptr && std::filesystem::path(xdgConfigHome).is_absolute()) {
        config = xdgConfigHome;
    } else if (home != nullptr && home[0] != '\0') {
        config = std::filesystem::path(home) / ".config";
    }
    if (!config.empty()) {
        const std::string named = picturesFolderFromUserDirs(config / "user-dirs.dirs", home);
        if (isFolder(named)) {
            return named;
        }
    }
    return ".";
}

std::string screenshotName(int part, const std::tm& localTime) {
    char time[32];
    std::strftime(time, sizeof time, "%Y%m%d-%H%M%S", &localTime);
    return "veldrin-part" + std::to_string(part) + "-" + time + ".png";
}

}  // namespace veldrin
