// Drum and metal-percussion synthesis: kick, snare, hats, struck metal.
#include <array>

#include "tools/composer/instruments.h"

namespace veldrin::tools {
namespace {

// Short fade at the end of one-shot sounds so that they never stop on a step.
constexpr double kTailFadeSeconds = 0.004;

// Reverb is added before the fade, so the fade also ends the room's tail. With reverb the fade
// lasts a quarter of the reverb time (a 1.2 s reverb at 22050 Hz fades over 6615 frames); without
// it, the 4 ms fade is used.
void finishOneShot(SynthSample& sample, double reverbSeconds, double reverbWet) {
    if (reverbWet > 0.0) {
        addReverb(sample.wave, sample.rate, reverbSeconds, reverbWet);
    }
    fadeOutTail(sample.wave,
                framesOf(reverbWet > 0.0 ? reverbSeconds * 0.25 : kTailFadeSeconds, sample.rate));
}

}  // namespace

SynthSample synthKick(const KickSettings& settings, ComposerRandom& random) {
    SynthSample sample;
    sample.rate = settings.rate;
    const std::size_t frames = framesOf(settings.lengthSeconds, settings.rate);
    sample.wave.resize(frames);
    double phase = 0.0;
    // Dividing by tanh(drive) maps a combined body and click of 1 back to 1; with drive 2 the
    // normaliser is 0.964.
    const double normaliser = maths::exactTanh(settings.drive);
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / settings.rate;
        // The pitch falls exponentially from startHz at t = 0 toward endHz, with sweepSeconds as
        // its time constant.
        const double hz = settings.endHz +
                          (settings.startHz - settings.endHz) * maths::exactExp(-t / settings.sweepSeconds);
        // The phase is accumulated frame by frame, not computed from t, so the sweeping pitch
        // stays continuous.
        phase += maths::kTwoPi * hz / settings.rate;
        const double body = maths::exactSin(phase) * maths::exactExp(-t / settings.decaySeconds);
        // One noise value is drawn every frame with a 2 ms time constant, so the kick's length
        // sets how far the generator advances for the instruments made after it.
        const double click = settings.click * random.noise() * maths::exactExp(-t / 0.002);
        sample.wave[i] = maths::exactTanh(settings.drive * (body + click)) / normaliser;
    }
    finishOneShot(sample, settings.reverbSeconds, settings.reverbWet);
    return sample;
}

SynthSample synthSnare(const SnareSettings& settings, ComposerRandom& random) {
    // The shell's second mode sits at this ratio above the first.
    constexpr double kSecondModeRatio = 1.84;
    SynthSample sample;
    sample.rate = settings.rate;
    const std::size_t frames = framesOf(settings.lengthSeconds, settings.rate);
    sample.wave.resize(frames);
    // The wires: noise shaped into a band around noiseBrightHz, its top end softened.
    StateVariableFilter band(settings.rate, 1.2);
    band.setCutoff(settings.noiseBrightHz);
    StateVariableFilter softTop(settings.rate, 0.7);
    softTop.setCutoff(settings.noiseBrightHz * 1.8);
    OnePoleHighPass highPass(settings.rate, 300.0);
    double phase = 0.0;
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / settings.rate;
        // The skin's tone starts a little sharp and settles.
        const double hz = settings.toneHz * (1.0 + 0.25 * maths::exactExp(-t / 0.015));
        // At t = 0 the skin sounds at 1.25 times toneHz and falls back to toneHz with a 15 ms time
        // constant.
        phase += maths::kTwoPi * hz / settings.rate;
        // The second mode reads the same phase times 1.84, so it follows the pitch as it settles,
        // and it decays at 0.6 times the tone's time constant.
        const double tone = maths::exactSin(phase) * maths::exactExp(-t / settings.toneDecaySeconds) +
                            0.5 * maths::exactSin(phase * kSecondModeRatio) *
                                maths::exactExp(-t / (0.6 * settings.toneDecaySeconds));
        const double white = random.noise();
        // Only this filter's band-pass output is used; calling lowPass advances its state so that
        // bandPass() holds this frame's value.
        band.lowPass(white);
        // Some raw noise joins the band, the second filter softens the top at 1.8 times
        // noiseBrightHz, and the 300 Hz high-pass takes out the low end before the noise envelope
        // is applied.
        const double wires = highPass.process(softTop.lowPass(0.3 * white + 1.2 * band.bandPass()));
        sample.wave[i] =
            0.9 * tone + settings.noiseLevel * wires * maths::exactExp(-t / settings.noiseDecaySeconds);
    }
    finishOneShot(sample, settings.reverbSeconds, settings.reverbWet);
    return sample;
}

