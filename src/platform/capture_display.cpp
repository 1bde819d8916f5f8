// Capture of frames and music to files.
#include "platform/capture_display.h"

#include <cstdio>
#include <filesystem>

#include "platform/png_file.h"

namespace veldrin::platform {

CaptureDisplay::CaptureDisplay(CaptureConfig config) : config_(std::move(config)) {}

CaptureDisplay::~CaptureDisplay() {
    finish();
}

std::size_t CaptureDisplay::audioFramesForFrame(long k, std::uint32_t framesPerSecond) {
    // upTo(n) is floor(n x rate / fps), so each frame gets the difference of two floors; for a
    // rate of 1000 at 3 fps, upTo gives 0, 333, 666 and 1000, so the frames get 333, 333 and 334.
    const auto upTo = [framesPerSecond](long frames) {
        // The product is taken in 64 bits so that frames x rate does not wrap on long captures.
        return static_cast<std::uint64_t>(frames) * kMixRate / framesPerSecond;
    };
    return static_cast<std::size_t>(upTo(k + 1) - upTo(k));
}

void CaptureDisplay::fail(const std::string& message) {
    // Only the first failure is kept and printed, so error() and quitRequested report the first
    // cause.
    if (error_.empty()) {
        error_ = message;
        std::fprintf(stderr, "veldrin: capture: %s\n", message.c_str());
    }
}

bool CaptureDisplay::open(const DisplayConfig& config, std::string& error) {
    display_ = config;
    // One 32-bit word per pixel, zeroed; lockFrame hands this buffer out and presentLocked writes
    // it.
    frame_.assign(static_cast<std::size_t>(config.width) * config.height, 0);
    std::error_code fileError;
    if (!config_.videoFile.empty()) {
        ffmpeg_ = findProgram("ffmpeg");
        if (ffmpeg_.empty()) {
            error = "--capture-video needs ffmpeg, which is not installed (apt-get install ffmpeg)";
            return false;
        }
        // Part files named after the output; finish merges them into the video and removes them.
        videoPartPath_ = config_.videoFile + ".video-part.mkv";
        wavPath_ = config_.videoFile + ".audio-part.wav";
        // ffmpeg reads raw frames from its standard input; bgr0 names each 32-bit pixel's bytes in
        // memory order: blue, green, red, unused.
        const std::vector<std::string> command = {
            ffmpeg_,
            "-loglevel",
            "error",
            "-y",
            "-f",
            "rawvideo",
            "-pixel_format",
            "bgr0",
            "-video_size",
            std::to_string(config.width) + "x" + std::to_string(config.height),
            "-framerate",
            std::to_string(config_.framesPerSecond),
            "-i",
            "pipe:0",
            "-c:v",
            "libx264",
            "-preset",
            "veryfast",
            "-crf",
            "16",
            "-pix_fmt",
            "yuv420p",
            videoPartPath_};
        if (!encoder_.start(command)) {
            error = "cannot start ffmpeg";
            return false;
        }
    } else {
        std::filesystem::create_directories(config_.directory, fileError);
        if (fileError) {
            error = "cannot create " + config_.directory + ": " + fileError.message();
            return false;
        }
        wavPath_ = (std::filesystem::path(config_.directory) / "audio.wav").string();
    }
    // The WAV is written in both modes; in video mode it is the audio part that finish merges.
    if (!wav_.open(wavPath_, kMixRate)) {
        error = "cannot write " + wavPath_;
        return false;
    }
    opened_ = true;
    return true;
}

bool CaptureDisplay::lockFrame(FrameLock& lock) {
    lock.pixels = reinterpret_cast<std::uint8_t*>(frame_.data());
    lock.pitch = display_.width * 4;
    // After any failure the lock still gives the buffer but reports false.
    return error_.empty();
}

void CaptureDisplay::presentLocked() {
    if (!config_.videoFile.empty()) {
        if (!encoder_.write(frame_.data(), frame_.size() * 4)) {
            fail("ffmpeg stopped taking frames");
        }
    } else {
        char name[32];
        // Frames are numbered from 0 with six digits, the first being frame-000000.png.
        std::snprintf(name, sizeof name, "frame-%06ld.png", frames_);
        const std::string path = (std::filesystem::path(config_.directory) / name).string();
        if (!writePng(path, frame_.data(), display_.width, display_.height, display_.width * 4)) {
            fail("cannot write " + path);
        }
    }
    const std::size_t audioFrames = audioFramesForFrame(frames_, config_.framesPerSecond);
    // Two samples per stereo frame, zeroed first so that the WAV gets silence when there is no
    // audio source.
    audioBuffer_.assign(audioFrames * 2, 0);
    if (config_.audio != nullptr) {
        config_.audio->renderAudio(audioBuffer_.data(), audioFrames);
    }
    wav_.write(audioBuffer_.data(), audioFrames);
    ++frames_;
}

bool CaptureDisplay::finish() {
    // A second call, or one after a failed open, touches no files and only reports the error
    // state; the destructor relies on this.
    if (finished_ || !opened_) {
        return error_.empty();
    }
    finished_ = true;
    // The WAV is completed before the merge so that ffmpeg reads a finished header.
    if (!wav_.close()) {
        fail("cannot complete " + wavPath_);
    }
    if (!config_.videoFile.empty()) {
        if (!encoder_.finish()) {
            fail("ffmpeg could not encode the frames");
        } else if (!runProgram({ffmpeg_, "-loglevel", "error", "-y", "-i", videoPartPath_, "-i", wavPath_,
                                "-c:v", "copy", "-c:a", "aac", "-b:a", "192k", config_.videoFile})) {
            fail("ffmpeg could not write " + config_.videoFile);
        }
        // The part files are removed whether or not the merge succeeded.
        std::error_code ignored;
        std::filesystem::remove(videoPartPath_, ignored);
        std::filesystem::remove(wavPath_, ignored);
    }
    return error_.empty();
}

}  // namespace veldrin::platform
