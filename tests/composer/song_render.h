// Test helpers: render an XM module with libopenmpt and measure the result.
#pragma once

#include <cstdint>
#include <vector>

namespace veldrin::tools::testing {

inline constexpr int kRenderRate = 44100;

// Interleaved stereo floats.
struct RenderedAudio {
    std::vector<float> samples;
    std::size_t frames() const { return samples.size() / 2; }
};

struct RenderOptions {
    int order = 0;
    double seconds = 4.0;
    std::vector<int> soloChannels;  // empty: all channels play
};

// Renders at 44.1 kHz stereo with libopenmpt's default filter and dither off.
RenderedAudio renderSong(const std::vector<std::uint8_t>& module, const RenderOptions& options);

double peakDbfs(const RenderedAudio& audio);
double rmsDbfs(const RenderedAudio& audio);
// Centre of mass of the magnitude spectrum (mono mix), in Hz: a measure of brightness.
double spectralCentroidHz(const RenderedAudio& audio);
// Spectral energy (mono mix, 100 Hz to 2 kHz) gathered into the twelve pitch classes of equal
// temperament, C first, as shares of the total.
std::vector<double> pitchClassShares(const RenderedAudio& audio);

// The frequency of the strongest partial between lowHz and highHz (mono mix), in Hz, refined
// between spectrum bins.
double dominantFrequencyHz(const RenderedAudio& audio, double lowHz, double highHz);

}  // namespace veldrin::tools::testing