SynthSample synthHat(const HatSettings& settings, ComposerRandom& random) {
    // Square tones at inharmonic ratios, the classic recipe for a metallic cymbal colour.
    constexpr std::array<double, 6> kClusterHz = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};
    constexpr double kClusterScale = 3.2;
    SynthSample sample;
    sample.rate = settings.rate;
    const std::size_t frames = framesOf(settings.lengthSeconds, settings.rate);
    sample.wave.resize(frames);
    StateVariableFilter highPass1(settings.rate, 0.8);
    StateVariableFilter highPass2(settings.rate, 0.8);
    highPass1.setCutoff(settings.highPassHz);
    highPass2.setCutoff(settings.highPassHz);
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / settings.rate;
        double cluster = 0.0;
        for (const double hz : kClusterHz) {
            const double position = t * hz * kClusterScale;
            // Each tone is a square wave of +1 while its cycle's fractional part is below one half
            // and -1 after, so the six sum to -6..6 and the division by 6 below keeps the cluster
            // in -1..1.
            cluster += position - std::floor(position) < 0.5 ? 1.0 : -1.0;
        }
        // metal blends from pure noise at 0 to the pure square cluster at 1.
        const double source = (1.0 - settings.metal) * random.noise() + settings.metal * cluster / 6.0;
        highPass1.lowPass(source);
        // The two filters run in series, the second taking the first's high-pass output, for a
        // steeper high-pass at highPassHz.
        highPass2.lowPass(highPass1.highPass());
        // A short attack avoids a click; then the exponential fall.
        const double attack = t < 0.0008 ? t / 0.0008 : 1.0;
        sample.wave[i] = highPass2.highPass() * attack * maths::exactExp(-t / settings.decaySeconds);
    }
    // Hats never get reverb, only the 4 ms tail fade.
    fadeOutTail(sample.wave, framesOf(kTailFadeSeconds, settings.rate));
    return sample;
}

SynthSample synthMetal(const MetalSettings& settings, ComposerRandom& random) {
    // Modes of a free bar (ratios to the fundamental) and their relative decay speeds.
    constexpr std::array<double, 6> kModeRatios = {1.0, 2.756, 5.404, 8.933, 13.344, 3.91};
    constexpr std::array<double, 6> kModeDecayScale = {1.0, 0.8, 0.55, 0.4, 0.3, 0.7};
    SynthSample sample;
    sample.rate = settings.rate;
    // The pitch comes from the tuned cycle length, so tuneForMiddleC later finds the same step
    // count and the fundamental sounds at middle C for note C-4.
    sample.pitchHz = settings.rate / framesPerCycleForMiddleC(settings.rate, settings.pitchHz);
    const std::size_t frames = framesOf(settings.lengthSeconds, settings.rate);
    sample.wave.assign(frames, 0.0);
    for (std::size_t mode = 0; mode < kModeRatios.size(); ++mode) {
        const double hz = sample.pitchHz * kModeRatios[mode];
        // Modes above 0.45 of the rate are skipped and draw no start phase, so which modes are
        // kept changes the random values the strike noise uses later.
        if (hz > settings.rate * 0.45) {
            continue;
        }
        // The fundamental has level 1; mode m has brightness / (0.6 + 0.4 m), so mode 1 gets
        // brightness and mode 5 gets brightness / 2.6.
        const double level = mode == 0 ? 1.0 : settings.brightness / (0.6 + 0.4 * static_cast<double>(mode));
        const double decay = settings.decaySeconds * kModeDecayScale[mode];
        const double startPhase = random.unit() * maths::kTwoPi;
        for (std::size_t i = 0; i < frames; ++i) {
            const double t = static_cast<double>(i) / settings.rate;
            sample.wave[i] +=
                level * maths::exactSin(startPhase + maths::kTwoPi * hz * t) * maths::exactExp(-t / decay);
        }
    }
    // The strike itself: a brief noise transient.
    for (std::size_t i = 0; i < frames && i < framesOf(0.01, settings.rate); ++i) {
        const double t = static_cast<double>(i) / settings.rate;
        sample.wave[i] += 0.4 * random.noise() * maths::exactExp(-t / 0.002);
    }
    finishOneShot(sample, settings.reverbSeconds, settings.reverbWet);
    return sample;
}

}  // namespace veldrin::tools
