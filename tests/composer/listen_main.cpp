// composer-listen: renders one of our songs (or a section of it) to a WAV file for listening, and
// prints its level and brightness. A development helper; not part of the show.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <libopenmpt/libopenmpt.hpp>
#include <sstream>
#include <string>

#include "song_render.h"
#include "tools/composer/songs.h"

namespace {

// Writes a 44-byte RIFF/WAVE header for 16-bit stereo PCM at kRenderRate, then every sample as one
// 16-bit value.
void writeWav(const char* path, const veldrin::tools::testing::RenderedAudio& audio) {
    std::ofstream file(path, std::ios::binary);
    const auto u32 = [&](std::uint32_t v) { file.write(reinterpret_cast<const char*>(&v), 4); };
    const auto u16 = [&](std::uint16_t v) { file.write(reinterpret_cast<const char*>(&v), 2); };
    // Each float sample becomes two bytes, so 30 s of stereo at 44100 Hz (2,646,000 samples) gives
    // 5,292,000 data bytes.
    const auto bytes = static_cast<std::uint32_t>(audio.samples.size() * 2);
    file.write("RIFF", 4);
    // The RIFF size counts everything after this field: "WAVE" (4) plus the fmt chunk (8 + 16)
    // plus the data chunk header (8) is 36, plus the data.
    u32(36 + bytes);
    file.write("WAVEfmt ", 8);
    // The fmt chunk: 16 bytes long, format 1 (PCM), two channels, the rate, the byte rate (rate ×
    // 2 channels × 2 bytes), a block of 4 bytes per frame, 16 bits.
    u32(16);
    u16(1);
    u16(2);
    u32(veldrin::tools::testing::kRenderRate);
    u32(veldrin::tools::testing::kRenderRate * 4);
    u16(4);
    u16(16);
    file.write("data", 4);
    u32(bytes);
    for (const float value : audio.samples) {
        // Clamping keeps the scaled value inside the int16 range; the cast truncates toward zero,
        // so 0.5 becomes 16383.
        const float clamped = value > 1.0F ? 1.0F : (value < -1.0F ? -1.0F : value);
        u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(clamped * 32767.0F)));
    }
}

}  // namespace

int main(int argc, char** argv) {
    // A song name and an output path are required; the usage error exits with 2.
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: composer-listen SONG OUT.wav [--order N] [--seconds S] [--solo C,C,...] [--dump "
                     "ORDER]\n");
        return 2;
    }
    veldrin::tools::testing::RenderOptions options;
    // Overrides the 4-second default of RenderOptions.
    options.seconds = 30.0;
    int dumpOrder = -1;
    // Options are read as flag–value pairs from argv[3]; a last flag without a value is ignored,
    // an unknown flag is skipped with its value, and atoi/atof give 0 for text that is not a
    // number.
    for (int i = 3; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--dump") == 0) {
            dumpOrder = std::atoi(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--order") == 0) {
            options.order = std::atoi(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--seconds") == 0) {
            options.seconds = std::atof(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--solo") == 0) {
            std::stringstream list(argv[i + 1]);
            std::string item;
            while (std::getline(list, item, ',')) {
                // "--solo 0,3" solos channels 0 and 3.
                options.soloChannels.push_back(std::atoi(item.c_str()));
            }
        }
    }
    for (const auto& song : veldrin::tools::songTable()) {
        // Song names must match exactly, extension included.
        if (std::strcmp(song.name, argv[1]) == 0) {
            const std::vector<std::uint8_t> bytes = song.compose();
            // Dump mode prints the pattern and returns before rendering, so no WAV file is
            // written.
            if (dumpOrder >= 0) {
                // Prints the pattern at that order, as a tracker shows it.
                openmpt::module module(bytes.data(), bytes.size());
                const int pattern = module.get_order_pattern(dumpOrder);
                for (int row = 0; row < module.get_pattern_num_rows(pattern); ++row) {
                    // Each row starts with its two-digit number, then every channel's cell, 13
                    // characters wide, after a '|'.
                    std::printf("%02d", row);
                    for (int channel = 0; channel < module.get_num_channels(); ++channel) {
                        std::printf("|%s",
                                    module.format_pattern_row_channel(pattern, row, channel, 13).c_str());
                    }
                    std::printf("\n");
                }
                return 0;
            }
            const auto audio = veldrin::tools::testing::renderSong(bytes, options);
            writeWav(argv[2], audio);
            // The length is taken from the frames actually rendered, which is less than --seconds
            // when the song ends sooner.
            std::printf("%s: %.1f s, peak %.2f dBFS, RMS %.2f dBFS, centroid %.0f Hz\n", song.name,
                        static_cast<double>(audio.frames()) / veldrin::tools::testing::kRenderRate,
                        veldrin::tools::testing::peakDbfs(audio), veldrin::tools::testing::rmsDbfs(audio),
                        veldrin::tools::testing::spectralCentroidHz(audio));
            return 0;
        }
    }
    // An unknown song exits with 1, unlike the usage error's 2.
    std::fprintf(stderr, "composer-listen: no song %s\n", argv[1]);
    return 1;
}
