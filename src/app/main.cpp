// veldrin: plays the show in a window, full screen or headless; also capture and the timedemo.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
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
#include "shell/pausable_ticks.h"
#include "shell/run_limit.h"
#include "shell/settings_file.h"
#include "shell/show_controls.h"
#include "shell/show_exit.h"
#include "shell/show_sequence.h"

namespace {

// Command-line errors exit with 2; other failures use kFatalExitCode.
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
    // A positive rate selects the virtual clock at that rate, whether or not the run is headless.
    if (commandLine.framesPerSecond > 0) {
        platform.ticks = std::make_unique<VirtualTickSource>(commandLine.framesPerSecond);
    } else {
        platform.ticks = std::make_unique<RealTickSource>();
    }
    // Window runs get SDL for both display and music and return here, so the capture options play
    // no part.
    if (!commandLine.settings.headless) {
        platform.display = std::make_unique<SdlDisplay>();
        platform.music = std::make_unique<SdlMusicDevice>();
        return platform;
    }
    auto music = std::make_unique<FrameLockedMusicDevice>();
    if (!commandLine.captureDirectory.empty() || !commandLine.captureVideo.empty()) {
        // The capture display is given a raw pointer to the music device. That pointer stays valid
        // after the unique_ptr moves into `platform`, because moving a unique_ptr does not move
        // the object it owns.
        auto capture = std::make_unique<CaptureDisplay>(
            CaptureConfig{commandLine.captureDirectory, commandLine.captureVideo, commandLine.framesPerSecond,
                          music.get()});
        // The raw pointer is kept so main can call finish() after the run; `display` owns the
        // object.
        platform.capture = capture.get();
        platform.display = std::move(capture);
    } else {
        platform.display = std::make_unique<HeadlessDisplay>();
    }
    platform.music = std::move(music);
    return platform;
}

// The settings file of a run with a viewer: read at start, written when a remembered choice
// changes. Runs without a viewer, and --no-config, neither read nor write it, so they stay the
// same on every machine.
class SettingsStore {
  public:
    // An empty path makes both load and save do nothing.
    explicit SettingsStore(std::string path) : path_(std::move(path)) {}

    void load() {
        if (path_.empty()) {
            return;
        }
        // A warning from loading is printed and the run goes on.
        const std::string warning = veldrin::loadSettings(path_, settings_, veldrin::platform::keyNameKnown);
        if (!warning.empty()) {
            std::fprintf(stderr, "veldrin: warning: %s\n", warning.c_str());
        }
    }
    void save() {
        std::string error;
        // A save failure only warns.
        if (!path_.empty() && !veldrin::saveSettings(path_, settings_, error)) {
            std::fprintf(stderr, "veldrin: warning: cannot save the settings in %s: %s\n", path_.c_str(),
                         error.c_str());
        }
    }
    veldrin::RememberedSettings& settings() { return settings_; }

  private:
    std::string path_;
    veldrin::RememberedSettings settings_;
};

// Which display the show looked for, as the viewer would name it.
std::string displayNamed() {
    // DISPLAY is checked before WAYLAND_DISPLAY, and an empty variable counts as unset.
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (x11 != nullptr && *x11 != '\0') {
        return std::string("DISPLAY=") + x11 + " cannot be reached";
    }
    if (wayland != nullptr && *wayland != '\0') {
        return std::string("WAYLAND_DISPLAY=") + wayland + " cannot be reached";
    }
    return "neither DISPLAY nor WAYLAND_DISPLAY is set";
}

}  // namespace

