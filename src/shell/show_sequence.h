// The show from start-up to its end: set-up steps in their fixed order, then the five parts.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display.h"
#include "shell/fatal.h"
#include "shell/frame_sizes.h"
#include "shell/show_context.h"

namespace veldrin {

// Build-time option bits; bit 0x10 would build the show without music.
inline constexpr std::uint8_t kBuildOptions = 7;
inline constexpr std::uint8_t kBuildOptionNoMusic = 0x10;

inline constexpr int kPartCount = 5;

// What happens after a part's runner returns.
enum class AfterRunner : std::uint8_t {
    kPollFrame,  // one more frame presented (ending the show if quit was asked for)
    kNothing,
    kPollFrameThenEnd,  // one more frame, then the show ends with exit code 0
};

using PartStep = std::function<void(ShowContext&)>;

// One part of the show. A part whose loader or runner is missing has not been built yet.
struct PartEntry {
    std::string name;
    std::vector<PartStep> loaders;  // run in order
    std::string song;               // empty: the previous song keeps playing
    int songOrder = 0;
    PartStep runner;
    AfterRunner after = AfterRunner::kPollFrame;

    bool built() const { return !loaders.empty() && runner != nullptr; }
};

using PartTable = std::array<PartEntry, kPartCount>;

// The setup dialog's outcome.
struct VideoChoice {
    int width = kDefaultFrameSize.width;
    int height = kDefaultFrameSize.height;
    bool windowed = false;
    // The largest size the display has room for, settled when the show's output opens;
    // width and height are then only what the choice falls back on.
    bool native = false;
};

// The pieces of start-up that other subsystems provide; an empty one has not been built yet,
// and the show stops where it would be called.
struct ShowServices {
    // Runs the setup dialog; returns false for "Die" or Escape.
    std::function<bool(VideoChoice& choice)> runSetupDialog;
    // Shows the hidden screen before any data is read; it presents through the clock and
    // sleeps through the tick source.
    std::function<void(FrameSurface& surface, PartClock& clock, platform::TickSource& ticks)> runHiddenScreen;
    // Opens the data file and reads its member directory.
    std::function<std::unique_ptr<DataStream>(const std::string& dataFile)> openArchive;
    // Starts the sound output and reads the music from the start of the data file.
    std::function<void(const std::string& dataFile)> startMusic;
    std::function<void(const std::string& song, int order)> playSong;
};

// What the command line decided.
struct ShowSettings {
    int startPart = 1;
    bool showHidden = false;
    bool musicRequested = true;  // false with --no-music
    bool useSetupDialog = true;  // false when the size was given or no display can show the dialog
    VideoChoice video;           // used when the dialog is not shown
    bool vsync = true;
    platform::PixelFormat pixelFormat = platform::PixelFormat::kArgb8888;
    std::string dataFile;
    bool headless = false;
    bool skipMissingParts = false;  // the benchmark runs every part that exists
    std::int32_t workers = 0;       // threads that draw each frame; 0: one per processor
    platform::ShowKeyNames keys = platform::defaultShowKeyNames();
};

// The window title, also the name the window class had on the original platform.
inline constexpr const char* kShowTitle = "Veldrin";

class ShowRun {
  public:
    ShowRun(const ShowSettings& settings, const PartTable& parts, ShowServices& services,
            platform::Display& display, platform::TickSource& ticks);

    // Runs the show to its end; returns the process exit code. Fatal errors during the run are
    // also shown in the display's message box, and only during the run.
    int run();

    FramePresenter& presenter() { return presenter_; }
    FrameSurface& surface() { return surface_; }
    PartClock& clock() { return clock_; }
    int threadCount() const { return rowWorkers_.count(); }
    // Called when a part starts, with its number (1 to 5).
    std::function<void(int part)> onPartStart;

  private:
    // "native": the largest allowed size the display has room for, 640x480 where there is none.
    void settleNativeSize(VideoChoice& video);
    void startUp();
    void runParts();
    void runPart(int number, ShowContext& context);
    [[noreturn]] void stopAtMissingPiece(const std::string& what);

    const ShowSettings& settings_;
    const PartTable& parts_;
    ShowServices& services_;
    platform::Display& display_;
    FrameSurface surface_;
    FramePresenter presenter_;
    PartClock clock_;
    Arena arena_;
    RowWorkers rowWorkers_;
    std::unique_ptr<DataStream> archive_;
    bool musicEnabled_ = false;
    // The display's message box as the fatal reporter, from the moment the display is open
    // until the run ends (or, at the latest, until this object goes).
    std::optional<FatalReporterScope> messageBoxReporter_;
};

}  // namespace veldrin
