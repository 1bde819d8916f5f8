// The synthesised instruments: drums, metal hits, bass, pad, pluck, bell and lead, each from a
// small set of settings so that every song can voice them its own way.
#pragma once

#include "tools/composer/random.h"
#include "tools/composer/synth_core.h"

namespace veldrin::tools {

// Sine sweeping down from startHz to endHz, fast exponential decay, a click at the start.
struct KickSettings {
    double rate = 44100.0;
    double startHz = 150.0;
    double endHz = 45.0;
    double sweepSeconds = 0.035;  // time constant of the pitch fall
    double decaySeconds = 0.22;   // time constant of the level fall
    double lengthSeconds = 0.5;
    double click = 0.25;
    double drive = 1.6;  // soft saturation: more punch
    double reverbSeconds = 0.0;
    double reverbWet = 0.0;
};
SynthSample synthKick(const KickSettings& settings, ComposerRandom& random);

// A noise burst over a short falling tone.
struct SnareSettings {
    double rate = 22050.0;
    double toneHz = 180.0;
    double toneDecaySeconds = 0.05;
    double noiseDecaySeconds = 0.11;
    double noiseBrightHz = 3800.0;  // centre of the noise band
    double noiseLevel = 0.8;
    double lengthSeconds = 0.3;
    double reverbSeconds = 0.0;
    double reverbWet = 0.0;
};
SynthSample synthSnare(const SnareSettings& settings, ComposerRandom& random);

// High-passed noise, optionally mixed with a cluster of square tones for a metallic colour.
struct HatSettings {
    double rate = 44100.0;
    double highPassHz = 6500.0;
    double decaySeconds = 0.03;
    double lengthSeconds = 0.08;
    double metal = 0.3;  // share of the square cluster
};
SynthSample synthHat(const HatSettings& settings, ComposerRandom& random);

// A struck metal bar: inharmonic partials with their own decays, in a stone room.
struct MetalSettings {
    double rate = 22050.0;
    double pitchHz = 261.6255653005986;
    double decaySeconds = 0.9;
    double lengthSeconds = 2.0;
    double brightness = 0.6;  // level of the upper partials
    double reverbSeconds = 2.5;
    double reverbWet = 0.5;
};
SynthSample synthMetal(const MetalSettings& settings, ComposerRandom& random);

// Saw and sub sine through a resonant low-pass whose cutoff falls, then a looped steady tone.
struct BassSettings {
    double rate = 22050.0;
    double pitchHz = 65.40639132514966;  // C-2
    double cutoffStartHz = 1800.0;
    double cutoffEndHz = 420.0;
    double sweepSeconds = 0.12;
    double resonance = 1.6;
    double sub = 0.5;
    double attackSeconds = 0.35;  // unlooped part before the loop
    int loopCycles = 8;
};
SynthSample synthBass(const BassSettings& settings);

// Three detuned saws (and an optional octave below) through a gentle low-pass, a seamless loop.
struct PadSettings {
    double rate = 22050.0;
    double loopSeconds = 3.0;
    double pitchHz = 261.6255653005986;
    int detuneCycles = 2;  // cycles per loop between neighbouring saws: the chorus speed
    double octaveBelow = 0.3;
    double cutoffHz = 1800.0;
    double resonance = 0.8;
    double reverbSeconds = 0.0;
    double reverbWet = 0.0;
    double harmonicTilt = 1.0;  // 1: saw; higher: darker
};
SynthSample synthPad(const PadSettings& settings);

// Karplus-Strong plucked string, tuned exactly by a fractional delay.
struct PluckSettings {
    double rate = 22050.0;
    double pitchHz = 261.6255653005986;
    double decay = 0.996;     // loss per round trip
    double brightness = 0.7;  // 1: raw noise burst; lower: softer pick
    double lengthSeconds = 1.2;
    double reverbSeconds = 0.0;
    double reverbWet = 0.0;
};
SynthSample synthPluck(const PluckSettings& settings, ComposerRandom& random);

// Two-operator FM bell: a carrier whose phase a modulator at an inharmonic ratio bends.
struct BellSettings {
    double rate = 22050.0;
    double pitchHz = 523.2511306011972;
    double ratio = 3.5;
    double indexStart = 3.0;
    double indexEnd = 0.4;
    double indexDecaySeconds = 0.25;
    double decaySeconds = 0.7;
    double lengthSeconds = 1.6;
    double reverbSeconds = 0.0;
    double reverbWet = 0.0;
};
SynthSample synthBell(const BellSettings& settings);

// Band-limited pulse whose width moves slowly, a seamless loop; vibrato comes from the instrument.
struct LeadSettings {
    double rate = 22050.0;
    double loopSeconds = 1.0;
    double pitchHz = 261.6255653005986;
    double width = 0.32;          // duty cycle
    double widthMovement = 0.12;  // how far the width moves
    int widthCycles = 2;          // width movements per loop
    double cutoffHz = 3500.0;
};
SynthSample synthLead(const LeadSettings& settings);

}  // namespace veldrin::tools
