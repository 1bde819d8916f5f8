// Song table and playback through a recording music device.
#include "music/music_playback.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "music/song_table.h"
#include "shell/fatal.h"
#include "shell/show_exit.h"

namespace veldrin {
namespace {

// Records every call, and hands out songs by where they start in the music image.
class RecordingDevice : public platform::MusicDevice {
  public:
    bool init(int rate, int channels, int flags) override {
        calls.push_back("init " + std::to_string(rate) + " " + std::to_string(channels) + " " +
                        std::to_string(flags));
        return initWorks;
    }
    void close() override { calls.push_back("close"); }
    platform::SongHandle loadSong(const std::uint8_t* data, std::size_t length) override {
        // Logs where the song starts as an offset from image, so image must point at music.image()
        // before any song loads; with image still null only init is logged, which needs no offset.
        calls.push_back("load +" + std::to_string(data - image) + " " + std::to_string(length));
        // Handles count up from 1, so the nth successful load returns n; a refused load returns 0
        // and does not use up a number.
        return loadWorks ? ++handles : 0;
    }
    void playSong(platform::SongHandle song) override { calls.push_back("play " + std::to_string(song)); }
    void setOrder(platform::SongHandle song, int order) override {
        calls.push_back("order " + std::to_string(song) + " " + std::to_string(order));
    }
    bool stopSong(platform::SongHandle song) override {
        calls.push_back("stop " + std::to_string(song));
        return stopWorks;
    }
    bool freeSong(platform::SongHandle song) override {
        calls.push_back("free " + std::to_string(song));
        return freeWorks;
    }
    // Fixed text that the silent-output warning quotes, as the last test checks.
    std::string failureReason() const override { return "no card"; }

    const std::uint8_t* image = nullptr;
    std::vector<std::string> calls;
    int handles = 0;
    // Each flag is switched off by a test to make that one call fail, then switched back on.
    bool initWorks = true, loadWorks = true, stopWorks = true, freeWorks = true;
};

class MusicPlaybackTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // ctest runs the cases of this program, and its shuffled twin, side by side: one file each.
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // The name carries the process id and the test name, so runs of this program side by side
        // never share a data file.
        dataFile = (std::filesystem::temp_directory_path() /
                    ("veldrin-music-" + std::to_string(::getpid()) + "-" + test->name() + ".dat"))
                       .string();
        // 100 bytes of 0x42, so image()[99] is 0x42 and image()[100] is the zero just past the
        // file's end.
        std::vector<std::uint8_t> bytes(100, 0x42);  // far shorter than the music area
        std::FILE* file = std::fopen(dataFile.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    void TearDown() override { std::filesystem::remove(dataFile); }

    // Clears the log after startMusic, so the tests see only song calls and never the init call.
    void start() {
        music.startMusic(dataFile);
        device.image = music.image();
        device.calls.clear();
    }

    // A fatal path throws ShowExit with exit code 255; if the action returns normally, the test
    // fails instead.
    void expectFatal(const std::function<void()>& action, const std::string& message) {
        try {
            action();
            FAIL() << "expected " << message;
        } catch (const ShowExit& exit) {
            EXPECT_EQ(exit.exitCode, 255);
            EXPECT_EQ(lastFatalMessage(), message);
        }
    }

    std::string dataFile;
    RecordingDevice device;
    // Declared after device, so device is built before music is given a reference to it.
    MusicPlayback music{device};
};

TEST_F(MusicPlaybackTest, SongsComeFromTheirSlotsAndEachStartsOnAFreshOutput) {
    device.image = nullptr;
    music.startMusic(dataFile);
    EXPECT_EQ(device.calls, std::vector<std::string>{"init 44100 32 0"});
    // A short data file is read without complaint; the rest of the image is zeros.
    EXPECT_EQ(music.image()[99], 0x42);
    EXPECT_EQ(music.image()[100], 0);
    EXPECT_EQ(music.image()[kMusicImageSize - 1], 0);

    device.image = music.image();
    device.calls.clear();
    // Each song after the first stops and frees the previous handle, closes, and re-inits before
    // the next load; the third call reloads fx.xm at +0 as handle 3 with order 32.
    music.playSong("fx.xm", 0);
    music.playSong("looping.xm", 0);
    music.playSong("fx.xm", 32);
    music.playSong("brolt.xm", 0);
    // Slots follow each other: looping.xm starts at 626155, where fx.xm ends, and brolt.xm at
    // 626155 + 988736 = 1614891.
    const std::vector<std::string> expected = {
        "load +0 626155",       "play 1", "order 1 0",  "stop 1", "free 1", "close", "init 44100 32 0",
        "load +626155 988736",  "play 2", "order 2 0",  "stop 2", "free 2", "close", "init 44100 32 0",
        "load +0 626155",       "play 3", "order 3 32", "stop 3", "free 3", "close", "init 44100 32 0",
        "load +1614891 453434", "play 4", "order 4 0",
    };
    EXPECT_EQ(device.calls, expected);
}

TEST_F(MusicPlaybackTest, FailuresEndTheShowWithTheirMessages) {
    start();
    // Names are case-sensitive.
    expectFatal([&] { music.playSong("FX.XM", 0); },
                "FMUSIC_LoadSongEx failed: the show has no song named FX.XM");
    // An unknown name fails before any device call is made.
    EXPECT_TRUE(device.calls.empty());

    // A song the library refuses: the library's message first, then which song and where it lies.
    device.loadWorks = false;
    // The range shown is the slot's start through start + length − 1: 626155 + 988736 − 1 =
    // 1614890.
    expectFatal([&] { music.playSong("looping.xm", 0); },
                "FMUSIC_LoadSongEx failed: song looping.xm (bytes 626155 to 1614890 of " + dataFile +
                    ") cannot be read; the data file is damaged");
    device.loadWorks = true;
    // After a refused load, playback carries on normally once loading works again.
    music.playSong("fx.xm", 0);

    device.stopWorks = false;
    // Switching to brolt.xm stops and then frees the current song; a failure at either step ends
    // the show with that step's name.
    expectFatal([&] { music.playSong("brolt.xm", 0); }, "FMUSIC_StopSong failed");
    device.stopWorks = true;
    device.freeWorks = false;
    expectFatal([&] { music.playSong("brolt.xm", 0); }, "FMUSIC_FreeSong failed");

    // A fresh playback object, so the open failure comes from startMusic itself, with the path and
    // the system's reason in the message.
    MusicPlayback other(device);
    expectFatal(
        [&] { other.startMusic("/nonexistent/veldrin.dat"); },
        "Unable to open VELDRIN.dat: cannot read /nonexistent/veldrin.dat: No such file or directory");
}

TEST_F(MusicPlaybackTest, WithoutASoundOutputTheShowRunsSilentButStillLoadsSongs) {
    device.initWorks = false;
    testing::internal::CaptureStderr();
    start();
    music.playSong("fx.xm", 0);
    music.playSong("brolt.xm", 0);
    const std::string warnings = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(music.silent());
    EXPECT_NE(warnings.find("no sound output: no card; the show runs silent"), std::string::npos);
    // Looks for a second "silent" after the first; there must be none, so the warning appears once
    // across start and both songs.
    EXPECT_EQ(warnings.find("silent", warnings.find("silent") + 1), std::string::npos) << "warned twice";
    // Handle 2 shows that both songs were still loaded and ordered with no sound output.
    EXPECT_EQ(device.calls.back(), "order 2 0");
}

}  // namespace
}  // namespace veldrin
