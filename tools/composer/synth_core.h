// Building blocks of the instrument synthesiser: wave tables, filters, reverb, and the step from
// a synthesised wave to a tuned, looped 16-bit XM sample.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/composer/xm_module.h"
#include "tools/maths/exact.h"

namespace veldrin::tools {

// The frequency of note C-4 (middle C) in equal temperament with A-4 at 440 Hz.
inline constexpr double kMiddleCHz = 261.6255653005986;
// The XM player plays a sample with relative note 0 and finetune 0 at this rate for note C-4.
inline constexpr double kXmC4Rate = 8363.0;

// A synthesised sound before quantisation. pitchHz is the pitch the wave has at its own rate
// (0 for unpitched sounds, which then play at their own rate for note C-4).
struct SynthSample {
    std::vector<double> wave;
    double rate = 22050.0;
    double pitchHz = 0.0;
    std::size_t loopStart = 0;
    std::size_t loopLength = 0;  // 0: not looped
};

// Relative note and finetune that make note C-4 sound at kMiddleCHz (or play an unpitched sample
// at its own rate). XM players, like FastTracker 2, use only the top five bits of the finetune:
// samples are tuned in steps of 1/16 semitone, so the finetune is always a multiple of 8 and a
// pitch between two steps is rounded to the nearer one.
struct SampleTuning {
    std::int8_t relativeNote = 0;
    std::int8_t finetune = 0;
};
SampleTuning tuneForMiddleC(double rate, double pitchHz);

// How many frames one cycle of a sample's tone must last so that, tuned in those 1/16-semitone
// steps, the sample sounds exactly at middle C for note C-4. The synthesiser builds pitched
// sounds to this length (not to a frequency in Hz), so their tuning is exact. nominalPitchHz is
// the pitch the sound would roughly have at the given rate.
double framesPerCycleForMiddleC(double rate, double nominalPitchHz);

// Quantises to 16 bits, scaled so that the loudest value reaches the given fraction of full
// scale, and tunes it. The loudness in the mix is then set by the XM volumes.
XmSample toXmSample(const SynthSample& synth, const std::string& name, std::uint8_t volume,
                    std::uint8_t panning, double peakFraction = 0.95);

// One period of a band-limited wave, read with linear interpolation at a phase in [0, 1).
class WaveTable {
  public:
    static constexpr std::size_t kSize = 4096;
    // Sum of sin(2 pi h x) * amplitude(h) for harmonics 1..harmonics.
    template <typename Amplitude>
    static WaveTable fromHarmonics(int harmonics, Amplitude amplitude);
    static WaveTable saw(int harmonics);
    static WaveTable sine() { return saw(1); }
    double at(double phase) const;

  private:
    std::vector<double> values_ = std::vector<double>(kSize + 1, 0.0);
};

// State-variable filter in the trapezoidal (zero-delay feedback) form: low-pass, band-pass and
// high-pass outputs, stable and accurate up to the Nyquist frequency, cutoff changeable per sample.
class StateVariableFilter {
  public:
    StateVariableFilter(double rate, double resonance) : rate_(rate), damping_(1.0 / resonance) {
        setCutoff(1000.0);
    }
    void setCutoff(double hz);
    // Filters one value and returns the low-pass output; bandPass() and highPass() hold the others.
    double lowPass(double input);
    double bandPass() const { return band_; }
    double highPass() const { return high_; }

  private:
    double rate_;
    double damping_;
    double gain_ = 0.0;
    double a1_ = 0.0;
    double a2_ = 0.0;
    double a3_ = 0.0;
    double state1_ = 0.0;
    double state2_ = 0.0;
    double band_ = 0.0;
    double high_ = 0.0;
};

// One-pole high-pass (removes rumble and DC).
class OnePoleHighPass {
  public:
    OnePoleHighPass(double rate, double hz);
    double process(double input);

  private:
    double coefficient_;
    double previousInput_ = 0.0;
    double previousOutput_ = 0.0;
};

// A small Schroeder reverb (parallel combs into series all-passes); mixes the room into the wave
// in place. decaySeconds is the time the room takes to fall by 60 dB.
void addReverb(std::vector<double>& wave, double rate, double decaySeconds, double wet);

// Multiplies the wave by a linear fade from 1 to 0 over its last fadeFrames values.
void fadeOutTail(std::vector<double>& wave, std::size_t fadeFrames);

// Frames of a time at a rate, rounded to the nearest frame.
std::size_t framesOf(double seconds, double rate);

template <typename Amplitude>
WaveTable WaveTable::fromHarmonics(int harmonics, Amplitude amplitude) {
    WaveTable table;
    for (int harmonic = 1; harmonic <= harmonics; ++harmonic) {
        const double gain = amplitude(harmonic);
        if (gain == 0.0) {
            continue;
        }
        for (std::size_t i = 0; i < kSize; ++i) {
            // The index product is reduced modulo the table size so the sine argument stays small.
            const std::size_t position = (i * static_cast<std::size_t>(harmonic)) % kSize;
            table.values_[i] += gain * maths::exactSin(maths::kTwoPi * static_cast<double>(position) / kSize);
        }
    }
    table.values_[kSize] = table.values_[0];
    return table;
}

}  // namespace veldrin::tools
