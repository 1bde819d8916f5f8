// A headless display that records: every presented frame as a PNG (or into a video through
// ffmpeg) and the music of each frame period, rendered in step with the virtual clock.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/music_device.h"
#include "platform/subprocess.h"
#include "platform/wav_file.h"

namespace veldrin::platform {

struct CaptureConfig {
    std::string directory;  // frames and audio.wav go here, or
    std::string videoFile;  // everything goes into this video (needs ffmpeg)
    std::uint32_t framesPerSecond = 60;
    AudioSource* audio = nullptr;  // the music; silence when null
};

class CaptureDisplay final : public Display {
  public:
    explicit CaptureDisplay(CaptureConfig config);
    ~CaptureDisplay() override;

    bool open(const DisplayConfig& config, std::string& error) override;
    ScreenFormat screenFormat() const override { return pixelFormatInfo(PixelFormat::kArgb8888).screen; }
    void pumpEvents() override {}
    // A capture that cannot write ends the show at the next frame.
    bool quitRequested() const override { return !error_.empty(); }
    bool skippingFrames() const override { return false; }
    bool lockFrame(FrameLock& lock) override;
    void presentLocked() override;
    void showMessageBox(const std::string&, const std::string&) override {}

    // Completes the files (the WAV header, the video's audio track); false when anything
    // failed, with the reason in error().
    bool finish();
    const std::string& error() const { return error_; }
    long framesCaptured() const { return frames_; }

    // Stereo frames of audio that belong to video frame k: the frame period in samples, with
    // the fractions carried so that n frames hold exactly floor(n * rate / fps) samples.
    static std::size_t audioFramesForFrame(long k, std::uint32_t framesPerSecond);

  private:
    void fail(const std::string& message);

    CaptureConfig config_;
    DisplayConfig display_;
    std::vector<std::uint32_t> frame_;
    std::vector<std::int16_t> audioBuffer_;
    WavWriter wav_;
    std::string wavPath_;
    std::string videoPartPath_;
    PipedProcess encoder_;
    std::string ffmpeg_;
    long frames_ = 0;
    bool opened_ = false;
    bool finished_ = false;
    std::string error_;
};

}  // namespace veldrin::platform
