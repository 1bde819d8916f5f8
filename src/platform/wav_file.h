// A 16-bit stereo WAV file written as samples arrive; the header is completed on close.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace veldrin::platform {

class WavWriter {
  public:
    WavWriter() = default;
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;
    ~WavWriter();

    bool open(const std::string& path, int sampleRate);
    void write(const std::int16_t* interleavedStereo, std::size_t frames);
    // Fills in the sizes; false when the file could not be written completely.
    bool close();
    std::uint64_t framesWritten() const { return frames_; }

  private:
    std::FILE* file_ = nullptr;
    int sampleRate_ = 0;
    std::uint64_t frames_ = 0;
    bool failed_ = false;
};

}  // namespace veldrin::platform
