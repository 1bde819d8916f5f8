// Command-line parsing.
#include "shell/command_line.h"

#include <charconv>

namespace veldrin {
namespace {

constexpr const char* kSwitches[] = {"/1", "/2", "/3", "/4"};
constexpr const char* kHiddenSwitch = "/qvimbek";

bool parseNumber(const std::string& text, std::uint32_t& value) {
    const char* first = text.data();
    const char* last = first + text.size();
    auto [end, error] = std::from_chars(first, last, value);
    return error == std::errc() && end == last && !text.empty();
}

bool parseResolution(const std::string& text, VideoChoice& video) {
    const auto x = text.find('x');
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    if (x == std::string::npos || !parseNumber(text.substr(0, x), width) || !parseNumber(text.substr(x + 1), height)) {
        return false;
    }
    const std::optional<FrameSize> size = findFrameSize(static_cast<int>(width), static_cast<int>(height));
    if (!size) {
        return false;
    }
    video.width = size->width;
    video.height = size->height;
    return true;
}

}  // namespace

int startPartFromSwitches(const std::string& text) {
    int startPart = 1;
    for (int n = 1; n <= 4; ++n) {
        if (text.find(kSwitches[n - 1]) != std::string::npos) {
            startPart = n + 1;
        }
    }
    return startPart;
}

bool hiddenSwitchPresent(const std::string& text) { return text.find(kHiddenSwitch) != std::string::npos; }

CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine result;
    ShowSettings& settings = result.settings;
    std::string switchText;
    std::optional<int> startPartOption;
    std::optional<bool> windowed;

    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string argument = arguments[i];
        if (argument.rfind("--", 0) != 0) {
            // Anything else is part of the classic command-line text.
            switchText += (switchText.empty() ? "" : " ") + argument;
            continue;
        }
        std::optional<std::string> inlineValue;
        if (const auto equals = argument.find('='); equals != std::string::npos) {
            inlineValue = argument.substr(equals + 1);
            argument = argument.substr(0, equals);
        }
        auto value = [&](std::string& out) {
            if (inlineValue) {
                out = *inlineValue;
                return true;
            }
            if (i + 1 >= arguments.size()) {
                result.error = "option " + argument + " needs a value";
                return false;
            }
            out = arguments[++i];
            return true;
        };
        auto number = [&](std::uint32_t& out) {
            std::string text;
            if (!value(text)) {
                return false;
            }
            if (!parseNumber(text, out)) {
                result.error = "option " + argument + " needs a whole number, not '" + text + "'";
                return false;
            }
            return true;
        };
        auto flag = [&]() {
            if (inlineValue) {
                result.error = "option " + argument + " takes no value";
                return false;
            }
            return true;
        };