int main(int argc, char** argv) {
    using namespace veldrin;
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    CommandLine commandLine = parseCommandLine(arguments);
    // A parse error prints the message, the usage line and a hint, then exits with 2.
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
    // A show nobody can see would play on for ever in an invisible window.
    if (!settings.headless && !platform::displayAvailable()) {
        std::fprintf(stderr,
                     "ERROR: no display to show the show on (%s); use --headless or --capture to run without "
                     "one\n",
                     displayNamed().c_str());
        return kFatalExitCode;
    }

    const bool viewer = !settings.headless;
    // Only viewer runs without --no-config get a settings path. Every other run gets an empty
    // store, so `remembered` keeps its defaults.
    SettingsStore store(viewer && !commandLine.noConfig
                            ? settingsFilePath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"))
                            : std::string());
    store.load();
    RememberedSettings& remembered = store.settings();
    // With the setup dialog, the video settings come from the remembered ones, except that
    // `windowed` follows the command line when a window mode was given.
    if (settings.useSetupDialog) {
        // The dialog starts on the last choice; --windowed or --fullscreen still tick or clear its box.
        const bool windowed =
            commandLine.windowModeGiven ? settings.video.windowed : remembered.video.windowed;
        settings.video = remembered.video;
        settings.video.windowed = windowed;
    }
    // Keys always come from the store, which in runs without a viewer means the defaults.
    settings.keys = remembered.keys;
    // The search runs only when no data file was named. The built-in path is the last resort.
    if (settings.dataFile.empty()) {
        const std::vector<std::string> folders = dataFileFolders(processDataFileEnvironment());
        settings.dataFile = findDataFile(folders, VELDRIN_DEFAULT_DATA_FILE);
        if (settings.dataFile.empty()) {
            // Before any window opens: the message lists every place a user could put the file.
            std::string places;
            for (const std::string& folder : folders) {
                places += "\n  " + (std::filesystem::path(folder) / kDataFileName).string();
            }
            // The message lists every folder searched, then the built-in path.
            std::fprintf(stderr, "ERROR: Error reading datafile: no %s (any case) in any of:%s\n  %s\n",
                         kDataFileName, places.c_str(), VELDRIN_DEFAULT_DATA_FILE);
            return kFatalExitCode;
        }
    }

    Platform platform = makePlatform(commandLine);
    // `platform` is declared before ticks, music and show, so it is destroyed after everything
    // that refers to it.
    PausableTickSource ticks(*platform.ticks);
    MusicPlayback music(*platform.music);
    const PartTable parts = buildPartTable();
    ShowServices services = buildShowServices(settings.headless);
    // The callbacks hold `music` by reference, and `music` outlives `show`.
    services.startMusic = [&music](const std::string& dataFile) { music.startMusic(dataFile); };
    services.playSong = [&music](const std::string& song, int order) { music.playSong(song, order); };
    // The dialog is wrapped only when one exists. A confirmed choice is stored and saved at once;
    // a cancelled dialog saves nothing.
    if (services.runSetupDialog) {
        services.runSetupDialog = [&store, dialog = services.runSetupDialog](VideoChoice& choice) {
            if (!dialog(choice)) {
                return false;
            }
            store.settings().video = choice;
            store.save();
            return true;
        };
    }
    ShowRun show(settings, parts, services, *platform.display, ticks);

    // The show keys exist only where someone watches; headless runs stay the same every time.
    std::unique_ptr<ShowControls> controls;
    if (viewer) {
        controls = std::make_unique<ShowControls>(
            *platform.display, ticks, platform.music.get(),
            screenshotFolder(std::getenv("XDG_PICTURES_DIR"), std::getenv("XDG_CONFIG_HOME"),
                             std::getenv("HOME")));
        controls->setVolume(remembered.volume, remembered.muted);
        // The lambda captures the unique_ptr by reference and reads through it when called, after
        // it has been set.
        controls->onVolumeChanged = [&store, &controls] {
            store.settings().volume = controls->volume();
            store.settings().muted = controls->muted();
            store.save();
        };
        show.presenter().setControls(controls.get());
    }

    FrameLog frameLog;
    if (!commandLine.frameLog.empty()) {
        // A log that cannot be opened ends the run before the show starts.
        if (!frameLog.open(commandLine.frameLog)) {
            std::fprintf(stderr, "veldrin: cannot write %s\n", commandLine.frameLog.c_str());
            return kFatalExitCode;
        }
        show.presenter().addObserver(&frameLog);
    }
    BenchRecorder bench;
    show.onPartStart = [&](int part) {
        if (commandLine.bench) {
            // Part numbers start at 1, so part n is parts[n - 1].
            bench.partStarted(part, parts[part - 1].name);
        }
        if (controls) {
            controls->setPart(part);
        }
    };
    if (commandLine.bench) {
        show.presenter().addObserver(&bench);
    }

    // Last, so that the frame that ends the run is still logged and timed.
    std::unique_ptr<RunLimit> limit;
    if (commandLine.durationMs) {
        limit = std::make_unique<RunLimit>(ticks, *commandLine.durationMs);
        show.presenter().addObserver(limit.get());
    }

    int exitCode = show.run();

    // A failed capture finish replaces whatever code the show returned.
    if (platform.capture != nullptr && !platform.capture->finish()) {
        exitCode = kFatalExitCode;
    }
    if (commandLine.bench) {
        // The copy floor is measured after the run, at the surface's final size.
        bench.setFloorMs(measureFrameCopyFloorMs(show.surface().width, show.surface().height));
        bench.setThreads(show.threadCount());
        bench.printTable(stdout, show.surface().width, show.surface().height);
        if (!commandLine.benchJson.empty() &&
            !bench.writeJson(commandLine.benchJson, show.surface().width, show.surface().height)) {
            std::fprintf(stderr, "veldrin: cannot write %s\n", commandLine.benchJson.c_str());
            // A JSON write failure turns a successful run into a fatal exit, but keeps the show's
            // own code if the show had already failed.
            return exitCode == 0 ? kFatalExitCode : exitCode;
        }
    }
    return exitCode;
}
