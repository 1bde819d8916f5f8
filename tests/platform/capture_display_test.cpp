// Capture: one PNG per presented frame and exactly the frame periods' worth of music.
#include "platform/capture_display.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

namespace veldrin::platform {
namespace {

// A tone whose samples count up, so that the WAV shows whether any sample was lost.
class CountingSource : public AudioSource {
  public:
    // Both channels of a frame get the same value, and the counter carries on across calls, so
    // stereo frame n of the file holds n.
    void renderAudio(std::int16_t* out, std::size_t frames) override {
        for (std::size_t i = 0; i < frames; ++i) {
            out[2 * i] = out[2 * i + 1] = static_cast<std::int16_t>(next_++);
        }
    }

  private:
    int next_ = 0;
};

std::vector<std::uint8_t> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// PNG stores its integers big-endian and WAV little-endian; both are read straight from the file
// bytes.
std::uint32_t bigEndian32(const std::uint8_t* at) {
    return at[0] << 24 | at[1] << 16 | at[2] << 8 | at[3];
}
std::uint32_t littleEndian32(const std::uint8_t* at) {
    return at[0] | at[1] << 8 | at[2] << 16 | at[3] << 24;
}

TEST(CaptureDisplay, AudioPerFrameAddsUpToTheExactRunLength) {
    for (std::uint32_t fps : {10u, 24u, 30u, 60u, 7u}) {
        std::uint64_t total = 0;
        // Each frame's share is checked through the running total, which must equal (k + 1) *
        // 44100 / fps rounded down: at 24 fps frame 0 gets 1837 and frame 1 gets 1838, reaching
        // 3675, so fractions never pile up.
        for (long k = 0; k < 1000; ++k) {
            total += CaptureDisplay::audioFramesForFrame(k, fps);
            ASSERT_EQ(total, static_cast<std::uint64_t>(k + 1) * 44100 / fps) << fps << " fps, frame " << k;
        }
    }
}

TEST(CaptureDisplay, WritesEveryFrameAndTheMatchingAudio) {
    const auto directory =
        std::filesystem::temp_directory_path() / ("veldrin-capture-" + std::to_string(::getpid()));
    // Clears any files left in the folder, so a frame from an earlier run cannot pass the checks
    // below.
    std::filesystem::remove_all(directory);
    CountingSource source;
    CaptureDisplay capture(CaptureConfig{directory.string(), "", 30, &source});
    DisplayConfig config;
    config.width = 320;
    config.height = 240;
    std::string error;
    ASSERT_TRUE(capture.open(config, error)) << error;
    for (int frame = 0; frame < 7; ++frame) {
        FrameLock lock;
        ASSERT_TRUE(capture.lockFrame(lock));
        for (int y = 0; y < 240; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(lock.pixels + y * lock.pitch);
            for (int x = 0; x < 320; ++x) {
                row[x] = static_cast<std::uint32_t>(frame * 30) << 16 | static_cast<std::uint32_t>(x);
            }
        }
        capture.presentLocked();
    }
    ASSERT_TRUE(capture.finish()) << capture.error();

    for (int frame = 0; frame < 7; ++frame) {
        char name[32];
        std::snprintf(name, sizeof name, "frame-%06d.png", frame);
        const auto png = readFile(directory / name);
        ASSERT_GT(png.size(), 24u) << name;
        // A PNG's 8-byte signature, IHDR's 4-byte length and its 4-byte type put the width at byte
        // 16 and the height at byte 20.
        EXPECT_EQ(bigEndian32(png.data() + 16), 320u);  // IHDR width
        EXPECT_EQ(bigEndian32(png.data() + 20), 240u);  // IHDR height
    }
    EXPECT_FALSE(std::filesystem::exists(directory / "frame-000007.png"));

    const auto wav = readFile(directory / "audio.wav");
    ASSERT_GE(wav.size(), 44u);
    // In the 44-byte WAV header the data size sits at byte 40 and the sample rate at byte 24; each
    // frame takes 4 bytes, two 16-bit channels.
    const std::uint32_t dataBytes = littleEndian32(wav.data() + 40);
    EXPECT_EQ(dataBytes, 7u * 44100 / 30 * 4);  // 7 frames at 30 fps: 10,290 stereo samples
    EXPECT_EQ(wav.size(), 44u + dataBytes);
    EXPECT_EQ(littleEndian32(wav.data() + 24), 44100u);
    // The last two bytes are the right channel of the last frame; counting from 0, it must hold
    // 10,290 - 1 = 10,289.
    const std::int16_t last = static_cast<std::int16_t>(wav[wav.size() - 2] | wav[wav.size() - 1] << 8);
    EXPECT_EQ(last, static_cast<std::int16_t>(7 * 44100 / 30 - 1));
    std::filesystem::remove_all(directory);
}

TEST(CaptureDisplay, AnUnwritableFolderIsReportedAtOpen) {
    CaptureDisplay capture(CaptureConfig{"/proc/veldrin-cannot-be-here", "", 30, nullptr});
    std::string error;
    // A folder cannot be created under /proc, so open returns false and its error names the
    // failure.
    EXPECT_FALSE(capture.open(DisplayConfig{}, error));
    EXPECT_NE(error.find("cannot create"), std::string::npos);
}

}  // namespace
}  // namespace veldrin::platform
