// Wave tables, filters, reverb and sample quantisation for the instrument synthesiser.
#include "tools/composer/synth_core.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "shell/rounding.h"

namespace veldrin::tools {

namespace {

constexpr int kTuningStepsPerSemitone = 16;
// One tuning step is 128 / 16 = 8 finetune units, since an XM finetune spans one semitone in 128
// units; a remainder of 3 steps becomes finetune 24.
constexpr int kFinetunePerStep = 128 / kTuningStepsPerSemitone;

// Tuning steps (1/16 semitone) between the standard C-4 rate and the rate at which the sample
// must play for note C-4.
std::int32_t tuningStepsFor(double rate, double pitchHz) {
    // An unpitched sample (pitchHz 0 or below) asks for its own rate at C-4; a pitched one asks
    // for the rate that moves its pitch to middle C, so a 22050 Hz wave pitched at 523.25 Hz (an
    // octave up) wants 11025 Hz.
    const double wantedRate = pitchHz > 0.0 ? rate * kMiddleCHz / pitchHz : rate;
    // There are 192 steps per octave: an unpitched 22050 Hz sample gives 192 * log2(22050 / 8363)
    // = 268.55, rounded to 269 steps.
    return roundToNearest(kTuningStepsPerSemitone * 12.0 * maths::exactLog2(wantedRate / kXmC4Rate));
}

}  // namespace

SampleTuning tuneForMiddleC(double rate, double pitchHz) {
    const std::int32_t steps = tuningStepsFor(rate, pitchHz);
    // The steps split into the nearest whole semitone and a remainder of -8..8 steps: 269 / 16 =
    // 16.81 gives relative note 17 and remainder 269 - 272 = -3, so finetune -24.
    const std::int32_t whole = roundToNearest(static_cast<double>(steps) / kTuningStepsPerSemitone);
    // Relative notes outside -96..95 throw instead of being cast into the int8_t field.
    if (whole < -96 || whole > 95) {
        throw std::invalid_argument("sample rate and pitch are out of the XM tuning range");
    }
    const std::int32_t fine = (steps - whole * kTuningStepsPerSemitone) * kFinetunePerStep;  // -64..64
    return {static_cast<std::int8_t>(whole), static_cast<std::int8_t>(fine)};
}

double framesPerCycleForMiddleC(double rate, double nominalPitchHz) {
    const std::int32_t steps = tuningStepsFor(rate, nominalPitchHz);
    // This is the rate the player really uses for C-4 once the tuning is rounded to whole steps:
    // 269 steps gives 8363 * 2^(269 / 192), about 22086 Hz, so a middle-C cycle lasts about 84.42
    // frames. A sound built to this length maps back to the same step count in tuneForMiddleC.
    const double playbackRate =
        kXmC4Rate * maths::exactExp2(static_cast<double>(steps) / (kTuningStepsPerSemitone * 12.0));
    return playbackRate / kMiddleCHz;
}

XmSample toXmSample(const SynthSample& synth, const std::string& name, std::uint8_t volume,
                    std::uint8_t panning, double peakFraction) {
    double peak = 0.0;
    for (const double value : synth.wave) {
        peak = std::max(peak, value < 0.0 ? -value : value);
    }
    // A silent wave (peak 0) gets scale 0 and quantises to zeros; otherwise the largest magnitude
    // lands on peakFraction of 32767, so a peak of 0.5 with the default 0.95 becomes 31129.
    const double scale = peak > 0.0 ? peakFraction * 32767.0 / peak : 0.0;
    XmSample sample;
    sample.name = name;
    sample.data.reserve(synth.wave.size());
    for (const double value : synth.wave) {
        sample.data.push_back(
            static_cast<std::int16_t>(std::clamp(roundToNearest(value * scale), -32767, 32767)));
    }
    // Only a positive loopLength makes a forward loop; with 0 the loop fields keep XmSample's own
    // values.
    if (synth.loopLength > 0) {
        sample.loop = XmLoop::kForward;
        sample.loopStart = static_cast<std::uint32_t>(synth.loopStart);
        sample.loopLength = static_cast<std::uint32_t>(synth.loopLength);
    }
    sample.volume = volume;
    sample.panning = panning;
    const SampleTuning tuning = tuneForMiddleC(synth.rate, synth.pitchHz);
    sample.relativeNote = tuning.relativeNote;
    sample.finetune = tuning.finetune;
    return sample;
}

WaveTable WaveTable::saw(int harmonics) {
    return fromHarmonics(harmonics, [](int harmonic) { return 1.0 / harmonic; });
}

double WaveTable::at(double phase) const {
    const double position = phase * static_cast<double>(kSize);
    // Floor keeps the fraction between two entries in [0, 1), and the modulo wraps a phase of 1 or
    // more back into the table.
    const double whole = std::floor(position);
    const auto index = static_cast<std::size_t>(whole) % kSize;
    const double fraction = position - whole;
    // values_ has kSize + 1 entries, the last equal to the first, so index + 1 reaches at most
    // 4096 and a phase of 0.9999 (position 4095.59) interpolates toward values_[0].
    return values_[index] + (values_[index + 1] - values_[index]) * fraction;
}

void StateVariableFilter::setCutoff(double hz) {
    // The cutoff stays below 0.49 of the rate, so the angle stays under pi/2 and its tangent
    // finite; at 22050 Hz a 1000 Hz cutoff gives angle 0.1425 and gain 0.1435.
    const double limited = std::min(hz, rate_ * 0.49);
    const double angle = maths::kPi * limited / rate_;
    gain_ = maths::exactSin(angle) / maths::exactCos(angle);  // the pre-warped integrator gain, tan(angle)
    a1_ = 1.0 / (1.0 + gain_ * (gain_ + damping_));
    a2_ = gain_ * a1_;
    a3_ = gain_ * a2_;
}

double StateVariableFilter::lowPass(double input) {
    const double v3 = input - state2_;
    const double v1 = a1_ * state1_ + a2_ * v3;
    const double v2 = state2_ + a2_ * state1_ + a3_ * v3;
    state1_ = 2.0 * v1 - state1_;
    state2_ = 2.0 * v2 - state2_;
    band_ = v1;
    // The high-pass output is derived rather than filtered: the input less the damped band-pass
    // and the low-pass.
    high_ = input - damping_ * v1 - v2;
    return v2;
}

OnePoleHighPass::OnePoleHighPass(double rate, double hz)
    : coefficient_(1.0 / (1.0 + maths::kTwoPi * hz / rate)) {}

double OnePoleHighPass::process(double input) {
    // A constant input makes input - previousInput zero, so the output then shrinks by the
    // coefficient every frame, which removes DC.
    previousOutput_ = coefficient_ * (previousOutput_ + input - previousInput_);
    previousInput_ = input;
    return previousOutput_;
}

namespace {

// Delay lengths (in frames at 44.1 kHz) of the room: mutually prime-ish so the echoes do not line up.
constexpr std::array<int, 6> kCombFrames = {1116, 1277, 1356, 1491, 1557, 1617};
constexpr std::array<int, 3> kAllPassFrames = {556, 441, 225};
constexpr double kCombDamping = 0.35;  // high frequencies die faster, as in a stone room
constexpr double kAllPassFeedback = 0.5;

}  // namespace

void addReverb(std::vector<double>& wave, double rate, double decaySeconds, double wet) {
    // Delay lengths are given for 44.1 kHz and scaled to the rate: at 22050 Hz the 1116-frame comb
    // becomes 558 frames, and no length falls below 1.
    const double scale = rate / 44100.0;
    std::vector<double> room(wave.size(), 0.0);
    for (const int combFrames : kCombFrames) {
        const auto length = static_cast<std::size_t>(std::max(1, roundToNearest(combFrames * scale)));
        // Feedback so that a loop of this length loses 60 dB in decaySeconds.
        const double feedback =
            maths::exactExp2(-3.0 * 3.321928094887362 * static_cast<double>(length) / (decaySeconds * rate));
        // 3.3219 is log2(10), so the feedback above is 10^(-3 * length / (decaySeconds * rate)); a
        // 558-frame comb at 22050 Hz with a 2 s decay gets 0.916.
        std::vector<double> line(length, 0.0);
        std::size_t position = 0;
        double damped = 0.0;
        for (std::size_t i = 0; i < wave.size(); ++i) {
            const double delayed = line[position];
            // The fed-back signal passes a one-pole low-pass, so each round trip dulls the echo a
            // little more.
            damped = delayed * (1.0 - kCombDamping) + damped * kCombDamping;
            line[position] = wave[i] + damped * feedback;
            // The room takes the delayed value, so a comb's first echo arrives length frames after
            // the input.
            room[i] += delayed;
            position = position + 1 == length ? 0 : position + 1;
        }
    }
    for (const int allPassFrames : kAllPassFrames) {
        const auto length = static_cast<std::size_t>(std::max(1, roundToNearest(allPassFrames * scale)));
        std::vector<double> line(length, 0.0);
        std::size_t position = 0;
        // The all-passes run in series over the summed combs, rewriting room in place.
        for (double& value : room) {
            const double delayed = line[position];
            const double output = delayed - value;
            line[position] = value + delayed * kAllPassFeedback;
            value = output;
            position = position + 1 == length ? 0 : position + 1;
        }
    }
    // The six combs are averaged and scaled by wet; the wave keeps its length, so room that would
    // ring past its end is dropped.
    const double combGain = wet / static_cast<double>(kCombFrames.size());
    for (std::size_t i = 0; i < wave.size(); ++i) {
        wave[i] += room[i] * combGain;
    }
}

void fadeOutTail(std::vector<double>& wave, std::size_t fadeFrames) {
    const std::size_t frames = std::min(fadeFrames, wave.size());
    for (std::size_t i = 0; i < frames; ++i) {
        // i counts back from the last value, which is multiplied by 0; with 4 fade frames the last
        // four values are scaled by 3/4, 2/4, 1/4 and 0. A fadeFrames above the wave's size fades
        // the whole wave.
        wave[wave.size() - 1 - i] *= static_cast<double>(i) / static_cast<double>(frames);
    }
}

std::size_t framesOf(double seconds, double rate) {
    // Negative times give 0 frames; 0.004 s at 22050 Hz is 88.2, rounded to 88.
    return static_cast<std::size_t>(std::max(0, roundToNearest(seconds * rate)));
}

}  // namespace veldrin::tools
