// Command-line parsing: the classic switches, and our options read through one table that also writes --help.
#include "shell/command_line.h"

#include <algorithm>
#include <charconv>

#include "platform/pixel_format.h"
#include "shell/frame_sizes.h"
#include "shell/row_workers.h"

namespace veldrin {
namespace {

// The classic switches in order: kSwitches[n - 1] starts the show at part n + 1, so "/1" gives
// part 2 and "/4" gives part 5.
constexpr const char* kSwitches[] = {"/1", "/2", "/3", "/4"};
// Found anywhere in the joined switch text, the same way the numbered switches are found.
constexpr const char* kHiddenSwitch = "/qvimbek";
// The virtual clock's rates: without --fps, headless runs play at the usual display rate.
constexpr std::uint32_t kMaxFramesPerSecond = 1000;
// Used by parseCommandLine only when the run is headless and no --fps was given.
constexpr std::uint32_t kHeadlessFramesPerSecond = 60;

// Accepts only text that is entirely decimal digits and fits 32 bits. An unsigned from_chars takes
// no sign or leading space, so "-1" and " 5" fail. "12x" fails because end stops before last,
// "4294967296" fails with an out-of-range error, and empty text fails.
bool parseNumber(const std::string& text, std::uint32_t& value) {
    const char* first = text.data();
    const char* last = first + text.size();
    auto [end, error] = std::from_chars(first, last, value);
    return error == std::errc() && end == last && !text.empty();
}

// "native" or an allowed "WxH"; anything else gets the message that says what to write instead.
std::string parseResolution(const std::string& text, VideoChoice& video) {
    // "native" is tested before any WxH parsing; it leaves width and height as they were, so only
    // the native flag carries the choice.
    if (text == kNativeResolutionName) {
        video.native = true;
        return "";
    }
    const std::optional<FrameSize> size = parseFrameSizeName(text);
    if (!size) {
        return "unsupported resolution '" + text + "': write WxH (" + allowedFrameSizeRule() + ") or " +
               kNativeResolutionName;
    }
    // The text is a well-formed size but not an allowed one, for example "800x601": the message
    // names up to three nearest allowed sizes, joined with " or ".
    if (!isAllowedFrameSize(*size)) {
        std::string nearest;
        for (const FrameSize& candidate : nearestAllowedFrameSizes(*size)) {
            nearest += (nearest.empty() ? "" : " or ") + frameSizeName(candidate);
        }
        return "unsupported resolution '" + text + "' (" + allowedFrameSizeRule() + "); nearest: " + nearest;
    }
    // Clearing native lets a later "--resolution WxH" override an earlier "--resolution native";
    // the last one given wins.
    video.native = false;
    video.width = size->width;
    video.height = size->height;
    return "";
}

}  // namespace

// Each switch found sets startPart to n + 1, and n rises through the loop, so the highest switch
// present wins whatever its place in the text: "/3 /1" gives 4. With no switch the result is 1.
// The search is for a substring, so a switch inside a longer word also counts.
int startPartFromSwitches(const std::string& text) {
    int startPart = 1;
    for (int n = 1; n <= 4; ++n) {
        if (text.find(kSwitches[n - 1]) != std::string::npos) {
            startPart = n + 1;
        }
    }
    return startPart;
}

bool hiddenSwitchPresent(const std::string& text) {
    return text.find(kHiddenSwitch) != std::string::npos;
}

namespace {

// What the options have said so far; settled into the settings once every argument is read.
struct Parsing {
    // The CommandLine being built; most options write into it at once.
    CommandLine& result;
    // Held apart until every argument is read, so that it can be combined with the classic
    // switches.
    std::optional<int> startPart;
    // Empty when neither --windowed nor --fullscreen was given; when both appear, the later one
    // wins.
    std::optional<bool> windowed;
};

enum class Takes : std::uint8_t {
    kNothing,
    kText,
    kWholeNumber,  // unsigned decimal, 32 bits
};

// An option's value: the text as given, and for whole-number options its number.
struct OptionValue {
    // Refers to a string owned by applyOption, or to a temporary that lives only for the apply
    // call, so apply must copy anything it keeps.
    const std::string& text;
    // Zero for options that do not take a whole number.
    std::uint32_t number;
};

// One row of the option table: how the option is written, what value it takes, its line in
// --help, and what it does. apply returns the message for a value it cannot use, or "" when
// the value is fine.
struct Option {
    const char* name;
    Takes takes;
    const char* valueName;  // in --help; empty for options without a value
    // Shared by the --help text and the manual page.
    std::string help;
    // Each entry is a captureless lambda, which converts to this plain function pointer.
    std::string (*apply)(Parsing& parsing, const OptionValue& value);
};

// Lists platform::kPixelFormats in table order, separated by commas. With markDefault, the format
// equal to a default-built ShowSettings' pixelFormat is followed by " (default)".
std::string pixelFormatNames(bool markDefault) {
    std::string names;
    for (const platform::PixelFormatInfo& info : platform::kPixelFormats) {
        names += (names.empty() ? "" : ", ") + std::string(info.name);
        if (markDefault && info.format == ShowSettings{}.pixelFormat) {
            names += " (default)";
        }
    }
    return names;
}

// The table is built once, on the first call, because its help texts are std::strings computed
// from constants. Its order is the order of the lines in --help and in the manual page. findOption
// searches it linearly, so the first row with a given name is the one used.
const std::vector<Option>& optionTable() {
    static const std::vector<Option> options = {
        {"--resolution", Takes::kText, "WxH",
         allowedFrameSizeRule() + ", or " + kNativeResolutionName +
             " (the largest that fits the screen); skips the dialog",
         [](Parsing& p, const OptionValue& v) -> std::string {
             // resolutionGiven is set only when the size was accepted; on a problem,
             // parseCommandLine returns the message at once.
             std::string problem = parseResolution(v.text, p.result.settings.video);
             if (problem.empty()) {
                 p.result.resolutionGiven = true;
             }
             return problem;
         }},
        {"--windowed", Takes::kNothing, "", "in a window (the default with --resolution)",
         [](Parsing& p, const OptionValue&) -> std::string {
             // Kept in Parsing rather than in settings, because the default depends on whether a
             // resolution was given, and that is only known after the last argument.
             p.windowed = true;
             return "";
         }},
        {"--fullscreen", Takes::kNothing, "", "full screen",
         [](Parsing& p, const OptionValue&) -> std::string {
             p.windowed = false;
             return "";
         }},
        {"--start-part", Takes::kWholeNumber, "P",
         "start at part P (1 to " + std::to_string(kPartCount) + ")",
         [](Parsing& p, const OptionValue& v) -> std::string {
             // Zero is refused too, since parts are numbered from 1.
             if (v.number < 1 || v.number > kPartCount) {
                 return "--start-part takes a part number from 1 to " + std::to_string(kPartCount);
             }
             // Combined later with the classic switches by taking the larger part.
             p.startPart = static_cast<int>(v.number);
             return "";
         }},
        {"--data", Takes::kText, "FILE",
         "the data file (default: veldrin.dat here, any case, then in the XDG data folders' veldrin/, "
         "the installed one, the built one)",
         [](Parsing& p, const OptionValue& v) -> std::string {
             p.result.settings.dataFile = v.text;
             return "";
         }},
        {"--no-music", Takes::kNothing, "", "no music",
         [](Parsing& p, const OptionValue&) -> std::string {
             p.result.settings.musicRequested = false;
             return "";
         }},
        {"--headless", Takes::kNothing, "", "no window and no sound; virtual clock",
         [](Parsing& p, const OptionValue&) -> std::string {
             p.result.settings.headless = true;
             return "";
         }},
        {"--fps", Takes::kWholeNumber, "N",
         "virtual clock at N frames per second (headless default: " +
             std::to_string(kHeadlessFramesPerSecond) + ")",
         [](Parsing& p, const OptionValue& v) -> std::string {
             // Zero is refused because a framesPerSecond of 0 means the real clock, and
             // parseCommandLine would then replace it with the headless default.
             if (v.number == 0 || v.number > kMaxFramesPerSecond) {
                 return "--fps takes a rate from 1 to " + std::to_string(kMaxFramesPerSecond);
             }
             p.result.framesPerSecond = v.number;
             return "";
         }},
        {"--threads", Takes::kWholeNumber, "N",
         "draw each frame on N threads, 1 to " + std::to_string(RowWorkers::kMaxWorkers) +
             " (default: one per processor, at most " + std::to_string(RowWorkers::kMaxWorkers) +
             "); the pictures are the same",
         [](Parsing& p, const OptionValue& v) -> std::string {
             // Zero is refused; any accepted count fits in std::int32_t for the cast below.
             if (v.number == 0 || v.number > static_cast<std::uint64_t>(RowWorkers::kMaxWorkers)) {
                 return "--threads takes a count from 1 to " + std::to_string(RowWorkers::kMaxWorkers);
             }
             p.result.settings.workers = static_cast<std::int32_t>(v.number);
             return "";
         }},
        {"--duration", Takes::kWholeNumber, "MS", "end the show at the first frame after MS milliseconds",
         [](Parsing& p, const OptionValue& v) -> std::string {
             // No range check: any 32-bit value, 0 included, is stored.
             p.result.durationMs = v.number;
             return "";
         }},
        {"--capture", Takes::kText, "DIR",
         "headless; every frame as DIR/frame-NNNNNN.png, the music as DIR/audio.wav",
         [](Parsing& p, const OptionValue& v) -> std::string {
             p.result.captureDirectory = v.text;
             // A capture forces a headless run; parseCommandLine rejects --capture together with
             // --capture-video after all arguments are read.
             p.result.settings.headless = true;
             return "";
         }},
        {"--capture-video", Takes::kText, "FILE",
         "headless; frames and music into a video file through ffmpeg",
         [](Parsing& p, const OptionValue& v) -> std::string {
             p.result.captureVideo = v.text;
             p.result.settings.headless = true;
             return "";
         }},
        {"--frame-log", Takes::kText, "FILE",
         "one line per presented frame: its number and the CRC-32 of the frame",
         [](Parsing& p, const OptionValue& v) -> std::string {
             p.result.frameLog = v.text;
             return "";
         }},
        {"--bench", Takes::kNothing, "", "headless timedemo of every part; prints a table",
         [](Parsing& p, const OptionValue&) -> std::string {
             p.result.bench = true;
             return "";
         }},
        {"--bench-json", Takes::kText, "FILE", "the benchmark's figures as JSON too",
         [](Parsing& p, const OptionValue& v) -> std::string {
             p.result.benchJson = v.text;
             // Also sets bench, so --bench-json alone runs the benchmark.
             p.result.bench = true;
             return "";
         }},
        {"--pixel-format", Takes::kText, "NAME", "screen format: " + pixelFormatNames(true),
         [](Parsing& p, const OptionValue& v) -> std::string {
             // The list in the error message leaves out the default mark.
             const auto format = platform::pixelFormatFromName(v.text);
             if (!format) {
                 return "unknown pixel format '" + v.text + "' (" + pixelFormatNames(false) + ")";
             }
             p.result.settings.pixelFormat = *format;
             return "";
         }},
        {"--no-config", Takes::kNothing, "",
         "ignore the settings file (remembered size, window, volume, keys): neither read nor written",
         [](Parsing& p, const OptionValue&) -> std::string {
             p.result.noConfig = true;
             return "";
         }},
        {"--no-vsync", Takes::kNothing, "", "do not wait for the display's refresh",
         [](Parsing& p, const OptionValue&) -> std::string {
             p.result.settings.vsync = false;
             return "";
         }},
        {"--help", Takes::kNothing, "", "this text, then exit (also -h)",
         [](Parsing& p, const OptionValue&) -> std::string {
             // Only a flag: parsing goes on through the remaining arguments, and an error in them
             // is still reported.
             p.result.help = true;
             return "";
         }},
        {"--version", Takes::kNothing, "", "the program's version, then exit (also -v)",
         [](Parsing& p, const OptionValue&) -> std::string {
             p.result.version = true;
             return "";
         }},
    };
    return options;
}

// The keys of a playing show, for --help and the manual page.
struct KeyHelp {
    const char* keys;
    const char* what;
};
// Both usageText and manualPage list the keys from this one table.
constexpr KeyHelp kKeyHelp[] = {
    {"Escape", "end the show (so does closing the window)"},
    {"Alt+Enter", "full screen or window"},
    {"F12", "save the frame on screen as a PNG picture; the line printed says where"},
    {"P", "pause, and go on exactly where the show stopped (picture and music)"},
    {"+ and -", "music louder and softer"},
    {"M", "music off and on"},
};
// Follows the key lines in both texts; roffText keeps its newline, so in the manual page the
// second sentence starts its own roff line.
constexpr const char* kKeysNote =
    "The settings file can bind F12, P, +, - and M to other keys.\n"
    "Headless runs, captures and the timedemo take no keys.";

// An exact name match. Abbreviations and names with another case are not found and give nullptr.
const Option* findOption(const std::string& name) {
    for (const Option& option : optionTable()) {
        if (name == option.name) {
            return &option;
        }
    }
    return nullptr;
}

// Reads one "--name", "--name=value" or "--name value" at arguments[i] (moving i past a value
// that follows); returns the usage error, or "".
std::string applyOption(Parsing& parsing, const std::vector<std::string>& arguments, std::size_t& i) {
    // The name is split at the first '=': "--fps=30" gives "--fps" and "30", "--data=a=b" gives
    // the value "a=b", and "--fps=" gives an empty value, which then fails as a whole number.
    std::string name = arguments[i];
    std::optional<std::string> inlineValue;
    if (const auto equals = name.find('='); equals != std::string::npos) {
        inlineValue = name.substr(equals + 1);
        name = name.substr(0, equals);
    }
    const Option* option = findOption(name);
    if (option == nullptr) {
        return "unknown option " + name;
    }
    // An option without a value never takes the next argument, and it refuses an inline one.
    if (option->takes == Takes::kNothing) {
        if (inlineValue) {
            return "option " + name + " takes no value";
        }
        return option->apply(parsing, OptionValue{std::string(), 0});
    }
    std::string text;
    if (inlineValue) {
        text = *inlineValue;
    } else if (i + 1 < arguments.size()) {
        text = arguments[++i];
    } else {
        return "option " + name + " needs a value";
    }
    std::uint32_t number = 0;
    // The number is parsed before apply runs; text options pass 0.
    if (option->takes == Takes::kWholeNumber && !parseNumber(text, number)) {
        return "option " + name + " needs a whole number, not '" + text + "'";
    }
    return option->apply(parsing, OptionValue{text, number});
}

}  // namespace

// Options are applied in argument order, so a repeated option overrides the earlier one. The first
// error returns the result with error set and skips every settling step after the loop.
CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine result;
    Parsing parsing{result, std::nullopt, std::nullopt};
    ShowSettings& settings = result.settings;
    std::string switchText;

    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        // Only the first "--" ends the options; any later "--" becomes switch text.
        if (!optionsEnded && arguments[i] == "--") {
            optionsEnded = true;
            continue;
        }
        // The short forms are tested before the rule that rejects single-dash arguments, so they
        // are not reported as unknown.
        if (!optionsEnded && arguments[i] == "-h") {
            result.help = true;
            continue;
        }
        if (!optionsEnded && arguments[i] == "-v") {
            result.version = true;
            continue;
        }
        // rfind(prefix, 0) == 0 is a prefix test. Any argument starting with one dash but not two
        // fails here, "-" alone included.
        if (!optionsEnded && arguments[i].rfind('-', 0) == 0 && arguments[i].rfind("--", 0) != 0) {
            // A dash that means no option is a typing slip; played as switch text it would be
            // silently ignored. The classic switches are written with a slash.
            result.error = "unknown option " + arguments[i];
            return result;
        }
        // After "--", even "--fps" is switch text. Pieces are joined with single spaces.
        if (optionsEnded || arguments[i].rfind("--", 0) != 0) {
            // Anything else is part of the classic command-line text.
            switchText += (switchText.empty() ? "" : " ") + arguments[i];
            continue;
        }
        // i is passed by reference; applyOption moves it onto a value it consumed, and the loop's
        // ++i then steps past that value.
        result.error = applyOption(parsing, arguments, i);
        if (!result.error.empty()) {
            return result;
        }
    }

    // The switches are evaluated once, on the joined text, after all arguments have been read.
    settings.startPart = startPartFromSwitches(switchText);
    if (parsing.startPart) {
        // --start-part P is the switch /(P-1); with both, the later part wins as among switches.
        settings.startPart = std::max(settings.startPart, *parsing.startPart);
    }
    settings.showHidden = hiddenSwitchPresent(switchText);

    // Checked after the loop, so the order of the two options does not matter.
    if (!result.captureDirectory.empty() && !result.captureVideo.empty()) {
        result.error = "choose one of --capture and --capture-video";
        return result;
    }
    // The benchmark forces a headless run and skipping of missing parts, with or without
    // --headless.
    if (result.bench) {
        settings.headless = true;
        settings.skipMissingParts = true;
    }
    // This comes after the bench and capture options may have set headless; an --fps that was
    // given is kept.
    if (settings.headless && result.framesPerSecond == 0) {
        result.framesPerSecond = kHeadlessFramesPerSecond;
    }
    // Sizes given on the command line open a window unless full screen was asked for.
    settings.video.windowed = parsing.windowed.value_or(result.resolutionGiven);
    // True only when --windowed or --fullscreen was given, not when the window came from the
    // resolution default.
    result.windowModeGiven = parsing.windowed.has_value();
    // The setup dialog appears only when no resolution was given and the run is not headless.
    settings.useSetupDialog = !result.resolutionGiven && !settings.headless;
    return result;
}

