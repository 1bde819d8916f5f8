// The settings file: plain "key = value" lines, read forgivingly and written whole.
#include "shell/settings_file.h"

#include <array>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "shell/frame_sizes.h"

namespace veldrin {
namespace {

// Far beyond what the show ever writes; a bigger file is not ours.
constexpr std::uintmax_t kMaxSettingsFileBytes = 64 * 1024;

// The order here is the order of settings.keys: applySetting stores the value for name i in
// keys[i] and formatSettings writes keys[i] under name i, so a file that is written and read back
// keeps each binding on its own key.
constexpr std::array<const char*, platform::kShowKeyCount> kKeySettingNames = {
    "key.screenshot", "key.pause", "key.volume-up", "key.volume-down", "key.mute"};

// Strips spaces, tabs and carriage returns from both ends. The '\r' covers lines ending in CR LF,
// because getline keeps the CR. A line made only of such characters comes back empty, and
// parseSettings skips it like a blank line.
std::string trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return "";
    }
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Only the exact lowercase words count. "Yes" or "1" return false and leave result untouched, so
// the setting keeps its earlier value.
bool parseYesNo(const std::string& value, bool& result) {
    if (value == "yes") {
        result = true;
        return true;
    }
    if (value == "no") {
        result = false;
        return true;
    }
    return false;
}

// from_chars must consume the whole text, so "12abc" and "12 " fail, and so does a value too big
// for int. The leading '-' test refuses "-0", which from_chars would read as 0. With a '+' or an
// empty text, from_chars itself fails.
bool parseWholeNumber(const std::string& text, int& value) {
    const char* first = text.data();
    const char* last = first + text.size();
    auto [end, error] = std::from_chars(first, last, value);
    return error == std::errc() && end == last && !text.empty() && text[0] != '-';
}

// The native name is tested before any size parsing. A successful size clears video.native, and
// native leaves width and height alone, so the last resolution line in the file wins. On failure
// video is left untouched.
bool parseSize(const std::string& value, VideoChoice& video) {
    if (value == kNativeResolutionName) {
        video.native = true;
        return true;
    }
    const std::optional<FrameSize> size = parseFrameSizeName(value);
    if (!size || !isAllowedFrameSize(*size)) {
        return false;
    }
    video.native = false;
    video.width = size->width;
    video.height = size->height;
    return true;
}

const char* yesNo(bool value) {
    return value ? "yes" : "no";
}

// Applies one setting; returns what is wrong with it, or "".
std::string applySetting(const std::string& key, const std::string& value, RememberedSettings& settings,
                         const KeyNameCheck& keyNameKnown) {
    // Each branch returns once its key matches, and a field is written only after its value
    // parsed, so a bad value leaves the default or an earlier line's value in place.
    if (key == "resolution") {
        return parseSize(value, settings.video)
                   ? ""
                   : "'resolution' takes " + allowedFrameSizeRule() + ", or " + kNativeResolutionName;
    }
    if (key == "windowed") {
        return parseYesNo(value, settings.video.windowed) ? "" : "'windowed' takes yes or no";
    }
    if (key == "muted") {
        return parseYesNo(value, settings.muted) ? "" : "'muted' takes yes or no";
    }
    if (key == "volume") {
        int volume = 0;
        // Only the upper bound is checked here. Negatives are already refused by parseWholeNumber,
        // so accepted values run from 0 to kFullVolume.
        if (!parseWholeNumber(value, volume) || volume > platform::kFullVolume) {
            return "'volume' takes a whole number from 0 to " + std::to_string(platform::kFullVolume);
        }
        settings.volume = volume;
        return "";
    }
    // A key setting is found by its position in kKeySettingNames. The name is checked with
    // keyNameKnown before binding, so a name the platform doesn't know keeps the old binding.
    for (int i = 0; i < platform::kShowKeyCount; ++i) {
        if (key == kKeySettingNames[i]) {
            if (!keyNameKnown(value)) {
                return "'" + key + "' names no key the show knows ('" + value + "')";
            }
            settings.keys[i] = value;
            return "";
        }
    }
    // Reached by any key not matched above, including a known key in the wrong case, and also by
    // an empty key such as the one in "= 5".
    return "unknown setting '" + key + "'";
}

}  // namespace

