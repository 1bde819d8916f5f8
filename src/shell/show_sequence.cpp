// The show from start-up to its end.
#include "shell/show_sequence.h"

#include <cstdio>

#include "shell/fatal.h"
#include "shell/show_exit.h"

namespace veldrin {

// A worker count of 0 or less means one worker per hardware thread, up to RowWorkers::kMaxWorkers.
ShowRun::ShowRun(const ShowSettings& settings, const PartTable& parts, ShowServices& services,
                 platform::Display& display, platform::TickSource& ticks)
    : settings_(settings),
      parts_(parts),
      services_(services),
      display_(display),
      presenter_(display, ticks),
      clock_(presenter_, surface_),
      rowWorkers_(settings.workers > 0 ? settings.workers : RowWorkers::machineWorkers()) {
    presenter_.setRowWorkers(&rowWorkers_);
}

int ShowRun::run() {
    // Any ShowExit thrown by start-up or a part ends up here as the return value. Other exceptions
    // pass through.
    clearLastFatalMessage();
    int exitCode = 0;
    try {
        startUp();
        runParts();
    } catch (const ShowExit& exit) {
        exitCode = exit.exitCode;
    }
    messageBoxReporter_.reset();
    return exitCode;
}

void ShowRun::settleNativeSize(VideoChoice& video) {
    // The screen is measured for fullscreen or windowed play, as chosen. Without a measurement
    // nativeFrameSize gets nullopt, and a warning names the size it picked.
    const std::optional<platform::ScreenRoom> room = display_.screenRoom(!video.windowed);
    const FrameSize size =
        nativeFrameSize(room ? std::optional<FrameSize>(FrameSize{room->width, room->height}) : std::nullopt);
    video.width = size.width;
    video.height = size.height;
    if (!room) {
        std::fprintf(stderr, "%s: no screen to measure, playing at %s\n", kNativeResolutionName,
                     frameSizeName(size).c_str());
    }
    // Once the size is settled the choice counts as a fixed size from here on.
    video.native = false;
}

void ShowRun::startUp() {
    // The frame record starts empty; the dialog (or the command line) gives it its size.
    surface_ = FrameSurface{};
    VideoChoice video = settings_.video;
    if (settings_.useSetupDialog) {
        if (!services_.runSetupDialog) {
            stopAtMissingPiece("the setup dialog (choose a size with --resolution)");
        }
        // A setup dialog that returns false ends the run with the fatal exit code.
        if (!services_.runSetupDialog(video)) {
            throw ShowExit{kFatalExitCode};
        }
    }
    if (video.native) {
        settleNativeSize(video);
    }
    surface_.width = video.width;
    surface_.height = video.height;

    musicEnabled_ = (kBuildOptions & kBuildOptionNoMusic) == 0 && settings_.musicRequested;

    initFrameBuffer(surface_);
    platform::DisplayConfig config;
    config.width = video.width;
    config.height = video.height;
    config.fullscreen = !video.windowed;
    config.vsync = settings_.vsync;
    config.pixelFormat = settings_.pixelFormat;
    config.title = kShowTitle;
    config.keys = settings_.keys;
    std::string error;
    if (!display_.open(config, error)) {
        fatal("Video set-up failed: %s", error.c_str());
    }
    // Installed only once the display is open, since its boxes are shown through the display.
    messageBoxReporter_.emplace(
        [this](const std::string& message) { display_.showMessageBox("ERROR", message); });
    if (!presenter_.selectConverter()) {
        fatal("Video set-up failed: the screen format %s has no pixel converter",
              std::string(platform::pixelFormatInfo(settings_.pixelFormat).name).c_str());
    }

    if (settings_.showHidden) {
        if (!services_.runHiddenScreen) {
            stopAtMissingPiece("the hidden screen");
        }
        services_.runHiddenScreen(surface_, clock_, presenter_.ticks());
    }

    if (!services_.openArchive) {
        stopAtMissingPiece("the data archive reader");
    }
    archive_ = services_.openArchive(settings_.dataFile);

    if (musicEnabled_) {
        if (!services_.startMusic) {
            stopAtMissingPiece("music playback");
        }
        services_.startMusic(settings_.dataFile);
    }

    // Done last because the size depends on both the music choice and the frame size settled
    // above.
    arenaReserve(arena_, arenaSizeFor(musicEnabled_, surface_.width, surface_.height));
    clock_.startPart();
}

void ShowRun::runParts() {
    ShowContext context{*archive_, surface_, clock_, arena_};
    context.rowWorkers = &rowWorkers_;
    // Parts are numbered from 1 (parts_[number - 1]) and run from startPart through kPartCount.
    // Every part shares one context, so a roundingMode set by one part's loaders carries over to
    // the parts after it.
    for (int number = settings_.startPart; number <= kPartCount; ++number) {
        runPart(number, context);
    }
}

void ShowRun::runPart(int number, ShowContext& context) {
    const PartEntry& part = parts_[number - 1];
    if (!part.built()) {
        // A skipped part neither restarts the clock nor calls onPartStart.
        if (settings_.skipMissingParts) {
            return;
        }
        stopAtMissingPiece("part " + std::to_string(number) + " (" + part.name + ")");
    }
    clock_.startPart();
    if (onPartStart) {
        onPartStart(number);
    }
    for (const PartStep& load : part.loaders) {
        load(context);
    }
    if (musicEnabled_ && !part.song.empty()) {
        services_.playSong(part.song, part.songOrder);
    }
    // Restarted after the loaders and the song start, just before the runner.
    presenter_.restartWorkTimer();
    part.runner(context);
    switch (part.after) {
        case AfterRunner::kPollFrame:
            clock_.pollFrame();
            break;
        case AfterRunner::kPollFrameThenEnd:
            clock_.pollFrame();
            // Ends the show with exit code 0 after one more frame poll, so the arena reset below
            // is not reached.
            throw ShowExit{0};
        case AfterRunner::kNothing:
            break;
    }
    // Clears this part's allocations before the next part loads.
    arenaReset(arena_);
}

void ShowRun::stopAtMissingPiece(const std::string& what) {
    std::fprintf(stderr, "veldrin: %s is not built yet; the show stops here.\n", what.c_str());
    // With a real screen the current frame stays up until the user closes it; a run limit
    // (--duration) still ends it. Headless runs end at once.
    if (!settings_.headless && surface_.buffer != nullptr) {
        // This loop has no exit of its own; only an exception thrown during pollFrame ends it.
        for (;;) {
            clock_.pollFrame();
        }
    }
    throw ShowExit{0};
}

}  // namespace veldrin