// A backslash becomes \e and every hyphen becomes \-, help text included. A dot or apostrophe at
// the start is prefixed with \& so that roff does not read the line as a request. Example: "--fps"
// becomes "\-\-fps".
std::string roffText(const std::string& text) {
    std::string escaped;
    for (const char c : text) {
        if (c == '\\') {
            escaped += "\\e";
        } else if (c == '-') {
            escaped += "\\-";
        } else {
            escaped += c;
        }
    }
    // Tested on the escaped text; an escaped text that starts with a backslash needs no guard.
    if (!escaped.empty() && (escaped[0] == '.' || escaped[0] == '\'')) {
        escaped.insert(0, "\\&");
    }
    return escaped;
}

// The fixed sections are written already escaped (\\- for a hyphen), while table text goes through
// roffText. The OPTIONS section is generated from optionTable, so it lists the same options as
// --help. The .TH date field is left empty.
std::string manualPage(const std::string& version) {
    std::string page = ".TH VELDRIN 6 \"\" \"veldrin " + version + "\" \"Games\"\n";
    page += ".SH NAME\nveldrin \\- a software\\-rendered real\\-time show with tracker music\n";
    page += ".SH SYNOPSIS\n.B veldrin\n" + roffText("[/1 | /2 | /3 | /4] [/qvimbek] [OPTION]...") + "\n";
    page +=
        ".SH DESCRIPTION\nPlays the Veldrin show. Without \\-\\-resolution a setup dialog asks for the "
        "screen size.\n";
    page +=
        ".SH CLASSIC SWITCHES\n.TP\n.B /1 /2 /3 /4\nstart at part 2, 3, 4 or 5 (the highest given wins)\n"
        ".TP\n.B /qvimbek\nshow the hidden screen first\n";
    page += ".SH OPTIONS\n";
    for (const Option& option : optionTable()) {
        // Option name in bold, value name in italic; valueName is inserted without escaping.
        page += ".TP\n\\fB" + roffText(option.name) + "\\fR";
        if (option.takes != Takes::kNothing) {
            page += std::string(" \\fI") + option.valueName + "\\fR";
        }
        page += "\n" + roffText(option.help) + "\n";
    }
    page += ".TP\n.B \\-\\-\nevery later argument is a classic switch, never an option\n";
    page +=
        ".SH FILES\nThe data file is the one given with \\-\\-data; else\n.I veldrin.dat\n"
        "in the working directory (any case), in\n.I $XDG_DATA_HOME/veldrin/\n"
        "(default ~/.local/share/veldrin/), in each\n.I $XDG_DATA_DIRS\n"
        "entry's veldrin/ folder (default /usr/local/share and /usr/share), in\n.I ../share/veldrin/\n"
        "beside the program's folder (where an install puts it), and last the one the build made.\n"
        ".PP\nThe settings file\n.I $XDG_CONFIG_HOME/veldrin/veldrin.conf\n"
        "(default ~/.config/veldrin/veldrin.conf) remembers the setup dialog's last choice, the music volume "
        "and the show keys, one \\(lqkey = value\\(rq a line; the command line wins over it, and "
        "\\-\\-no\\-config ignores it. A damaged file is reported and the defaults are used.\n"
        ".PP\nScreenshots go to\n.I $XDG_PICTURES_DIR\n"
        "(or the pictures folder of user\\-dirs.dirs), else to the working directory.\n";
    page += ".SH KEYS\n";
    for (const KeyHelp& key : kKeyHelp) {
        // Each key becomes a .TP entry: the keys in bold, then their description.
        page += ".TP\n.B " + roffText(key.keys) + "\n" + roffText(key.what) + "\n";
    }
    page += ".PP\n" + roffText(kKeysNote) + "\n";
    page += ".SH EXIT STATUS\n0 at the end or on Escape, 255 on an error, 2 for a wrong command line.\n";
    page += ".SH SEE ALSO\n.BR veldrin\\-data (1)\n";
    return page;
}

