// "brolt.xm": the closing song. Melancholic at first (a picked string, a soft reed singing the
// motif over a walking bass), then calm (pads, bells, no drums); it loops without a seam.
#include "tools/composer/instruments.h"
#include "tools/composer/song_plans.h"

namespace veldrin::tools {
namespace {

using namespace numeral;

// Drum bars of 16 characters, one per row. Kick lands on rows 0 and 8, snare on row 8, soft hats
// every four rows, and the metal line is all rests.
const Groove kSoftGroove = {"X.......x.......", "........x.......", "o...o...o...o...", "................"};
// Same backbone, with an extra kick on row 10, a snare ghost on row 15 and ghost hats on rows 2
// and 10.
const Groove kSoftGrooveB = {"X.......x.x.....", "........x......g", "o.g.o...o.g.o...", "................"};
// The fill adds snare hits on rows 12, 14 and 15 and stops the hats after row 8.
const Groove kSoftFill = {"X.......x.......", "........x...o.xo", "o...o...o.......", "................"};

}  // namespace

// Six sections totalling 44 patterns. restartOrder keeps its default 0.
SongPlan broltPlan() {
    SongPlan plan;
    plan.name = "Veldrin - Cooling Metal";
    plan.seed = 0xB2'017ULL;
    // 41 is F-3 under C-4 = 48, so the XM note of the tonic is 42.
    plan.key = MinorKey{41};  // F minor
    plan.tempo = 90;
    // 32 rows are two bars of 16, so each pattern plays every groove twice. Speed keeps its
    // default 6.
    plan.rowsPerPattern = 32;
    plan.melodyOctave = 1;
    // Four rows put the echo a quarter bar behind the melody, one row later than the default.
    plan.echoDelayRows = 4;
    // Designated initializers must follow MixLevels' member order. Metal is 0, and no metal
    // instrument is added below.
    plan.mix = MixLevels{.kick = 56,
                         .snare = 54,
                         .hat = 36,
                         .metal = 0,
                         .bass = 44,
                         .pad = 40,
                         .melody = 46,
                         .echo = 20,
                         .arp = 38,
                         .bell = 40};
    // Each progression has four chords and every section's pattern count is a multiple of four, so
    // each section plays its progression whole.
    const std::vector<int> verseChords = {kI, kVI, kIII, kVII};
    const std::vector<int> mainChords = {kI, kIV, kVII, kIII};
    const std::vector<int> calmChords = {kVI, kIII, kVII, kI};
    const std::vector<int> homeChords = {kI, kVI, kIV, kI};
    // Members left out keep Section's defaults. That makes main the only section at intensity 64,
    // and pads default to kHold. Drums and fills appear only in verse and main, and a melody only
    // in main (lead) and calm (bell).
    plan.sections = {
        {.name = "intro",
         .patterns = 4,
         .progression = homeChords,
         .pads = PadStyle::kSwell,
         .arp = ArpStyle::kPluckSlow,
         .intensity = 48},
        {.name = "verse",
         .patterns = 8,
         .progression = verseChords,
         .pads = PadStyle::kHold,
         .bass = BassStyle::kWalking,
         .groove = &kSoftGroove,
         .fill = &kSoftFill,
         .arp = ArpStyle::kPluckSlow,
         .intensity = 54},
        {.name = "main",
         .patterns = 8,
         .progression = mainChords,
         .pads = PadStyle::kHold,
         .bass = BassStyle::kWalking,
         .groove = &kSoftGrooveB,
         .fill = &kSoftFill,
         .melody = MelodyVoice::kLead,
         .arp = ArpStyle::kPluckSlow},
        {.name = "break",
         .patterns = 4,
         .progression = verseChords,
         .pads = PadStyle::kHold,
         .altPad = true,
         .bass = BassStyle::kDrone,
         .arp = ArpStyle::kBellArpeggio,
         .intensity = 44},
        {.name = "calm",
         .patterns = 12,
         .progression = calmChords,
         .pads = PadStyle::kHold,
         .altPad = true,
         .bass = BassStyle::kDrone,
         .melody = MelodyVoice::kBell,
         .motifShift = 2,
         .intensity = 40},
        {.name = "outro",
         .patterns = 8,
         .progression = homeChords,
         .pads = PadStyle::kHold,
         .arp = ArpStyle::kPluckSlow,
         .intensity = 36},
    };
    return plan;
}

// Instrument numbers come back from addInstrument in call order. openHat and metal stay 0, meaning
// the song has none. Kick, snare, hat and pluck draw from the same generator, so reordering those
// calls can change the sounds.
SongInstruments addBroltInstruments(SongBuilder& builder, ComposerRandom& random) {
    SongInstruments ids;
    // Compared with the defaults, the kick has a lower start pitch, a shorter decay, far less
    // click and less drive, at half the sample rate.
    ids.kick =
        builder.addInstrument(singleSampleInstrument("soft kick", toXmSample(synthKick({.rate = 22050.0,
                                                                                        .startHz = 120.0,
                                                                                        .endHz = 48.0,
                                                                                        .decaySeconds = 0.16,
                                                                                        .lengthSeconds = 0.35,
                                                                                        .click = 0.05,
                                                                                        .drive = 1.1},
                                                                                       random),
                                                                             "soft kick", 64, 128)));
    // The length of 0.6 s, twice the default, goes with a 1.4 s reverb at 0.45 wet.
    ids.snare = builder.addInstrument(
        singleSampleInstrument("brush", toXmSample(synthSnare({.rate = 22050.0,
                                                               .toneHz = 200.0,
                                                               .toneDecaySeconds = 0.03,
                                                               .noiseDecaySeconds = 0.09,
                                                               .noiseBrightHz = 3200.0,
                                                               .noiseLevel = 0.9,
                                                               .lengthSeconds = 0.6,
                                                               .reverbSeconds = 1.4,
                                                               .reverbWet = 0.45},
                                                              random),
                                                   "brush", 64, 140)));
    // The hat keeps the default 44100 rate and half the default metal share.
    ids.hat = builder.addInstrument(singleSampleInstrument(
        "soft hat",
        toXmSample(
            synthHat({.highPassHz = 6000.0, .decaySeconds = 0.045, .lengthSeconds = 0.1, .metal = 0.15},
                     random),
            "soft hat", 64, 100)));

    // A darker sweep than the default (1100 to 380 Hz), flatter resonance and more sub sine.
    ids.bass = builder.addInstrument(singleSampleInstrument("round bass",
                                                            toXmSample(synthBass({.cutoffStartHz = 1100.0,
                                                                                  .cutoffEndHz = 380.0,
                                                                                  .sweepSeconds = 0.15,
                                                                                  .resonance = 1.0,
                                                                                  .sub = 0.7}),
                                                                       "round bass", 64, 128),
                                                            sustainedEnvelope(2, 30, 44, 12), 0x400));

    // With detuneCycles 1 over a 2 s loop, neighbouring saws drift one cycle apart per loop, a
    // slow chorus. A tilt of 1.15 is slightly darker than a plain saw.
    XmInstrument pad = singleSampleInstrument("dusk pad",
                                              toXmSample(synthPad({.loopSeconds = 2.0,
                                                                   .detuneCycles = 1,
                                                                   .octaveBelow = 0.35,
                                                                   .cutoffHz = 1400.0,
                                                                   .reverbSeconds = 2.4,
                                                                   .reverbWet = 0.5,
                                                                   .harmonicTilt = 1.15}),
                                                         "dusk pad", 64, 128),
                                              sustainedEnvelope(40, 30, 50, 90), 0x100);
    // The panning envelope is set before the instrument is moved into the builder, since pad is
    // not used after the move.
    pad.panningEnvelope = swayingPanEnvelope(500, 8);
    ids.pad = builder.addInstrument(std::move(pad));
    // The alternate pad has twice the chorus speed, a higher cutoff but a darker tilt of 1.6, and
    // more reverb. It serves the sections with altPad set.
    XmInstrument padAlt = singleSampleInstrument("still air",
                                                 toXmSample(synthPad({.loopSeconds = 2.0,
                                                                      .detuneCycles = 2,
                                                                      .octaveBelow = 0.2,
                                                                      .cutoffHz = 2200.0,
                                                                      .reverbSeconds = 3.0,
                                                                      .reverbWet = 0.6,
                                                                      .harmonicTilt = 1.6}),
                                                            "still air", 64, 128),
                                                 sustainedEnvelope(64, 40, 52, 120), 0x100);
    padAlt.panningEnvelope = swayingPanEnvelope(640, 12);
    ids.padAlt = builder.addInstrument(std::move(padAlt));

    // A decay of 0.997 loses less per round trip than the default 0.996, and brightness 0.5
    // softens the pick.
    ids.pluck =
        builder.addInstrument(singleSampleInstrument("nylon", toXmSample(synthPluck({.decay = 0.997,
                                                                                     .brightness = 0.5,
                                                                                     .lengthSeconds = 1.3,
                                                                                     .reverbSeconds = 1.2,
                                                                                     .reverbWet = 0.25},
                                                                                    random),
                                                                         "nylon", 64, 92)));
    // A lower start index than the default 3.0 gives a milder attack, and the modulator ratio
    // stays 3.5.
    ids.bell =
        builder.addInstrument(singleSampleInstrument("glass bell", toXmSample(synthBell({.indexStart = 2.2,
                                                                                         .indexEnd = 0.3,
                                                                                         .decaySeconds = 0.8,
                                                                                         .lengthSeconds = 1.5,
                                                                                         .reverbSeconds = 2.0,
                                                                                         .reverbWet = 0.35}),
                                                                              "glass bell", 64, 170)));

    // A width of 0.42 with only 0.05 of movement keeps the pulse near square and steady, and the
    // 1900 Hz cutoff dulls it.
    XmInstrument lead = singleSampleInstrument(
        "soft reed",
        toXmSample(synthLead({.loopSeconds = 0.5, .width = 0.42, .widthMovement = 0.05, .cutoffHz = 1900.0}),
                   "soft reed", 64, 116),
        sustainedEnvelope(8, 24, 50, 30), 0x280);
    // LeadSettings makes no vibrato, so the instrument's vibrato fields supply it.
    lead.vibratoSweep = 32;
    lead.vibratoDepth = 3;
    lead.vibratoRate = 8;
    ids.lead = builder.addInstrument(std::move(lead));
    return ids;
}

}  // namespace veldrin::tools