        std::string text;
        std::uint32_t n = 0;
        if (argument == "--help") {
            result.help = flag();
        } else if (argument == "--version") {
            result.version = flag();
        } else if (argument == "--resolution") {
            if (value(text)) {
                if (parseResolution(text, settings.video)) {
                    result.resolutionGiven = true;
                } else {
                    result.error = "unsupported resolution '" + text + "' (choose " + frameSizeList() + ")";
                }
            }
        } else if (argument == "--windowed") {
            if (flag()) {
                windowed = true;
            }
        } else if (argument == "--fullscreen") {
            if (flag()) {
                windowed = false;
            }
        } else if (argument == "--start-part") {
            if (number(n)) {
                if (n < 1 || n > kPartCount) {
                    result.error = "--start-part takes a part number from 1 to 5";
                } else {
                    startPartOption = static_cast<int>(n);
                }
            }
        } else if (argument == "--data") {
            value(settings.dataFile);
        } else if (argument == "--no-music") {
            if (flag()) {
                settings.musicRequested = false;
            }
        } else if (argument == "--headless") {
            if (flag()) {
                settings.headless = true;
            }
        } else if (argument == "--fps") {
            if (number(n)) {
                if (n == 0 || n > 1000) {
                    result.error = "--fps takes a rate from 1 to 1000";
                } else {
                    result.framesPerSecond = n;
                }
            }
        } else if (argument == "--duration") {
            if (number(n)) {
                result.durationMs = n;
            }
        } else if (argument == "--frame-log") {
            value(result.frameLog);
        } else if (argument == "--capture") {
            if (value(result.captureDirectory)) {
                settings.headless = true;
            }
        } else if (argument == "--capture-video") {
            if (value(result.captureVideo)) {
                settings.headless = true;
            }
        } else if (argument == "--bench") {
            if (flag()) {
                result.bench = true;
            }
        } else if (argument == "--bench-json") {
            if (value(result.benchJson)) {
                result.bench = true;
            }
        } else if (argument == "--pixel-format") {
            if (value(text)) {
                if (auto format = platform::pixelFormatFromName(text)) {
                    settings.pixelFormat = *format;
                } else {
                    result.error = "unknown pixel format '" + text +
                                   "' (argb8888, abgr8888, rgb24, bgr24, rgb565, bgr565, argb1555)";
                }
            }
        } else if (argument == "--no-vsync") {
            if (flag()) {
                settings.vsync = false;
            }
        } else {
            result.error = "unknown option " + argument;
        }
        if (!result.error.empty()) {
            return result;
        }
    }

    settings.startPart = startPartFromSwitches(switchText);
    if (startPartOption) {
        // --start-part P is the switch /(P-1); with both, the later part wins as among switches.
        settings.startPart = std::max(settings.startPart, *startPartOption);
    }
    settings.showHidden = hiddenSwitchPresent(switchText);

    if (!result.captureDirectory.empty() && !result.captureVideo.empty()) {
        result.error = "choose one of --capture and --capture-video";
        return result;
    }
    if (result.bench) {
        settings.headless = true;
        settings.skipMissingParts = true;
    }
    if (settings.headless && result.framesPerSecond == 0) {
        result.framesPerSecond = 60;
    }
    // Sizes given on the command line open a window unless full screen was asked for.
    settings.video.windowed = windowed.value_or(result.resolutionGiven);
    settings.useSetupDialog = !result.resolutionGiven && !settings.headless;
    return result;
}

std::string usageText() {
    return std::string(kUsageLine) + R"(

Plays the Veldrin show. Without --resolution a setup dialog asks for the screen size.

Classic switches:
  /1 /2 /3 /4             start at part 2, 3, 4 or 5 (the highest given wins)
  /qvimbek                show the hidden screen first

Options:
  --resolution WxH        320x240, 400x300, 512x384, 640x480 or 800x600; skips the dialog
  --windowed              in a window (the default with --resolution)
  --fullscreen            full screen
  --start-part P          start at part P (1 to 5)
  --data FILE             the data file (default: veldrin.dat here, any case, else the built one)
  --no-music              no music
  --headless              no window and no sound; virtual clock
  --fps N                 virtual clock at N frames per second (headless default: 60)
  --duration MS           end the show at the first frame after MS milliseconds
  --capture DIR           headless; every frame as DIR/frame-NNNNNN.png, the music as DIR/audio.wav
  --capture-video FILE    headless; frames and music into a video file through ffmpeg
  --frame-log FILE        one line per presented frame: its number and the CRC-32 of the frame
  --bench                 headless timedemo of every part; prints a table
  --bench-json FILE       the benchmark's figures as JSON too
  --pixel-format NAME     screen format: argb8888 (default), abgr8888, rgb24, bgr24, rgb565, bgr565, argb1555
  --no-vsync              do not wait for the display's refresh
  --help, --version

Keys: Escape or closing the window ends the show; Alt+Enter toggles full screen.
Exit codes: 0 at the end or on Escape, 255 on an error, 2 for a wrong command line.
)";
}

}  // namespace veldrin
