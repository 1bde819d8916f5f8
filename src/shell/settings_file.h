// What the show remembers between runs: the setup dialog's last choice, the music volume and the show keys.
#pragma once

#include <functional>
#include <string>

#include "platform/music_device.h"
#include "platform/show_keys.h"
#include "shell/show_sequence.h"

namespace veldrin {

struct RememberedSettings {
    VideoChoice video;  // preselected in the setup dialog
    int volume = platform::kFullVolume;
    bool muted = false;
    platform::ShowKeyNames keys = platform::defaultShowKeyNames();
};

// Whether a key name can be bound (the platform knows the keyboard's names).
using KeyNameCheck = std::function<bool(const std::string& name)>;

// Reads "key = value" lines ('#' starts a comment line) over the defaults in settings. A line
// that cannot be used leaves its setting at the default; the result says what was wrong with the
// first such line (and how many more there were), or is empty.
std::string parseSettings(const std::string& text, RememberedSettings& settings,
                          const KeyNameCheck& keyNameKnown);
// The file's text: every setting, one line each, so the file also shows what can be set.
std::string formatSettings(const RememberedSettings& settings);

// Where the settings live: $XDG_CONFIG_HOME/veldrin/veldrin.conf, with ~/.config when the
// variable is unset or not an absolute path; empty when there is no home either.
std::string settingsFilePath(const char* xdgConfigHome, const char* home);

// Reads the file over the defaults in settings. A missing file is the first run and says
// nothing; a damaged or unreadable one returns a one-line warning and the show goes on with
// the defaults for whatever could not be read.
std::string loadSettings(const std::string& path, RememberedSettings& settings,
                         const KeyNameCheck& keyNameKnown);
// Writes the file whole (creating its folder), so that a crash never leaves half a file;
// false with the reason in error.
bool saveSettings(const std::string& path, const RememberedSettings& settings, std::string& error);

}  // namespace veldrin
