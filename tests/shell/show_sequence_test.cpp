// The show's start-up order and part sequence, driven with recording test parts on a headless display.
#include "shell/show_sequence.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/headless_display.h"
#include "platform/tick_source.h"
#include "shell/fatal.h"
#include "shell/run_limit.h"
#include "shell/show_exit.h"

namespace veldrin {
namespace {

// Every read gets 0 bytes; the parts in these tests never read from the archive.
class EmptyStream : public DataStream {
  public:
    void open(const std::string&) override {}
    std::int32_t read(void*, std::int32_t) override { return 0; }
    void skip(std::int32_t) override {}
    std::int64_t bytesLeft() const override { return 0; }
};

// A headless display that keeps the message boxes it was asked to show.
class MessageBoxDisplay : public platform::HeadlessDisplay {
  public:
    // Caption and text are joined with ": ", so a fatal error appears as "ERROR: ...".
    void showMessageBox(const std::string& caption, const std::string& text) override {
        messageBoxes.push_back(caption + ": " + text);
    }
    std::vector<std::string> messageBoxes;
};

class ShowSequenceTest : public ::testing::Test {
  protected:
    // The virtual clock uses the same arguments as the controls test: 50 and 1000. Every service
    // only appends to calls, so each test can check the order in which the show used them.
    ShowSequenceTest() : ticks(50, 1000) {
        settings.headless = true;
        settings.useSetupDialog = false;
        services.openArchive = [this](const std::string& path) {
            calls.push_back("archive " + path);
            return std::make_unique<EmptyStream>();
        };
        services.startMusic = [this](const std::string&) { calls.push_back("music"); };
        services.playSong = [this](const std::string& song, int order) {
            calls.push_back("song " + song + " " + std::to_string(order));
        };
        // Part 3 has an empty song, which shows up as no "song" call. Part 4 starts fx.xm at order
        // 32. Part 3 is the only part with no after-step frame, and part 5's after-step also ends
        // the show.
        const char* songs[] = {"fx.xm", "looping.xm", "", "fx.xm", "brolt.xm"};
        const int orders[] = {0, 0, 0, 32, 0};
        const AfterRunner afters[] = {AfterRunner::kPollFrame, AfterRunner::kPollFrame, AfterRunner::kNothing,
                                      AfterRunner::kPollFrame, AfterRunner::kPollFrameThenEnd};
        for (int i = 0; i < kPartCount; ++i) {
            const int number = i + 1;
            parts[i].name = "part" + std::to_string(number);
            parts[i].song = songs[i];
            parts[i].songOrder = orders[i];
            parts[i].after = afters[i];
            parts[i].loaders = {[this, number](ShowContext& context) {
                calls.push_back("load " + std::to_string(number));
                // Every part starts on a fresh clock.
                EXPECT_EQ(context.clock.elapsedMs(), 0);
                EXPECT_EQ(context.clock.sceneTime(), 0);
                // The clock's start tick is the tick source's current time, so the part clock
                // restarts when its part loads.
                EXPECT_EQ(context.clock.startTick(), ticks.now());
                arenaAlloc(context.arena, 1000);
            }};
            parts[i].runner = [this, number](ShowContext& context) {
                calls.push_back("run " + std::to_string(number));
                // Only this part's 1000 bytes are in use, so the previous part's allocation was
                // freed.
                EXPECT_EQ(context.arena.fill - context.arena.base,
                          1000);  // the arena was emptied after the last part
                for (int frame = 0; frame < 3; ++frame) {
                    context.clock.setSceneTime(context.clock.elapsedMs());
                    context.clock.pollFrame();
                }
            };
        }
    }

    // A fresh ShowRun is built on each call, so one test can change settings or parts and run
    // again.
    int run() {
        ShowRun show(settings, parts, services, display, ticks);
        const int code = show.run();
        framesShown = display.framesPresented();
        return code;
    }

