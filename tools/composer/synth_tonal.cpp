// Pitched instrument synthesis: bass, pad, pluck, bell and lead.
#include <algorithm>
#include <cstdint>

#include "shell/rounding.h"
#include "tools/composer/instruments.h"

namespace veldrin::tools {
namespace {

// Harmonics that stay below a fraction of the Nyquist frequency at the sample's own pitch, so
// that the tone keeps clean when the player transposes it up.
int harmonicsBelow(double pitchHz, double rate, double nyquistShare) {
    return std::max(1, truncToInt(rate * 0.5 * nyquistShare / pitchHz));
}

// Phase of an oscillator that completes `cycles` periods in `loopFrames` frames, at frame n:
// exact in integers, so the loop closes without a seam.
double loopPhase(std::uint64_t frame, std::uint64_t cycles, std::uint64_t loopFrames) {
    return static_cast<double>((frame * cycles) % loopFrames) / static_cast<double>(loopFrames);
}

// A loop of about loopSeconds holding a whole number of cycles, its length chosen so that the
// cycles have the exact length that the sample's tuning needs.
std::uint64_t tunedLoop(double rate, double pitchHz, double loopSeconds, std::uint64_t& cycles) {
    const double framesPerCycle = framesPerCycleForMiddleC(rate, pitchHz);
    cycles = static_cast<std::uint64_t>(std::max(1, roundToNearest(loopSeconds * rate / framesPerCycle)));
    return static_cast<std::uint64_t>(roundToNearest(static_cast<double>(cycles) * framesPerCycle));
}

}  // namespace

SynthSample synthBass(const BassSettings& settings) {
    SynthSample sample;
    sample.rate = settings.rate;
    // The loop holds loopCycles whole cycles, its length rounded to frames: exact tuning.
    const auto cycles = static_cast<std::uint64_t>(settings.loopCycles);
    const auto loopFrames = static_cast<std::uint64_t>(roundToNearest(
        static_cast<double>(cycles) * framesPerCycleForMiddleC(settings.rate, settings.pitchHz)));
    sample.pitchHz = static_cast<double>(cycles) * settings.rate / static_cast<double>(loopFrames);
    const WaveTable saw = WaveTable::saw(harmonicsBelow(sample.pitchHz, settings.rate, 0.6));
    const WaveTable sine = WaveTable::sine();
    // The loop starts on a loop boundary after the filter sweep has settled.
    const std::uint64_t attackFrames =
        (framesOf(settings.attackSeconds, settings.rate) + loopFrames - 1) / loopFrames * loopFrames;
    const std::uint64_t frames = attackFrames + loopFrames;
    sample.wave.resize(frames);
    StateVariableFilter filter(settings.rate, settings.resonance);
    for (std::uint64_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / settings.rate;
        filter.setCutoff(settings.cutoffEndHz + (settings.cutoffStartHz - settings.cutoffEndHz) *
                                                    maths::exactExp(-t / settings.sweepSeconds));
        const double phase = loopPhase(i, cycles, loopFrames);
        const double source = 0.6 * saw.at(phase) + settings.sub * sine.at(phase);
        sample.wave[i] = filter.lowPass(source);
    }
    // A soft start avoids a click when the note begins.
    for (std::uint64_t i = 0; i < std::min<std::uint64_t>(frames, 40); ++i) {
        sample.wave[i] *= static_cast<double>(i) / 40.0;
    }
    sample.loopStart = attackFrames;
    sample.loopLength = loopFrames;
    return sample;
}

SynthSample synthPad(const PadSettings& settings) {
    SynthSample sample;
    sample.rate = settings.rate;
    std::uint64_t cycles = 0;
    const std::uint64_t loopFrames = tunedLoop(settings.rate, settings.pitchHz, settings.loopSeconds, cycles);
    sample.pitchHz = static_cast<double>(cycles) * settings.rate / static_cast<double>(loopFrames);
    const WaveTable saw =
        WaveTable::fromHarmonics(harmonicsBelow(sample.pitchHz, settings.rate, 0.5), [&](int h) {
            return 1.0 / maths::exactExp(settings.harmonicTilt * maths::exactLog(static_cast<double>(h)));
        });
    const auto detune = static_cast<std::uint64_t>(settings.detuneCycles);
    // Warm-up loops let the filter and the room settle, so the kept loop is exactly periodic.
    const int warmLoops = settings.reverbWet > 0.0 ? 3 : 1;
    const std::uint64_t frames = loopFrames * static_cast<std::uint64_t>(warmLoops + 1);
    std::vector<double> wave(frames);
    StateVariableFilter filter(settings.rate, settings.resonance);
    filter.setCutoff(settings.cutoffHz);
    for (std::uint64_t i = 0; i < frames; ++i) {
        double value = saw.at(loopPhase(i, cycles, loopFrames)) +
                       saw.at(loopPhase(i, cycles - detune, loopFrames)) +
                       saw.at(loopPhase(i, cycles + detune, loopFrames));
        if (settings.octaveBelow > 0.0) {
            // Half the cycles, rounded down: an odd count leaves a slow extra beat, which only adds width.
            value += settings.octaveBelow * saw.at(loopPhase(i, cycles / 2, loopFrames));
        }
        wave[i] = filter.lowPass(value);
    }
    if (settings.reverbWet > 0.0) {
        addReverb(wave, settings.rate, settings.reverbSeconds, settings.reverbWet);
    }
    sample.wave.assign(wave.end() - static_cast<std::ptrdiff_t>(loopFrames), wave.end());
    sample.loopStart = 0;
    sample.loopLength = loopFrames;
    return sample;
}

SynthSample synthPluck(const PluckSettings& settings, ComposerRandom& random) {
    SynthSample sample;
    sample.rate = settings.rate;
    // The string's round trip: a delay line of whole frames, half a frame in the two-point
    // average, and a first-order all-pass for the remaining fraction (kept in 0.1..1.1, where the
    // all-pass behaves well).
    const double roundTrip = framesPerCycleForMiddleC(settings.rate, settings.pitchHz);
    const auto period = static_cast<std::size_t>(floorToInt(roundTrip - 0.6));
    const double fraction = roundTrip - 0.5 - static_cast<double>(period);
    const double allPass = (1.0 - fraction) / (1.0 + fraction);
    sample.pitchHz = settings.rate / roundTrip;
    const std::size_t frames = framesOf(settings.lengthSeconds, settings.rate);
    std::vector<double> line(period);
    double smoothed = 0.0;
    for (double& value : line) {
        smoothed += settings.brightness * (random.noise() - smoothed);
        value = smoothed;
    }
    double mean = 0.0;
    for (const double value : line) {
        mean += value;
    }
    mean /= static_cast<double>(period);
    for (double& value : line) {
        value -= mean;  // no DC in the string
    }
    sample.wave.resize(frames);
    std::size_t position = 0;
    double previous = line[period - 1];
    double allPassInput = 0.0;
    double allPassOutput = 0.0;
    for (std::size_t i = 0; i < frames; ++i) {
        const double current = line[position];
        sample.wave[i] = current;
        const double averaged = settings.decay * 0.5 * (current + previous);
        allPassOutput = allPass * averaged + allPassInput - allPass * allPassOutput;
        allPassInput = averaged;
        line[position] = allPassOutput;
        previous = current;
        position = position + 1 == period ? 0 : position + 1;
    }
    if (settings.reverbWet > 0.0) {
        addReverb(sample.wave, settings.rate, settings.reverbSeconds, settings.reverbWet);
    }
    fadeOutTail(sample.wave, framesOf(0.15, settings.rate));
    return sample;
}

SynthSample synthBell(const BellSettings& settings) {
    SynthSample sample;
    sample.rate = settings.rate;
    sample.pitchHz = settings.rate / framesPerCycleForMiddleC(settings.rate, settings.pitchHz);
    const std::size_t frames = framesOf(settings.lengthSeconds, settings.rate);
    sample.wave.resize(frames);
    const double modulatorHz = sample.pitchHz * settings.ratio;
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / settings.rate;
        const double index = settings.indexEnd + (settings.indexStart - settings.indexEnd) *
                                                     maths::exactExp(-t / settings.indexDecaySeconds);
        const double modulator = index * maths::exactSin(maths::kTwoPi * modulatorHz * t);
        const double attack = t < 0.002 ? t / 0.002 : 1.0;
        sample.wave[i] = attack * maths::exactExp(-t / settings.decaySeconds) *
                         maths::exactSin(maths::kTwoPi * sample.pitchHz * t + modulator);
    }
    if (settings.reverbWet > 0.0) {
        addReverb(sample.wave, settings.rate, settings.reverbSeconds, settings.reverbWet);
    }
    fadeOutTail(sample.wave, framesOf(0.2, settings.rate));
    return sample;
}

