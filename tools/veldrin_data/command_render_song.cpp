// veldrin-data render-song: a song of a data file rendered through the show's music device into a WAV.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "music/song_table.h"
#include "platform/module_player.h"
#include "platform/wav_file.h"
#include "tools/veldrin_data/command_registry.h"

namespace veldrin::tools {
namespace {

constexpr const char* kName = "render-song";
// These are the length used when --seconds is absent and the longest length accepted.
constexpr double kDefaultSeconds = 30;
constexpr double kLongestSeconds = 3600;

int renderSong(const std::vector<std::string>& arguments) {
    std::vector<std::string> positional;
    std::string output;
    int order = 0;
    double seconds = kDefaultSeconds;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // When an option is the last argument, hasValue is false and it falls through to the
        // unknown-or-incomplete branch.
        const bool hasValue = i + 1 < arguments.size();
        // Catches the std::invalid_argument or std::out_of_range thrown by stoi and stod; by then
        // i points at the value, so "--order x" reports "not a number: x".
        try {
            if (optionsEnded) {
                positional.push_back(argument);
            } else if (argument == "--") {
                optionsEnded = true;
            } else if (argument == "-o" && hasValue && arguments[i + 1] == "--") {
                return commandUsageError(kName, "-o needs a file name");
            } else if (argument == "-o" && hasValue) {
                output = arguments[++i];
            } else if (argument == "--order" && hasValue) {
                // stoi parses a leading number and ignores what follows it, so "3x" gives order 3.
                order = std::stoi(arguments[++i]);
            } else if (argument == "--seconds" && hasValue) {
                seconds = std::stod(arguments[++i]);
            } else if (!argument.empty() && argument[0] == '-') {
                return commandUsageError(kName, "unknown or incomplete option " + argument);
            } else {
                positional.push_back(argument);
            }
        } catch (const std::exception&) {
            return commandUsageError(kName, "not a number: " + arguments[i]);
        }
    }
    if (positional.size() != 2 || output.empty()) {
        return commandUsageError(kName, "needs a data file, a song name and -o OUT.wav");
    }
    // Written as a negated range so that a NaN from "--seconds nan" is refused as well.
    if (!(seconds > 0 && seconds <= kLongestSeconds) || order < 0) {
        return commandUsageError(kName, "--seconds must be above 0 and at most 3600, --order not negative");
    }
    const SongSlot* slot = findSong(positional[1]);
    if (slot == nullptr) {
        std::fprintf(stderr, "veldrin-data render-song: no song named '%s' (fx.xm, looping.xm, brolt.xm)\n",
                     positional[1].c_str());
        return 1;
    }

    // The image is zero-filled and fread reads at most kMusicImageSize bytes, so any part of a
    // longer file is ignored.
    std::vector<std::uint8_t> image(kMusicImageSize, 0);
    std::FILE* file = std::fopen(positional[0].c_str(), "rb");
    if (file == nullptr) {
        std::fprintf(stderr, "veldrin-data render-song: cannot read %s: %s\n", positional[0].c_str(),
                     std::strerror(errno));
        return 1;
    }
    const std::size_t got = std::fread(image.data(), 1, image.size(), file);
    std::fclose(file);
    // Only the chosen song's slot has to lie within the bytes actually read.
    if (got < slot->offset + slot->length) {
        std::fprintf(stderr, "veldrin-data render-song: %s ends inside %s\n", positional[0].c_str(),
                     positional[1].c_str());
        return 1;
    }

    platform::FrameLockedMusicDevice device;
    const platform::SongHandle song = device.loadSong(image.data() + slot->offset, slot->length);
    // A handle of 0 means the player could not load the module.
    if (song == 0) {
        std::fprintf(stderr, "veldrin-data render-song: %s is not a module the player can load\n",
                     positional[1].c_str());
        return 1;
    }
    device.playSong(song);
    // Set after playSong so that playback begins at the requested order position.
    device.setOrder(song, order);

    platform::WavWriter wav;
    if (!wav.open(output, platform::kMixRate)) {
        std::fprintf(stderr, "veldrin-data render-song: cannot write %s\n", output.c_str());
        return 1;
    }
    // The length in frames is truncated; e.g. 30 seconds at 44100 gives 1323000 frames, which is
    // 322 full chunks of 4096 and then 4088.
    auto framesLeft = static_cast<std::size_t>(seconds * platform::kMixRate);
    // Holds one chunk of interleaved stereo, two samples per frame.
    std::vector<std::int16_t> buffer(2 * 4096);
    while (framesLeft > 0) {
        const std::size_t frames = std::min<std::size_t>(framesLeft, 4096);
        device.renderAudio(buffer.data(), frames);
        wav.write(buffer.data(), frames);
        framesLeft -= frames;
    }
    // A failed close is reported as a write failure.
    if (!wav.close()) {
        std::fprintf(stderr, "veldrin-data render-song: cannot write %s\n", output.c_str());
        return 1;
    }
    return 0;
}

const CommandRegistration kRegistration({kName, "FILE SONG [--order N] [--seconds S] -o OUT.wav",
                                         "renders a song of a data file into a 44.1 kHz stereo WAV",
                                         renderSong, "-o --order --seconds",
                                         "SONG is one of the three songs: fx.xm, looping.xm, brolt.xm."});

}  // namespace
}  // namespace veldrin::tools