std::string parseSettings(const std::string& text, RememberedSettings& settings,
                          const KeyNameCheck& keyNameKnown) {
    // Every damaged line is named, so that one look at the warning shows all that needs mending;
    // a file damaged beyond that is not worth listing line by line.
    constexpr int kMostProblemsListed = 10;
    std::string listed;
    int problems = 0;
    std::istringstream lines(text);
    std::string line;
    // number counts every line read, blank and comment lines too, so it matches the line numbers
    // an editor shows.
    for (int number = 1; std::getline(lines, line); ++number) {
        const std::string content = trim(line);
        if (content.empty() || content[0] == '#') {
            continue;
        }
        std::string problem;
        // Only the first '=' splits the line, so "key = a=b" gives the value "a=b".
        const auto equals = content.find('=');
        if (equals == std::string::npos) {
            problem = "not a 'key = value' line";
        } else {
            problem = applySetting(trim(content.substr(0, equals)), trim(content.substr(equals + 1)),
                                   settings, keyNameKnown);
        }
        if (!problem.empty()) {
            // Only the first kMostProblemsListed problems are spelled out, joined by "; ". The
            // rest are only counted: 13 bad lines give ten "line N: ..." entries followed by "
            // (and 3 more)".
            if (problems < kMostProblemsListed) {
                listed += (listed.empty() ? "" : "; ") + ("line " + std::to_string(number) + ": " + problem);
            }
            ++problems;
        }
    }
    if (problems > kMostProblemsListed) {
        listed += " (and " + std::to_string(problems - kMostProblemsListed) + " more)";
    }
    return listed;
}

// The two header lines start with '#', so parseSettings skips them when the file is read back.
// Every setting is written, defaults included.
std::string formatSettings(const RememberedSettings& settings) {
    std::string text =
        "# Veldrin's settings, written by the show when they change; one \"key = value\" a line.\n"
        "# The command line wins over them; veldrin --no-config ignores this file.\n";
    // A native choice is written as kNativeResolutionName, which parseSize tests first, so the
    // round trip keeps it native instead of freezing a size.
    text += "resolution = " +
            (settings.video.native ? std::string(kNativeResolutionName)
                                   : frameSizeName(FrameSize{settings.video.width, settings.video.height})) +
            "\n";
    text += std::string("windowed = ") + yesNo(settings.video.windowed) + "\n";
    text += "volume = " + std::to_string(settings.volume) + "\n";
    text += std::string("muted = ") + yesNo(settings.muted) + "\n";
    for (int i = 0; i < platform::kShowKeyCount; ++i) {
        text += std::string(kKeySettingNames[i]) + " = " + settings.keys[i] + "\n";
    }
    return text;
}

// XDG_CONFIG_HOME counts only when it is an absolute path; a relative or empty value falls back to
// HOME. With home "/home/a" and no usable XDG value, the result is
// "/home/a/.config/veldrin/veldrin.conf".
std::string settingsFilePath(const char* xdgConfigHome, const char* home) {
    namespace fs = std::filesystem;
    fs::path folder;
    if (xdgConfigHome != nullptr && fs::path(xdgConfigHome).is_absolute()) {
        folder = xdgConfigHome;
    } else if (home != nullptr && home[0] != '\0') {
        folder = fs::path(home) / ".config";
    } else {
        return "";
    }
    return (folder / "veldrin" / "veldrin.conf").string();
}

std::string loadSettings(const std::string& path, RememberedSettings& settings,
                         const KeyNameCheck& keyNameKnown) {
    namespace fs = std::filesystem;
    std::error_code error;
    // The error_code overload reports instead of throwing. not_found is tested before error, so a
    // missing file returns empty whatever error holds.
    const fs::file_status status = fs::status(path, error);
    if (status.type() == fs::file_type::not_found) {
        return "";
    }
    if (error || status.type() != fs::file_type::regular) {
        return path + ": not a readable file; using the default settings";
    }
    // A file_size failure or a file over the limit stops here, before anything is read into
    // memory.
    const std::uintmax_t size = fs::file_size(path, error);
    if (error || size > kMaxSettingsFileBytes) {
        return path + ": not a settings file (too big); using the default settings";
    }
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    // Tests the input file's own state, which is bad when the file could not be opened even though
    // the checks above passed.
    if (!file) {
        return path + ": cannot be read; using the default settings";
    }
    // parseSettings applies good lines as it goes, so they take effect even when a warning comes
    // back.
    const std::string problem = parseSettings(text.str(), settings, keyNameKnown);
    return problem.empty() ? "" : path + ": " + problem + "; those settings keep their defaults";
}

bool saveSettings(const std::string& path, const RememberedSettings& settings, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code code;
    // Creating a folder that already exists is not an error, so this succeeds on every save after
    // the first.
    fs::create_directories(fs::path(path).parent_path(), code);
    if (code) {
        error = code.message();
        return false;
    }
    const std::string temporary = path + ".new";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file << formatSettings(settings);
        // Closing flushes the stream, so a write error during the flush shows in the state tested
        // next.
        file.close();
        if (!file) {
            error = "cannot write " + temporary;
            // The half-written temporary is removed; the outcome of that removal is not reported.
            fs::remove(temporary, code);
            return false;
        }
    }
    // The old file stays whole until this rename puts the complete new text in its place. If the
    // rename fails, the temporary is removed and the old file is left as it was.
    fs::rename(temporary, path, code);
    if (code) {
        error = code.message();
        fs::remove(temporary, code);
        return false;
    }
    return true;
}

}  // namespace veldrin
