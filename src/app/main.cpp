// veldrin: plays the show in a window, full screen or headless; also capture and the timedemo.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/data_file.h"
#include "app/frame_log.h"
#include "app/part_table.h"
#include "music/music_playback.h"
#include "platform/capture_display.h"
#include "platform/headless_display.h"
#include "platform/module_player.h"
#include "platform/sdl_display.h"
#include "platform/sdl_music_device.h"
#include "platform/tick_source.h"
#include "shell/bench_report.h"
#include "shell/command_line.h"
#include "shell/run_limit.h"
#include "shell/show_exit.h"
#include "shell/show_sequence.h"

namespace {

constexpr int kUsageExitCode = 2;

// The display, clock and music device of one run: a window and the sound card, or headless
// on the virtual clock (recording, when capturing).
struct Platform {
    std::unique_ptr<veldrin::platform::Display> display;
    std::unique_ptr<veldrin::platform::TickSource> ticks;
    std::unique_ptr<veldrin::platform::MusicDevice> music;
    veldrin::platform::CaptureDisplay* capture = nullptr;
};

Platform makePlatform(const veldrin::CommandLine& commandLine) {
    using namespace veldrin::platform;
    Platform platform;
    if (commandLine.framesPerSecond > 0) {
        platform.ticks = std::make_unique<VirtualTickSource>(commandLine.framesPerSecond);
    } else {
        platform.ticks = std::make_unique<RealTickSource>();
    }
    if (!commandLine.settings.headless) {
        platform.display = std::make_unique<SdlDisplay>();
        platform.music = std::make_unique<SdlMusicDevice>();
        return platform;
    }
    auto music = std::make_unique<FrameLockedMusicDevice>();
    if (!commandLine.captureDirectory.empty() || !commandLine.captureVideo.empty()) {
        auto capture = std::make_unique<CaptureDisplay>(
            CaptureConfig{commandLine.captureDirectory, commandLine.captureVideo, commandLine.framesPerSecond,
                          music.get()});
        platform.capture = capture.get();
        platform.display = std::move(capture);
    } else {
        platform.display = std::make_unique<HeadlessDisplay>();
    }
    platform.music = std::move(music);
    return platform;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace veldrin;
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    CommandLine commandLine = parseCommandLine(arguments);
    if (!commandLine.error.empty()) {
        std::fprintf(stderr, "veldrin: %s\n%s\nTry 'veldrin --help'.\n", commandLine.error.c_str(),
                     kUsageLine);
        return kUsageExitCode;
    }
    if (commandLine.help) {
        std::printf("%s", usageText().c_str());
        return 0;
    }
    if (commandLine.version) {
        std::printf("veldrin %s\n", VELDRIN_VERSION);
        return 0;
    }

    ShowSettings& settings = commandLine.settings;
    // Without a display to show it on, the dialog is skipped and its defaults are used.
    if (settings.useSetupDialog && !platform::displayAvailable()) {
        settings.useSetupDialog = false;
    }
    if (settings.dataFile.empty()) {
        const std::vector<std::string> folders = dataFileFolders(processDataFileEnvironment());
        settings.dataFile = findDataFile(folders, VELDRIN_DEFAULT_DATA_FILE);
        if (settings.dataFile.empty()) {
            // Before any window opens: the message lists every place a user could put the file.
            std::string places;
            for (const std::string& folder : folders) {
                places += "\n  " + (std::filesystem::path(folder) / kDataFileName).string();
            }
            std::fprintf(stderr, "ERROR: Error reading datafile: no %s (any case) in any of:%s\n  %s\n",
                         kDataFileName, places.c_str(), VELDRIN_DEFAULT_DATA_FILE);
            return kFatalExitCode;
        }
    }

    Platform platform = makePlatform(commandLine);
    MusicPlayback music(*platform.music);
    const PartTable parts = buildPartTable();
    ShowServices services = buildShowServices(settings.headless);
    services.startMusic = [&music](const std::string& dataFile) { music.startMusic(dataFile); };
    services.playSong = [&music](const std::string& song, int order) { music.playSong(song, order); };
    ShowRun show(settings, parts, services, *platform.display, *platform.ticks);

    FrameLog frameLog;
    if (!commandLine.frameLog.empty()) {
        if (!frameLog.open(commandLine.frameLog)) {
            std::fprintf(stderr, "veldrin: cannot write %s\n", commandLine.frameLog.c_str());
            return kFatalExitCode;
        }
        show.presenter().addObserver(&frameLog);
    }
    BenchRecorder bench;
    if (commandLine.bench) {
        show.presenter().addObserver(&bench);
        show.onPartStart = [&](int part) { bench.partStarted(part, parts[part - 1].name); };
    }

    // Last, so that the frame that ends the run is still logged and timed.
    std::unique_ptr<RunLimit> limit;
    if (commandLine.durationMs) {
        limit = std::make_unique<RunLimit>(*platform.ticks, *commandLine.durationMs);
        show.presenter().addObserver(limit.get());
    }

    int exitCode = show.run();

    if (platform.capture != nullptr && !platform.capture->finish()) {
        exitCode = kFatalExitCode;
    }
    if (commandLine.bench) {
        bench.setFloorMs(measureFrameCopyFloorMs(show.surface().width, show.surface().height));
        bench.printTable(stdout, show.surface().width, show.surface().height);
        if (!commandLine.benchJson.empty() &&
            !bench.writeJson(commandLine.benchJson, show.surface().width, show.surface().height)) {
            std::fprintf(stderr, "veldrin: cannot write %s\n", commandLine.benchJson.c_str());
            return exitCode == 0 ? kFatalExitCode : exitCode;
        }
    }
    return exitCode;
}