    ShowSettings settings;
    PartTable parts;
    ShowServices services;
    MessageBoxDisplay display;
    platform::VirtualTickSource ticks;
    std::vector<std::string> calls;
    long framesShown = 0;
};

// The archive is opened and the music started once. After that, each part is loaded, then its song
// started, then its runner run.
TEST_F(ShowSequenceTest, AllFivePartsRunInOrderWithTheirSongs) {
    settings.dataFile = "show.dat";
    EXPECT_EQ(run(), 0);
    const std::vector<std::string> expected = {"archive show.dat",
                                               "music",
                                               "load 1",
                                               "song fx.xm 0",
                                               "run 1",
                                               "load 2",
                                               "song looping.xm 0",
                                               "run 2",
                                               "load 3",
                                               "run 3",
                                               "load 4",
                                               "song fx.xm 32",
                                               "run 4",
                                               "load 5",
                                               "song brolt.xm 0",
                                               "run 5"};
    EXPECT_EQ(calls, expected);
    // Three frames per runner, one after-step frame for every part but the still picture.
    EXPECT_EQ(framesShown, 5 * 3 + 4);
}

// dataFile is left unset here, so the archive is opened with an empty path. Parts 1 and 2 are
// never loaded and their songs never played.
TEST_F(ShowSequenceTest, StartPartSkipsTheEarlierPartsAndTheirSongs) {
    settings.startPart = 3;
    EXPECT_EQ(run(), 0);
    const std::vector<std::string> expected = {"archive ",        "music",         "load 3", "run 3",
                                               "load 4",          "song fx.xm 32", "run 4",  "load 5",
                                               "song brolt.xm 0", "run 5"};
    EXPECT_EQ(calls, expected);
}

// The archive still opens, but neither "music" nor any "song" call appears.
TEST_F(ShowSequenceTest, WithoutMusicNoSongIsStartedOrPlayed) {
    settings.musicRequested = false;
    settings.startPart = 4;
    EXPECT_EQ(run(), 0);
    const std::vector<std::string> expected = {"archive ", "load 4", "run 4", "load 5", "run 5"};
    EXPECT_EQ(calls, expected);
}

// A quit request does not stop the runner by itself. The next pollFrame ends the show, returning
// code 0 from run.
TEST_F(ShowSequenceTest, QuitDuringAPartEndsWithExitCodeZeroAtTheNextFrame) {
    parts[1].runner = [this](ShowContext& context) {
        calls.push_back("run 2");
        context.clock.pollFrame();
        display.requestQuit();
        calls.push_back("quit asked");
        context.clock.pollFrame();
        calls.push_back("not reached");
    };
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(calls.back(), "quit asked");
}

TEST_F(ShowSequenceTest, FatalErrorsAndTheDialogsDieEndWith255) {
    // fatal() formats its message printf-style; lastFatalMessage returns the formatted text.
    parts[0].loaders = {[](ShowContext&) { fatal("File %s not found", "scene.bin"); }};
    EXPECT_EQ(run(), 255);
    EXPECT_EQ(lastFatalMessage(), "File scene.bin not found");

    calls.clear();
    settings.useSetupDialog = true;
    // Turning the dialog down ends with 255 before the archive or display is used.
    services.runSetupDialog = [this](VideoChoice&) {
        calls.push_back("dialog");
        return false;
    };
    EXPECT_EQ(run(), 255);
    EXPECT_EQ(calls, std::vector<std::string>{"dialog"});  // nothing opened, nothing shown
    EXPECT_EQ(framesShown, 0);
}

// Checks that the run's reporter shows fatal messages in a message box only until the run is
// destroyed.
TEST_F(ShowSequenceTest, TheMessageBoxReportsFatalErrorsOnlyWhileItsRunLasts) {
    const std::vector<PartStep> workingLoaders = parts[0].loaders;
    parts[0].loaders = {[](ShowContext&) { fatal("File %s not found", "scene.bin"); }};
    // On the heap, so that a reporter left behind by the run is a use-after-free the address
    // sanitizer sees, not a read of stack memory that happens to be intact.
    auto show = std::make_unique<ShowRun>(settings, parts, services, display, ticks);
    EXPECT_EQ(show->run(), 255);
    EXPECT_EQ(display.messageBoxes, std::vector<std::string>{"ERROR: File scene.bin not found"});
    show.reset();

    // fatal() still throws ShowExit when no run exists.
    EXPECT_THROW(fatal("after the run"), ShowExit);
    EXPECT_EQ(lastFatalMessage(), "after the run");
    EXPECT_EQ(display.messageBoxes.size(), 1u);  // nothing called into the gone run

    // A new run starts without the last run's message.
    parts[0].loaders = workingLoaders;
    EXPECT_EQ(run(), 0);
    // A new run starts with an empty fatal message.
    EXPECT_EQ(lastFatalMessage(), "");
}

TEST_F(ShowSequenceTest, TheDialogsChoiceSizesTheFrame) {
    settings.useSetupDialog = true;
    services.runSetupDialog = [](VideoChoice& choice) {
        choice.width = 400;
        choice.height = 300;
        choice.windowed = true;
        return true;
    };
    parts[0].runner = [](ShowContext& context) {
        EXPECT_EQ(context.surface.width, 400);
        EXPECT_EQ(context.surface.height, 300);
        // Throwing ShowExit{0} from a runner ends the show with that code.
        throw ShowExit{0};
    };
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(display.config().width, 400);
    EXPECT_FALSE(display.config().fullscreen);
}

// The missing converter is found before the archive is opened, so no service is called; the
// message names the format.
TEST_F(ShowSequenceTest, AScreenFormatWithoutConverterIsAFatalVideoError) {
    settings.pixelFormat = platform::PixelFormat::kArgb1555;
    EXPECT_EQ(run(), 255);
    EXPECT_NE(lastFatalMessage().find("argb1555"), std::string::npos);
    EXPECT_TRUE(calls.empty());
}

TEST_F(ShowSequenceTest, MissingPiecesStopTheShowWithExitCodeZero) {
    // Without an archive service the show ends with 0 before any part loads.
    services.openArchive = nullptr;
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(calls.empty());

    services.openArchive = [](const std::string&) { return std::make_unique<EmptyStream>(); };
    // Part 3 has no runner. Without skipping, the show stops after part 2 and does not even load
    // part 3.
    parts[2].runner = nullptr;
    settings.startPart = 2;
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(calls.back(), "run 2");

    // The benchmark skips parts that are not built and runs the rest.
    calls.clear();
    settings.skipMissingParts = true;
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(calls.back(), "run 5");
}

// One pollFrame with no drawing shows the value the frame buffer is filled with when it is set up.
TEST_F(ShowSequenceTest, TheFrameShownBeforeDrawingIsTheFillValue) {
    parts[0].runner = [](ShowContext& context) {
        context.clock.pollFrame();
        throw ShowExit{0};
    };
    EXPECT_EQ(run(), 0);
    for (std::uint8_t byte : display.screen()) {
        ASSERT_EQ(byte, 0x0F);
    }
}

// A headless display, a virtual clock and a 640 x 480 frame, ready to present.
struct HeadlessFrame {
    // Opens the display with a default config and sizes the surface to 640 × 480. The members are
    // declared in the order the presenter needs them built.
    HeadlessFrame(std::uint32_t fps, std::uint32_t startTick)
        : ticks(fps, startTick), presenter(display, ticks) {
        std::string error;
        EXPECT_TRUE(display.open(platform::DisplayConfig{}, error));
        EXPECT_TRUE(presenter.selectConverter());
        surface.width = 640;
        surface.height = 480;
        initFrameBuffer(surface);
    }
    platform::HeadlessDisplay display;
    platform::VirtualTickSource ticks;
    FramePresenter presenter;
    FrameSurface surface;
};

TEST(PartClock, HoldFrameShowsTheSameFrameForItsOwnTimeAndAtLeastOnce) {
    // At 10 fps each frame is 100 ms. Starting near the top of the 32-bit counter makes the 8 s
    // hold cross the wrap.
    HeadlessFrame frame(10, 0xFFFFFF00u);  // the tick counter wraps during the hold
    auto& [display, ticks, presenter, surface] = frame;
    PartClock clock(presenter, surface);
    clock.startPart();
    ticks.sleep(5000);  // time already spent in the part does not count
    clock.setSceneTime(77);

    // Afterwards elapsedMs reads 8000, not 13000, so the hold counts from its own start and sets
    // scene time back to 0.
    clock.holdFrame(8000);
    // Each frame reads the clock before it is shown: 0, 100, ..., 8000 ms.
    EXPECT_EQ(display.framesPresented(), 81);
    EXPECT_EQ(clock.elapsedMs(), 8000);
    EXPECT_EQ(clock.sceneTime(), 0);

    // A zero or negative hold still presents one frame.
    clock.holdFrame(0);
    EXPECT_EQ(display.framesPresented(), 82);
    clock.holdFrame(-5);
    EXPECT_EQ(display.framesPresented(), 83);

    // With a quit already asked for, the hold presents one frame and then ends the show with 0.
    display.requestQuit();
    try {
        clock.holdFrame(8000);
        FAIL();
    } catch (const ShowExit& exit) {
        EXPECT_EQ(exit.exitCode, 0);
    }
    EXPECT_EQ(display.framesPresented(), 84);
}

TEST(PartClock, ElapsedTimeSurvivesTheTickCounterWrapping) {
    // At 1000 fps each frame is 1 ms; sleeping 10 ms from 0xFFFFFFFE wraps the counter, yet the
    // elapsed time still comes out as 10.
    HeadlessFrame frame(1000, 0xFFFFFFFEu);
    auto& [display, ticks, presenter, surface] = frame;
    PartClock clock(presenter, surface);
    clock.startPart();
    ticks.sleep(10);
    clock.pollFrame();
    EXPECT_EQ(clock.elapsedMs(), 10);
    clock.pollFrame();  // twice without drawing: time moves on
    EXPECT_EQ(clock.elapsedMs(), 11);
}

TEST(RunLimit, EndsAtTheFirstFramePresentedAfterTheDuration) {
    HeadlessFrame frame(10, 0);
    auto& [display, ticks, presenter, surface] = frame;
    // The limit observes presented frames and ends the show with code 0 at the first frame
    // presented after 250 ms. At 10 fps, frames land at 100, 200 and 300 ms.
    RunLimit limit(ticks, 250);
    presenter.addObserver(&limit);
    int frames = 0;
    try {
        for (;;) {
            presenter.presentFrame(surface);
            ++frames;
        }
    } catch (const ShowExit& exit) {
        EXPECT_EQ(exit.exitCode, 0);
    }
    EXPECT_EQ(frames, 2);  // the third frame brings the clock to 300 ms
}

}  // namespace
}  // namespace veldrin