// The plain-text counterpart of manualPage, built from the same option and key tables.
std::string usageText() {
    // Each option's line: its name and value in one column, its help text from column 27 on.
    constexpr std::size_t kHelpColumn = 26;
    std::string keyLines;
    for (const KeyHelp& key : kKeyHelp) {
        std::string line = std::string("  ") + key.keys;
        // Pads to the help column, or leaves at least two spaces after a longer entry: "
        // --resolution WxH" (18 characters) is padded to 26, and a 30-character entry becomes 32.
        line.resize(std::max(kHelpColumn, line.size() + 2), ' ');
        keyLines += line + key.what + "\n";
    }
    std::string options;
    for (const Option& option : optionTable()) {
        std::string line = std::string("  ") + option.name;
        if (option.takes != Takes::kNothing) {
            line += std::string(" ") + option.valueName;
        }
        line.resize(std::max(kHelpColumn, line.size() + 2), ' ');
        options += line + option.help + "\n";
    }
    // Starts with kUsageLine, the same line that heads an error report.
    return std::string(kUsageLine) + R"(

Plays the Veldrin show. Without --resolution a setup dialog asks for the screen size.

Classic switches:
  /1 /2 /3 /4             start at part 2, 3, 4 or 5 (the highest given wins)
  /qvimbek                show the hidden screen first

Options:
)" + options +
           R"(
After "--" every argument is a classic switch, never an option.

Keys while the show plays in a window or full screen:
)" + keyLines +
           std::string(kKeysNote) + R"(

Settings: $XDG_CONFIG_HOME/veldrin/veldrin.conf (default ~/.config/veldrin/veldrin.conf)
remembers the dialog's last choice, the volume and the keys; the command line wins over it.
Exit codes: 0 at the end or on Escape, 255 on an error, 2 for a wrong command line.
)";
}

}  // namespace veldrin
