// The show keys on the virtual clock: pause and resume, screenshots, volume and mute.
#include "shell/show_controls.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

#include "platform/headless_display.h"
#include "platform/tick_source.h"
#include "shell/part_clock.h"
#include "shell/presenter.h"
#include "shell/show_exit.h"

namespace veldrin {
namespace {

namespace fs = std::filesystem;
using platform::ShowKey;

// A headless display whose viewer presses keys: each key arrives with a given event pump
// (the presenter pumps once per frame, a paused show once per poll).
class KeyboardDisplay final : public platform::HeadlessDisplay {
  public:
    std::multimap<int, ShowKey> script;  // pump number (from 1) -> key
    int pumps = 0;
    // Counts calls to presentAgain; the pause test expects one for each poll while the show stands
    // still (37 + 1).
    int presentedAgain = 0;
    int quitAtPump = 0;  // the viewer presses Escape at this pump; 0: never

    // The count goes up first, so the first pump is number 1 and a quitAtPump of 0 never matches.
    // The quit request comes before that pump's keys are queued.
    void pumpEvents() override {
        ++pumps;
        if (pumps == quitAtPump) {
            requestQuit();
        }
        // A multimap keeps keys with the same pump in the order they were inserted, so the two
        // screenshot keys at pump 6 both arrive, one after the other.
        for (auto [first, last] = script.equal_range(pumps); first != last; ++first) {
            waiting_.push_back(first->second);
        }
    }
    // Swapping hands over the queue and leaves it empty, so each key is taken exactly once.
    std::vector<ShowKey> takeShowKeys() override {
        std::vector<ShowKey> keys;
        keys.swap(waiting_);
        return keys;
    }
    void presentAgain() override { ++presentedAgain; }

  private:
    // Keys that were pumped but not yet taken by takeShowKeys.
    std::vector<ShowKey> waiting_;
};

// Remembers what the music was told, and whether the clock stood still each time it was.
class RecordingMusic final : public platform::MusicDevice {
  public:
    // Everything except pause and volume succeeds without doing anything; loadSong returns handle
    // 1 for any data.
    bool init(int, int, int) override { return true; }
    void close() override {}
    platform::SongHandle loadSong(const std::uint8_t*, std::size_t) override { return 1; }
    void playSong(platform::SongHandle) override {}
    void setOrder(platform::SongHandle, int) override {}
    bool stopSong(platform::SongHandle) override { return true; }
    bool freeSong(platform::SongHandle) override { return true; }
    void setPaused(bool paused) override { pauses.push_back(paused); }
    void setVolume(int volume) override { volumes.push_back(volume); }

    // One entry per setPaused call, true when pausing and false when resuming; the tests compare
    // the whole sequence.
    std::vector<bool> pauses;
    // Each volume sent to the music, in order, including repeats of the same value.
    std::vector<int> volumes;
};

// An FNV-1a-style hash that folds whole 32-bit pixels rather than bytes. Rows are stepped by
// pitch, so any bytes past the width at the end of a row never count.
std::uint32_t frameHash(const FrameSurface& surface) {
    std::uint32_t hash = 2166136261u;
    for (int y = 0; y < surface.height; ++y) {
        for (int x = 0; x < surface.width; ++x) {
            hash = (hash ^ reinterpret_cast<const std::uint32_t*>(surface.buffer + y * surface.pitch)[x]) *
                   16777619u;
        }
    }
    return hash;
}

// Attached to the presenter as an observer: it keeps a hash of every presented frame and a copy of
// the last frame's bytes for the screenshot test.
class FrameRecorder final : public FrameObserver {
  public:
    void framePresented(const FrameSurface& surface, double) override {
        hashes.push_back(frameHash(surface));
        // Copies pitch × height bytes, the whole buffer including any row padding.
        last.assign(surface.buffer,
                    surface.buffer + static_cast<std::size_t>(surface.pitch) * surface.height);
    }
    std::vector<std::uint32_t> hashes;
    std::vector<std::uint8_t> last;
};

// A small show on the virtual clock: each frame is drawn from the part's time, as the parts do.
struct KeyedShow {
    // ticks wraps virtualTicks, so the show's clock can stand still while the virtual clock runs
    // on. The presenter and clock read ticks, and the controls get the display, ticks and the
    // music. Members are built in declaration order, so music already exists when controls takes
    // its address.
    explicit KeyedShow(std::multimap<int, ShowKey> script, std::string folder = ".")
        : virtualTicks(50, 1000),
          ticks(virtualTicks),
          presenter(display, ticks),
          clock(presenter, surface),
          controls(display, ticks, &music, std::move(folder)) {
        display.script = std::move(script);
        platform::DisplayConfig config;
        config.width = 48;
        config.height = 32;
        std::string error;
        display.open(config, error);
        // A converter is chosen before any frame is presented.
        presenter.selectConverter();
        surface.width = config.width;
        surface.height = config.height;
        // Runs after width and height are set, because the buffer is built from them.
        initFrameBuffer(surface);
        presenter.addObserver(&recorder);
        // Links the presenter to the controls, so keys are acted on as frames are presented.
        presenter.setControls(&controls);
        // Part 2 is what the screenshot names carry ("veldrin-part2-").
        controls.setPart(2);
        // Last step, so the part's clock starts from the time the show is fully built.
        clock.startPart();
    }

