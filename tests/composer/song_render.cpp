// Rendering with libopenmpt, and level, brightness and pitch measurements on the result.
#include "song_render.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <libopenmpt/libopenmpt.hpp>
#include <libopenmpt/libopenmpt_ext.hpp>

namespace veldrin::tools::testing {

// Loads the module, mutes the channels that are not soloed, seeks to the order, and then reads
// blocks of at most 4096 frames until the requested length or the end of the song.
RenderedAudio renderSong(const std::vector<std::uint8_t>& module, const RenderOptions& options) {
    openmpt::module_ext player(module.data(), module.size());
    // With dither off, the same module and options render the same samples.
    player.ctl_set_integer("dither", 0);
    if (!options.soloChannels.empty()) {
        auto* interactive =
            static_cast<openmpt::ext::interactive*>(player.get_interface(openmpt::ext::interactive_id));
        // Every channel not in the list is muted. A listed number that is not a channel of the
        // module never matches anything.
        for (int channel = 0; channel < player.get_num_channels(); ++channel) {
            const bool solo = std::find(options.soloChannels.begin(), options.soloChannels.end(), channel) !=
                              options.soloChannels.end();
            interactive->set_channel_mute_status(channel, !solo);
        }
    }
    // Order 0 is where the module starts anyway. Any other order seeks to its row 0.
    if (options.order != 0) {
        player.set_position_order_row(options.order, 0);
    }
    RenderedAudio audio;
    // 8 s gives 352,800 frames, that is 705,600 interleaved floats.
    const auto frames = static_cast<std::size_t>(options.seconds * kRenderRate);
    audio.samples.resize(frames * 2);
    std::size_t done = 0;
    while (done < frames) {
        const std::size_t got = player.read_interleaved_stereo(
            kRenderRate, std::min<std::size_t>(4096, frames - done), audio.samples.data() + done * 2);
        // read_interleaved_stereo returns 0 once the module has ended.
        if (got == 0) {
            break;
        }
        done += got;
    }
    // Shrinking to the frames rendered keeps zero padding out of the measurements.
    audio.samples.resize(done * 2);
    return audio;
}

double peakDbfs(const RenderedAudio& audio) {
    float peak = 0.0F;
    for (const float value : audio.samples) {
        peak = std::max(peak, std::fabs(value));
    }
    // -200 stands in for silence or empty audio. A peak of 0.5 gives about -6.02 dBFS.
    return peak > 0.0F ? 20.0 * std::log10(peak) : -200.0;
}

// Averages the squares over both channels' samples; 10·log10 of the mean square equals 20·log10 of
// the RMS, so a constant 0.1 gives -20 dBFS.
double rmsDbfs(const RenderedAudio& audio) {
    double sum = 0.0;
    for (const float value : audio.samples) {
        sum += static_cast<double>(value) * value;
    }
    const double mean = audio.samples.empty() ? 0.0 : sum / static_cast<double>(audio.samples.size());
    return mean > 0.0 ? 10.0 * std::log10(mean) : -200.0;
}

namespace {

// Magnitude spectrum of the mono mix, averaged over Hann-windowed blocks of 4096 frames.
std::vector<double> averageSpectrum(const RenderedAudio& audio, std::size_t blockFrames) {
    // Bins run from DC up to just below Nyquist; the upper half of a real signal's FFT mirrors
    // them. Bins add up over the blocks, and callers use only ratios or the largest bin.
    std::vector<double> spectrum(blockFrames / 2, 0.0);
    // Frames after the last whole block are dropped; audio shorter than one block yields all
    // zeros.
    const std::size_t blocks = audio.frames() / blockFrames;
    std::vector<std::complex<double>> buffer(blockFrames);
    for (std::size_t block = 0; block < blocks; ++block) {
        for (std::size_t i = 0; i < blockFrames; ++i) {
            const std::size_t frame = block * blockFrames + i;
            // A Hann window tapers each block to zero at its edges, which reduces leakage between
            // bins.
            const double window = 0.5 - 0.5 * std::cos(2.0 * M_PI * static_cast<double>(i) / blockFrames);
            buffer[i] = window * 0.5 * (audio.samples[frame * 2] + audio.samples[frame * 2 + 1]);
        }
        // Iterative radix-2 FFT.
        for (std::size_t i = 1, j = 0; i < blockFrames; ++i) {
            std::size_t bit = blockFrames >> 1U;
            for (; (j & bit) != 0; bit >>= 1U) {
                j ^= bit;
            }
            j ^= bit;
            if (i < j) {
                std::swap(buffer[i], buffer[j]);
            }
        }
        // Butterfly stages double in length. The twiddle factor steps through e^(-2πik/length).
        for (std::size_t length = 2; length <= blockFrames; length <<= 1U) {
            const std::complex<double> step = std::polar(1.0, -2.0 * M_PI / static_cast<double>(length));
            for (std::size_t start = 0; start < blockFrames; start += length) {
                std::complex<double> twiddle = 1.0;
                for (std::size_t k = 0; k < length / 2; ++k) {
                    const std::complex<double> even = buffer[start + k];
                    const std::complex<double> odd = buffer[start + k + length / 2] * twiddle;
                    buffer[start + k] = even + odd;
                    buffer[start + k + length / 2] = even - odd;
                    twiddle *= step;
                }
            }
        }
        for (std::size_t bin = 0; bin < spectrum.size(); ++bin) {
            spectrum[bin] += std::abs(buffer[bin]);
        }
    }
    return spectrum;
}

}  // namespace

// Bin 0 (DC) is left out. At 4096 frames a bin is about 10.77 Hz wide, so a weighted mean of bin
// 100 gives about 1077 Hz. Silence gives 0.
double spectralCentroidHz(const RenderedAudio& audio) {
    constexpr std::size_t kBlock = 4096;
    const std::vector<double> spectrum = averageSpectrum(audio, kBlock);
    double weighted = 0.0;
    double total = 0.0;
    for (std::size_t bin = 1; bin < spectrum.size(); ++bin) {
        weighted += spectrum[bin] * static_cast<double>(bin);
        total += spectrum[bin];
    }
    return total > 0.0 ? weighted / total * kRenderRate / kBlock : 0.0;
}

std::vector<double> pitchClassShares(const RenderedAudio& audio) {
    // Bins of about 2.69 Hz are narrower than the roughly 6 Hz between semitones at 100 Hz.
    constexpr std::size_t kBlock = 16384;
    const std::vector<double> spectrum = averageSpectrum(audio, kBlock);
    std::vector<double> shares(12, 0.0);
    double total = 0.0;
    for (std::size_t bin = 1; bin < spectrum.size(); ++bin) {
        const double hz = static_cast<double>(bin) * kRenderRate / kBlock;
        if (hz < 100.0 || hz > 2000.0) {
            continue;
        }
        // Semitones above C-4, rounded to the nearest note.
        const long semitone = std::lround(12.0 * std::log2(hz / 261.6255653005986));
        // Shares are weighted by energy, the squared magnitude, so strong partials dominate.
        const double energy = spectrum[bin] * spectrum[bin];
        // The double modulo maps negative semitones into 0–11: 110 Hz gives -15, then -3, then 9
        // (A).
        shares[static_cast<std::size_t>(((semitone % 12) + 12) % 12)] += energy;
        total += energy;
    }
    for (double& share : shares) {
        // With no energy in range, every share is 0.
        share = total > 0.0 ? share / total : 0.0;
    }
    return shares;
}

double dominantFrequencyHz(const RenderedAudio& audio, double lowHz, double highHz) {
    // Bins of about 1.35 Hz.
    constexpr std::size_t kBlock = 32768;
    const std::vector<double> spectrum = averageSpectrum(audio, kBlock);
    // firstBin is at least 1 and lastBin at most size − 2, so best − 1 and best + 1 stay in range.
    // A lowHz of 235.5 maps to 174.99, which becomes bin 174.
    const auto firstBin = std::max<std::size_t>(1, static_cast<std::size_t>(lowHz * kBlock / kRenderRate));
    const auto lastBin =
        std::min(spectrum.size() - 2, static_cast<std::size_t>(highHz * kBlock / kRenderRate) + 1);
    std::size_t best = firstBin;
    for (std::size_t bin = firstBin; bin <= lastBin; ++bin) {
        if (spectrum[bin] > spectrum[best]) {
            best = bin;
        }
    }
    // Parabolic interpolation between the neighbouring bins refines the peak.
    const double left = spectrum[best - 1];
    const double centre = spectrum[best];
    const double right = spectrum[best + 1];
    const double denominator = left - 2.0 * centre + right;
    // This is the vertex of the parabola through the three bins; a flat top gives 0. For 1, 3 and
    // 2, the offset is 0.5·(-1)/(-3) ≈ 0.167 bin.
    const double offset = denominator != 0.0 ? 0.5 * (left - right) / denominator : 0.0;
    return (static_cast<double>(best) + offset) * kRenderRate / kBlock;
}

}  // namespace veldrin::tools::testing
