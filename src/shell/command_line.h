// The command line: the classic slash switches and our GNU-style options.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "shell/show_sequence.h"

namespace veldrin {

struct CommandLine {
    ShowSettings settings;
    bool resolutionGiven = false;
    bool windowModeGiven = false;       // --windowed or --fullscreen: wins over the remembered choice
    bool noConfig = false;              // the settings file is neither read nor written
    std::uint32_t framesPerSecond = 0;  // 0: the real clock
    std::optional<std::uint32_t> durationMs;
    std::string frameLog;  // one line per presented frame: number and CRC-32 (golden runs)
    std::string captureDirectory;
    std::string captureVideo;
    bool bench = false;
    std::string benchJson;
    bool help = false;
    bool version = false;
    std::string error;  // set for a command line we cannot run: usage error, exit code 2
};

// Classic switches, searched in the text of the non-option arguments joined with spaces:
// "/1" to "/4" start at a later part (the highest present wins), "/qvimbek" shows the
// hidden screen. Returns the first part to run.
int startPartFromSwitches(const std::string& text);
bool hiddenSwitchPresent(const std::string& text);

CommandLine parseCommandLine(const std::vector<std::string>& arguments);

// The usage text for --help, and its first line for errors.
std::string usageText();
// The manual page (roff, man macros), from the same option table as --help.
std::string manualPage(const std::string& version);

// Text as roff reads it: a backslash, a leading dot or apostrophe and a hyphen in an option name
// all mean something there. Both programs' manual pages escape their text through it.
std::string roffText(const std::string& text);
inline constexpr const char* kUsageLine =
    "usage: veldrin [/1 | /2 | /3 | /4] [/qvimbek] [--resolution WxH] [--windowed | --fullscreen] "
    "[OPTION]...";

}  // namespace veldrin
