// The settings file: round trip through the file, damaged and unreadable files, where it lives.
#include "shell/settings_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace veldrin {
namespace {

namespace fs = std::filesystem;

// Key names loadSettings accepts in this test; any other name, such as "Hyper", makes the key line
// a warning.
bool knownKey(const std::string& name) {
    for (const char* key : {"F12", "P", "+", "-", "M", "F5", "Space", "Keypad +"}) {
        if (name == key) {
            return true;
        }
    }
    return false;
}

// Compares only the fields the file stores. native is not compared here; the round-trip test
// checks it on its own.
void expectSame(const RememberedSettings& a, const RememberedSettings& b) {
    EXPECT_EQ(a.video.width, b.video.width);
    EXPECT_EQ(a.video.height, b.video.height);
    EXPECT_EQ(a.video.windowed, b.video.windowed);
    EXPECT_EQ(a.volume, b.volume);
    EXPECT_EQ(a.muted, b.muted);
    EXPECT_EQ(a.keys, b.keys);
}

// Each test works in a temporary folder named after the test, and the folder is removed both
// before and after it, so no test sees another's files or a stale one.
class SettingsFileTest : public testing::Test {
  protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("veldrin-settings-" +
                   std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    // Writes the text in binary mode so bytes such as "\r\n" or 0x1a reach the file unchanged, and
    // returns the path of veldrin.conf in the test folder.
    std::string write(const std::string& text) {
        fs::create_directories(folder_);
        const fs::path path = folder_ / "veldrin.conf";
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    fs::path folder_;
};

TEST_F(SettingsFileTest, RoundTripThroughTheFile) {
    RememberedSettings saved;
    saved.video = VideoChoice{320, 240, true};
    saved.volume = 30;
    saved.muted = true;
    saved.keys = {"F5", "Space", "Keypad +", "-", "M"};
    // With a null home, the path is <folder>/config/veldrin/veldrin.conf; those folders do not
    // exist yet.
    const std::string path = settingsFilePath((folder_ / "config").c_str(), nullptr);
    std::string error;
    ASSERT_TRUE(saveSettings(path, saved, error)) << error;  // the folders are made on the way
    RememberedSettings loaded;
    EXPECT_EQ(loadSettings(path, loaded, knownKey), "");
    expectSame(loaded, saved);

    // Saving again replaces the file whole and leaves nothing beside it.
    saved.volume = 100;
    ASSERT_TRUE(saveSettings(path, saved, error)) << error;
    RememberedSettings again;
    EXPECT_EQ(loadSettings(path, again, knownKey), "");
    expectSame(again, saved);
    // Exactly one entry remains in the folder, so no temporary or backup file is left beside
    // veldrin.conf.
    EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(path).parent_path()), fs::directory_iterator()),
              1);

    // A size beyond the dialog's first five, and "native", come back as they were chosen.
    for (const VideoChoice& video :
         {VideoChoice{2880, 2160, false, false}, VideoChoice{640, 480, true, true}}) {
        saved.video = video;
        ASSERT_TRUE(saveSettings(path, saved, error)) << error;
        RememberedSettings sized;
        EXPECT_EQ(loadSettings(path, sized, knownKey), "");
        EXPECT_EQ(sized.video.native, video.native);
        if (!video.native) {
            expectSame(sized, saved);
        }
    }
}

// A missing file gives no warning and every default: 640 wide and not windowed.
TEST_F(SettingsFileTest, NoFileIsTheFirstRunAndGivesTheDefaults) {
    RememberedSettings loaded;
    EXPECT_EQ(loadSettings((folder_ / "none.conf").string(), loaded, knownKey), "");
    expectSame(loaded, RememberedSettings{});
    EXPECT_EQ(loaded.video.width, 640);
    EXPECT_FALSE(loaded.video.windowed);
}

