// WAV output.
#include "platform/wav_file.h"

namespace veldrin::platform {
namespace {

// WavWriter reserves a zero-filled header when the file opens, appends raw 16-bit stereo frames,
// and on close seeks back to overwrite the header with sizes taken from the frame count. failed_
// collects every open, write, seek and close error, so close reports whether any step failed.
constexpr int kChannels = 2;
constexpr int kBytesPerSample = 2;
constexpr long kHeaderBytes = 44;

// Writes the value low byte first, the little-endian order WAV uses.
void putWord32(std::uint8_t* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

void putWord16(std::uint8_t* at, std::uint16_t value) {
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

}  // namespace

WavWriter::~WavWriter() {
    close();
}

bool WavWriter::open(const std::string& path, int sampleRate) {
    // Reopening finishes the previous file's header before the new file replaces it.
    close();
    file_ = std::fopen(path.c_str(), "wb");
    sampleRate_ = sampleRate;
    frames_ = 0;
    failed_ = file_ == nullptr;
    if (file_ != nullptr) {
        const std::uint8_t placeholder[kHeaderBytes] = {};
        failed_ = std::fwrite(placeholder, 1, kHeaderBytes, file_) != kHeaderBytes;
    }
    return !failed_;
}

void WavWriter::write(const std::int16_t* interleavedStereo, std::size_t frames) {
    if (file_ == nullptr) {
        return;
    }
    // The samples are written as the machine holds them: WAV is little-endian, as are our targets.
    failed_ |= std::fwrite(interleavedStereo, kChannels * kBytesPerSample, frames, file_) != frames;
    frames_ += frames;
}

bool WavWriter::close() {
    if (file_ == nullptr) {
        // Without an open file, close only reports the state already reached, such as a failed
        // open.
        return !failed_;
    }
    // For example, 44100 frames give 176400 data bytes.
    const auto dataBytes = static_cast<std::uint32_t>(frames_ * kChannels * kBytesPerSample);
    std::uint8_t header[kHeaderBytes] = {'R', 'I', 'F', 'F', 0,   0,   0,   0,
                                         'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
    // The RIFF size counts everything after its 8-byte preamble: the 36 remaining header bytes
    // plus the data.
    putWord32(header + 4, 36 + dataBytes);
    putWord32(header + 16, 16);  // format chunk size
    putWord16(header + 20, 1);   // integer PCM
    putWord16(header + 22, kChannels);
    putWord32(header + 24, static_cast<std::uint32_t>(sampleRate_));
    // Byte rate is the sample rate times 4 bytes a frame: 176400 at 44100 Hz.
    putWord32(header + 28, static_cast<std::uint32_t>(sampleRate_ * kChannels * kBytesPerSample));
    putWord16(header + 32, kChannels * kBytesPerSample);
    putWord16(header + 34, 8 * kBytesPerSample);
    header[36] = 'd';
    header[37] = 'a';
    header[38] = 't';
    header[39] = 'a';
    putWord32(header + 40, dataBytes);
    // The header is rewritten in place over the placeholder that open reserved.
    failed_ |= std::fseek(file_, 0, SEEK_SET) != 0;
    failed_ |= std::fwrite(header, 1, kHeaderBytes, file_) != kHeaderBytes;
    failed_ |= std::fclose(file_) != 0;
    file_ = nullptr;
    return !failed_;
}

}  // namespace veldrin::platform
