// Command-line parsing: the classic switches and our options.
#include "shell/command_line.h"

#include <gtest/gtest.h>

namespace veldrin {
namespace {

// Splits text at single spaces and drops empty pieces, so "a  b" gives {"a", "b"}, a leading or
// trailing space adds no argument, and "" gives an empty list, which is how an empty command line
// reaches the parser.
std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start < text.size()) {
        const auto end = text.find(' ', start);
        const auto word = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!word.empty()) {
            words.push_back(word);
        }
        // Stopping here matters: start = npos + 1 would wrap round to 0 and the loop would begin
        // again from the front of the text forever.
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return words;
}

// Every case must parse without error, and the expected part is one more than the highest switch
// /1 to /4. A --start-part value competes with the switches: "/3 --start-part 2" gives 4 and
// "--start-part=5 /1" gives 5, so the larger wins. "/5" and the upper-case word change nothing.
TEST(CommandLine, ClassicSwitches) {
    struct Case {
        const char* arguments;
        int startPart;
        bool hidden;
    };
    const Case cases[] = {
        {"", 1, false},
        {"/1", 2, false},
        {"/4", 5, false},
        {"/2 /1", 3, false},  // the highest switch wins, whatever the order
        {"/1 /3", 4, false},
        {"x/3y", 4, false},  // a switch inside a longer word still counts
        {"/qvimbek /2", 3, true},
        {"/QVIMBEK", 1, false},  // case-sensitive
        {"/5", 1, false},
        {"/qvimbek", 1, true},
        {"--start-part 3", 3, false},
        {"--start-part=5 /1", 5, false},
        {"/3 --start-part 2", 4, false},
        {"--data /tmp/1/x.dat", 1, false},  // option values are not searched for switches
        {"-- /2", 3, false},
        {"/1 -- --start-part 4", 2, false},  // after "--" nothing is an option, only switch text
    };
    // Each expectation streams the argument text, so a failing case names its own command line.
    for (const Case& c : cases) {
        const CommandLine line = parseCommandLine(split(c.arguments));
        EXPECT_EQ(line.error, "") << c.arguments;
        EXPECT_EQ(line.settings.startPart, c.startPart) << c.arguments;
        EXPECT_EQ(line.settings.showHidden, c.hidden) << c.arguments;
    }
}

// With no arguments the setup dialog is shown, nothing runs headless, and framesPerSecond stays 0.
// The checks below show which options turn the dialog off and which settings they imply.
TEST(CommandLine, OptionsAndTheirDefaults) {
    CommandLine line = parseCommandLine({});
    EXPECT_TRUE(line.settings.useSetupDialog);
    EXPECT_FALSE(line.settings.headless);
    EXPECT_EQ(line.framesPerSecond, 0u);

    // A size alone skips the dialog and opens a window of that size.
    line = parseCommandLine(split("--resolution 800x600"));
    EXPECT_FALSE(line.settings.useSetupDialog);
    EXPECT_TRUE(line.settings.video.windowed);
    EXPECT_EQ(line.settings.video.width, 800);
    EXPECT_EQ(line.settings.video.height, 600);

    line = parseCommandLine(split("--resolution 2880x2160"));
    EXPECT_EQ(line.error, "");
    EXPECT_EQ(line.settings.video.width, 2880);
    EXPECT_FALSE(line.settings.video.native);
    line = parseCommandLine(split("--resolution native --fullscreen"));
    EXPECT_EQ(line.error, "");
    EXPECT_TRUE(line.settings.video.native);
    EXPECT_FALSE(line.settings.useSetupDialog);
    // 1920x1080 is not 4:3, so the error offers the size keeping its height (1080 * 4 / 3 = 1440
    // wide) and the one keeping its width (1920 * 3 / 4 = 1440 high).
    line = parseCommandLine(split("--resolution 1920x1080"));
    EXPECT_NE(line.error.find("nearest: 1440x1080 or 1920x1440"), std::string::npos) << line.error;

    line = parseCommandLine(split("--resolution=320x240 --fullscreen --no-vsync --pixel-format rgb565"));
    EXPECT_FALSE(line.settings.video.windowed);
    EXPECT_FALSE(line.settings.vsync);
    EXPECT_EQ(line.settings.pixelFormat, platform::PixelFormat::kRgb565);

    // Headless takes the defaults the dialog would have offered: 640 wide, and 60 frames per
    // second when --fps is not given.
    line = parseCommandLine(split("--headless --duration 100 --no-music --data a.dat"));
    EXPECT_TRUE(line.settings.headless);
    EXPECT_FALSE(line.settings.useSetupDialog);  // headless runs use the dialog's defaults
    EXPECT_EQ(line.settings.video.width, 640);
    EXPECT_EQ(line.framesPerSecond, 60u);
    EXPECT_EQ(line.durationMs, 100u);
    EXPECT_FALSE(line.settings.musicRequested);
    EXPECT_EQ(line.settings.dataFile, "a.dat");

    // Help is found after a classic switch too, but after "--" neither "-h" nor an unknown option
    // is read as an option, and neither is an error.
    EXPECT_TRUE(parseCommandLine(split("-h")).help);
    EXPECT_TRUE(parseCommandLine(split("/2 --help")).help);
    EXPECT_FALSE(parseCommandLine(split("-- -h")).help);
    EXPECT_EQ(parseCommandLine(split("-- --bogus")).error, "");

    // Capturing frames implies a headless run, and --fps sets the capture rate.
    line = parseCommandLine(split("--capture out --fps 10"));
    EXPECT_TRUE(line.settings.headless);
    EXPECT_EQ(line.captureDirectory, "out");
    EXPECT_EQ(line.framesPerSecond, 10u);

    // A benchmark run is headless, tolerates missing parts, and leaves workers at 0 unless
    // --threads gives a count.
    line = parseCommandLine(split("--bench-json out.json --fps 25"));
    EXPECT_TRUE(line.bench);
    EXPECT_TRUE(line.settings.headless);
    EXPECT_TRUE(line.settings.skipMissingParts);
    EXPECT_EQ(line.framesPerSecond, 25u);
    EXPECT_EQ(line.benchJson, "out.json");
    EXPECT_EQ(line.settings.workers, 0) << "one per processor unless asked";

    // The thread counts accepted here are 1 and 4; 0 and 5 are refused in
    // WrongCommandLinesAreUsageErrors.
    EXPECT_EQ(parseCommandLine(split("--bench --threads 1")).settings.workers, 1);
    EXPECT_EQ(parseCommandLine(split("--threads 4")).settings.workers, 4);
}