// Each bad line is skipped with a warning and keeps its default, while the good lines are still
// read; an unread volume stays at its default of 100.
TEST_F(SettingsFileTest, DamagedLinesWarnAndKeepTheirDefaults) {
    struct Case {
        const char* text;
        const char* warning;  // expected within the warning
        int volume;           // the line "volume = 40" is read even beside damage
    };
    const Case cases[] = {
        {"volume = 40\nresolution = 1920x1080\n", "line 2: 'resolution' takes a 4:3 size", 40},
        {"volume = 140\n", "line 1: 'volume' takes a whole number from 0 to 100", 100},
        {"volume = -1\n", "'volume' takes a whole number", 100},
        {"volume=40\nwindowed = maybe\n", "line 2: 'windowed' takes yes or no", 40},
        {"# comment\n\nvolume = 40\nkey.pause = Hyper\n", "line 4: 'key.pause' names no key", 40},
        {"volume = 40\nspeed = 3\n", "line 2: unknown setting 'speed'", 40},
        {"volume 40\n", "line 1: not a 'key = value' line", 100},
        {"x\ny\nvolume = 40\nz\n",
         "line 1: not a 'key = value' line; line 2: not a 'key = value' line; line 4: not a 'key = value' "
         "line",
         40},
        {"a\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk\nvolume = 40\nl\n",
         "line 9: not a 'key = value' line; line 10: not a 'key = value' line (and 2 more)", 40},
        {"\x89PNG\r\n\x1a\n", "line 1: not a 'key = value' line", 100},
    };
    for (const Case& c : cases) {
        RememberedSettings loaded;
        const std::string path = write(c.text);
        const std::string warning = loadSettings(path, loaded, knownKey);
        EXPECT_NE(warning.find(c.warning), std::string::npos) << c.text << " gave: " << warning;
        // The warning begins with the file's path and is one line long.
        EXPECT_EQ(warning.find(path), 0u) << warning;  // it says which file
        EXPECT_EQ(warning.find('\n'), std::string::npos) << warning;
        EXPECT_EQ(loaded.volume, c.volume) << c.text;
        EXPECT_EQ(loaded.video.width, 640) << c.text;
        EXPECT_EQ(loaded.keys, platform::defaultShowKeyNames()) << c.text;
    }
}

// 5000 bytes produced by (i * 7919) & 0xFF are the same on every run; they must give one
// single-line warning and all defaults.
TEST_F(SettingsFileTest, BinaryDataGivesOneWarningAndTheDefaults) {
    std::string garbage;
    for (int i = 0; i < 5000; ++i) {
        garbage += static_cast<char>((i * 7919) & 0xFF);
    }
    RememberedSettings loaded;
    const std::string warning = loadSettings(write(garbage), loaded, knownKey);
    EXPECT_NE(warning, "");
    EXPECT_EQ(warning.find('\n'), std::string::npos);
    expectSame(loaded, RememberedSettings{});
}

// A folder in place of the file, and a file of 100000 comment bytes, are both refused before
// parsing, with the defaults kept.
TEST_F(SettingsFileTest, UnreadableOrOversizedFilesWarnAndGiveTheDefaults) {
    fs::create_directories(folder_ / "a-folder.conf");
    RememberedSettings loaded;
    EXPECT_NE(
        loadSettings((folder_ / "a-folder.conf").string(), loaded, knownKey).find("not a readable file"),
        std::string::npos);
    EXPECT_NE(loadSettings(write(std::string(100'000, '#')), loaded, knownKey).find("too big"),
              std::string::npos);
    expectSame(loaded, RememberedSettings{});

    // A folder in the way of the file's folder: saving fails with a reason, nothing is thrown.
    std::ofstream(folder_ / "blocked") << "x";
    std::string error;
    // The parent of veldrin.conf is a plain file here, so creating the folder fails; saveSettings
    // returns false and fills error.
    EXPECT_FALSE(saveSettings((folder_ / "blocked" / "veldrin.conf").string(), RememberedSettings{}, error));
    EXPECT_NE(error, "");
}

// XDG_CONFIG_HOME is used when absolute, otherwise HOME/.config. With neither, the path is "",
// which callers get instead of a guessed location.
TEST(SettingsFilePath, FollowsXdgConfigHomeThenHome) {
    EXPECT_EQ(settingsFilePath("/cfg", "/home/a"), "/cfg/veldrin/veldrin.conf");
    EXPECT_EQ(settingsFilePath(nullptr, "/home/a"), "/home/a/.config/veldrin/veldrin.conf");
    // A relative XDG_CONFIG_HOME is invalid and ignored, as the convention says.
    EXPECT_EQ(settingsFilePath("cfg", "/home/a"), "/home/a/.config/veldrin/veldrin.conf");
    EXPECT_EQ(settingsFilePath(nullptr, nullptr), "");
}

}  // namespace
}  // namespace veldrin