SynthSample synthLead(const LeadSettings& settings) {
    SynthSample sample;
    sample.rate = settings.rate;
    std::uint64_t cycles = 0;
    const std::uint64_t loopFrames = tunedLoop(settings.rate, settings.pitchHz, settings.loopSeconds, cycles);
    sample.pitchHz = static_cast<double>(cycles) * settings.rate / static_cast<double>(loopFrames);
    const WaveTable saw = WaveTable::saw(harmonicsBelow(sample.pitchHz, settings.rate, 0.5));
    const WaveTable sine = WaveTable::sine();
    const std::uint64_t frames = loopFrames * 2;
    std::vector<double> wave(frames);
    StateVariableFilter filter(settings.rate, 0.9);
    filter.setCutoff(settings.cutoffHz);
    for (std::uint64_t i = 0; i < frames; ++i) {
        const double phase = loopPhase(i, cycles, loopFrames);
        const double width =
            settings.width +
            settings.widthMovement *
                sine.at(loopPhase(i, static_cast<std::uint64_t>(settings.widthCycles), loopFrames));
        // A pulse is the difference of two saws a width apart.
        double shifted = phase + width;
        shifted -= std::floor(shifted);
        wave[i] = filter.lowPass(saw.at(phase) - saw.at(shifted));
    }
    sample.wave.assign(wave.end() - static_cast<std::ptrdiff_t>(loopFrames), wave.end());
    sample.loopStart = 0;
    sample.loopLength = loopFrames;
    return sample;
}

}  // namespace veldrin::tools