// noConfig and windowModeGiven report only what was typed. The last case sets windowed while
// windowModeGiven stays false, because only --windowed or --fullscreen sets that flag.
TEST(CommandLine, WhatWinsOverTheSettingsFile) {
    // The window box of the dialog follows --windowed or --fullscreen only when one was given.
    struct Case {
        const char* arguments;
        bool noConfig;
        bool windowModeGiven;
        bool windowed;
    };
    const Case cases[] = {
        {"", false, false, false},
        {"--no-config", true, false, false},
        {"--windowed", false, true, true},
        {"--fullscreen --no-config", true, true, false},
        {"--resolution 400x300", false, false, true},  // a size alone opens a window
    };
    for (const Case& c : cases) {
        const CommandLine line = parseCommandLine(split(c.arguments));
        EXPECT_EQ(line.error, "") << c.arguments;
        EXPECT_EQ(line.noConfig, c.noConfig) << c.arguments;
        EXPECT_EQ(line.windowModeGiven, c.windowModeGiven) << c.arguments;
        EXPECT_EQ(line.settings.video.windowed, c.windowed) << c.arguments;
    }
}

// Both texts must name the same keys and the settings file. The manual page is searched for roff's
// escaped hyphens, \-\-no\-config, while the plain help holds the bare --no-config.
TEST(CommandLine, HelpAndManualPageListTheKeysAndTheSettingsFile) {
    const std::string help = usageText();
    const std::string page = manualPage("1");
    for (const char* word : {"Escape", "Alt+Enter", "F12", "veldrin.conf"}) {
        EXPECT_NE(help.find(word), std::string::npos) << word;
        EXPECT_NE(page.find(word), std::string::npos) << word;
    }
    EXPECT_NE(help.find("--no-config"), std::string::npos);
    EXPECT_NE(page.find("\\-\\-no\\-config"), std::string::npos);
}

// -v sets version without any error.
TEST(CommandLine, ShortHelpAndVersion) {
    EXPECT_TRUE(parseCommandLine(split("-h")).help);
    EXPECT_TRUE(parseCommandLine(split("-v")).version);
    EXPECT_EQ(parseCommandLine(split("-v")).error, "");
    // After "--" a dash is classic switch text like any other word.
    EXPECT_EQ(parseCommandLine(split("--headless -- -x")).error, "");
}

// Each line must give a non-empty error. The size cases fail for different reasons: 1004x753 is
// 4:3 but its width is not a step of eight, 2888x2166 is past the largest size, and "640" has no
// height. The rest are out-of-range or malformed values, an option given a value it does not take,
// two capture options together, and unknown short options.
TEST(CommandLine, WrongCommandLinesAreUsageErrors) {
    for (const char* arguments : {"--bogus",
                                  "--resolution 1920x1080",
                                  "--resolution 1004x753",
                                  "--resolution 2888x2166",
                                  "--resolution 640",
                                  "--start-part 0",
                                  "--start-part 6",
                                  "--fps 0",
                                  "--fps ten",
                                  "--duration",
                                  "--pixel-format yuv",
                                  "--headless=yes",
                                  "--duration -5",
                                  "--capture a --capture-video b.mp4",
                                  "--capture",
                                  "--no-config=yes",
                                  "--threads 0",
                                  "--threads 5",
                                  "-x --headless",
                                  "-",
                                  "--headless -fullscreen"}) {
        EXPECT_NE(parseCommandLine(split(arguments)).error, "") << arguments;
    }
}

}  // namespace
}  // namespace veldrin