    // Each frame's pixels depend only on the part's elapsed time. Two runs therefore show
    // identical frames exactly when their show clocks agree, which the pause test relies on.
    void play(int frames) {
        for (int frame = 0; frame < frames; ++frame) {
            const auto time = static_cast<std::uint32_t>(clock.elapsedMs());
            for (int y = 0; y < surface.height; ++y) {
                for (int x = 0; x < surface.width; ++x) {
                    // Masked to 24 bits so the top byte is zero, matching the RGB pixels read back
                    // from a screenshot.
                    surface.row(y)[x] =
                        (time * 2654435761u + static_cast<std::uint32_t>(x * 131 + y * 7)) & 0xFFFFFF;
                }
            }
            // Presents the frame and pumps events once; scripted keys take effect here.
            clock.pollFrame();
        }
    }

    KeyboardDisplay display;
    platform::VirtualTickSource virtualTicks;
    PausableTickSource ticks;
    FramePresenter presenter;
    FrameSurface surface;
    PartClock clock;
    RecordingMusic music;
    ShowControls controls;
    FrameRecorder recorder;
};

TEST(ShowControls, APausedShowGoesOnWithTheFramesItWouldHaveShown) {
    KeyedShow plain({});
    plain.play(40);

    // P after the 5th frame, P again 37 polls later (370 ms of virtual time standing still);
    // a second pause later on, ended by its own key at once.
    KeyedShow paused(
        {{5, ShowKey::kPause}, {42, ShowKey::kPause}, {60, ShowKey::kPause}, {61, ShowKey::kPause}});
    // The first pause starts at pump 5 and its polls run through pump 42, which is 37 polls. The
    // second pause starts at pump 60 and ends at the next poll, 61.
    paused.play(40);

    EXPECT_EQ(paused.recorder.hashes, plain.recorder.hashes);
    EXPECT_EQ(paused.music.pauses, (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(paused.display.presentedAgain, 37 + 1);
    // The virtual clock itself ran on during the pauses; the show's clock did not.
    EXPECT_EQ(paused.virtualTicks.now() - plain.virtualTicks.now(), 380u);
    EXPECT_EQ(paused.ticks.now(), plain.ticks.now());
}

TEST(ShowControls, EscapeDuringAPauseEndsTheShowThere) {
    // The pause starts at pump 3, after the third frame; pump 8 falls during the pause's polling,
    // so no fourth frame is ever presented.
    KeyedShow show({{3, ShowKey::kPause}});
    show.display.quitAtPump = 8;
    try {
        show.play(10);
        FAIL() << "the show went on";
    } catch (const ShowExit& exit) {
        EXPECT_EQ(exit.exitCode, 0);
    }
    EXPECT_EQ(show.recorder.hashes.size(), 3u);
    // Quitting from a pause still resumes the music and the clock before the show ends.
    EXPECT_EQ(show.music.pauses, (std::vector<bool>{true, false}));
    EXPECT_FALSE(show.ticks.paused());
}

// Reads an 8-bit RGB PNG back as 0x00RRGGBB pixels.
std::vector<std::uint32_t> readRgbPng(const std::string& path, int& width, int& height) {
    // Uses libpng's simplified API: begin the read, ask for RGB, then finish into a buffer. On any
    // failure it returns an empty vector and leaves width and height untouched.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        return {};
    }
    image.format = PNG_FORMAT_RGB;
    // Sized after the format is set to RGB, so the buffer holds 3 bytes per pixel.
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
    // A row stride of 0 asks for tightly packed rows, so the loop below can walk the pixels
    // straight through.
    if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) {
        return {};
    }
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    std::vector<std::uint32_t> pixels;
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
        pixels.push_back(static_cast<std::uint32_t>(rgb[i] << 16 | rgb[i + 1] << 8 | rgb[i + 2]));
    }
    return pixels;
}

TEST(ShowControls, AScreenshotHoldsThePresentedFrame) {
    const fs::path folder = fs::temp_directory_path() / "veldrin-screenshot-test";
    // Clears shots left by earlier runs so that only this run's files are in the folder.
    fs::remove_all(folder);
    fs::create_directories(folder);
    // F12 after the 4th frame; twice after the 6th (the same second: the second shot gets a number).
    KeyedShow show({{4, ShowKey::kScreenshot}, {6, ShowKey::kScreenshot}, {6, ShowKey::kScreenshot}},
                   folder.string());
    show.play(4);
    const std::vector<std::uint8_t> fourth = show.recorder.last;
    show.play(2);
    const std::vector<std::uint8_t> sixth = show.recorder.last;
    show.play(2);

    // Paths in the order the shots were taken.
    const std::vector<std::string>& shots = show.controls.screenshots();
    ASSERT_EQ(shots.size(), 3u);
    const std::vector<const std::vector<std::uint8_t>*> expected = {&fourth, &sixth, &sixth};
    for (std::size_t i = 0; i < shots.size(); ++i) {
        const std::string name = fs::path(shots[i]).filename().string();
        // rfind from position 0 checks that the name starts with the prefix.
        EXPECT_EQ(name.rfind("veldrin-part2-", 0), 0u) << name;
        EXPECT_EQ(fs::path(shots[i]).parent_path(), folder);
        int width = 0;
        int height = 0;
        const std::vector<std::uint32_t> pixels = readRgbPng(shots[i], width, height);
        ASSERT_EQ(width, show.surface.width) << name;
        ASSERT_EQ(height, show.surface.height) << name;
        // The saved frame bytes are read as 32-bit pixels; their top byte is masked, since the PNG
        // holds only RGB.
        const auto* frame = reinterpret_cast<const std::uint32_t*>(expected[i]->data());
        for (std::size_t p = 0; p < pixels.size(); ++p) {
            ASSERT_EQ(pixels[p], frame[p] & 0xFFFFFF) << name << " pixel " << p;
        }
    }
    // Two shots in the same second still get different names.
    EXPECT_NE(shots[1], shots[2]);
    // Makes sure the fourth and sixth frames differ, so a shot of the wrong frame would fail the
    // comparison.
    EXPECT_NE(fourth, sixth);
    fs::remove_all(folder);
}

TEST(ShowControls, VolumeKeysStepClampAndMute) {
    KeyedShow show({{1, ShowKey::kVolumeUp},
                    {2, ShowKey::kVolumeDown},
                    {3, ShowKey::kVolumeDown},
                    {4, ShowKey::kMute},
                    {5, ShowKey::kMute},
                    {6, ShowKey::kMute},
                    {7, ShowKey::kVolumeDown}});
    int changes = 0;
    show.controls.onVolumeChanged = [&changes] { ++changes; };
    show.controls.setVolume(100, false);
    // Drops what the setup call sent, so volumes lists only the effects of the keys.
    show.music.volumes.clear();
    show.play(7);
    // Up stays at full; down twice; mute, unmute, mute; a volume key ends the mute.
    EXPECT_EQ(show.music.volumes, (std::vector<int>{100, 90, 80, 0, 80, 0, 70}));
    // Every key reports a change, even the volume-up that stayed at the top.
    EXPECT_EQ(changes, 7);
    EXPECT_EQ(show.controls.volume(), 70);
    EXPECT_FALSE(show.controls.muted());

    show.controls.setVolume(5, false);
    // Seven pumps have already happened, so this key arrives at the single pump play(1) makes.
    show.display.script.emplace(8, ShowKey::kVolumeDown);
    show.play(1);
    // 5 minus one step of 10 stops at 0 instead of going below it.
    EXPECT_EQ(show.controls.volume(), 0);
}

TEST(ScreenshotFolder, PicturesFolderThenUserDirsThenHere) {
    const fs::path home = fs::temp_directory_path() / "veldrin-screenshot-home";
    fs::remove_all(home);
    fs::create_directories(home / ".config");
    fs::create_directories(home / "Bilder");
    fs::create_directories(home / "Pictures");
    // The pictures entry is chosen over the desktop entry, and $HOME is replaced by the home
    // passed in.
    std::ofstream(home / ".config" / "user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                          "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                                          "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    const std::string pictures = (home / "Pictures").string();
    EXPECT_EQ(screenshotFolder(pictures.c_str(), nullptr, home.c_str()), pictures);
    EXPECT_EQ(screenshotFolder(nullptr, nullptr, home.c_str()), (home / "Bilder").string());
    // A first folder that does not exist falls through to the user-dirs entry.
    EXPECT_EQ(screenshotFolder("/no/such/folder", nullptr, home.c_str()), (home / "Bilder").string());
    fs::remove_all(home / "Bilder");
    // With the user-dirs target gone, the result is "." even though home/Pictures exists; that
    // folder is used only when passed in directly.
    EXPECT_EQ(screenshotFolder(nullptr, nullptr, home.c_str()), ".");
    EXPECT_EQ(screenshotFolder(nullptr, nullptr, nullptr), ".");
    fs::remove_all(home);

    // tm_year counts years from 1900 and tm_mon counts months from 0, which is how the date part
    // of the expected name comes out. Every field is zero-padded to two digits, and the year to
    // four.
    std::tm time{};
    time.tm_year = 124;
    time.tm_mon = 4;
    time.tm_mday = 1;
    time.tm_hour = 21;
    time.tm_min = 30;
    time.tm_sec = 5;
    EXPECT_EQ(screenshotName(3, time), "veldrin-part3-20240501-213005.png");
}

}  // namespace
}  // namespace veldrin
