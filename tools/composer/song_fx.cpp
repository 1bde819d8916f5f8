// "fx.xm": the scene's song. Slow and dark: low pads in a stone room, struck metal, a bell motif
// that echoes. The scene's second run starts at order 32, which is written as an opening.
#include "tools/composer/instruments.h"
#include "tools/composer/song_plans.h"

namespace veldrin::tools {
namespace {

using namespace numeral;

// Each Groove is four 16-character strings. The sections below hold these objects by address,
// which stays valid because they are namespace-scope constants with static storage. kDistantMetal
// has marks only in its fourth string and is the groove of intro, descent, break and outro.
const Groove kDistantMetal = {"................", "................", "................", "L.......H......."};
// Used only by the reopening section.
const Groove kOpening = {"X...............", "................", "........o.......", "L.......H......."};
// Used only by the build section.
const Groove kBuildGroove = {"X.........x.....", "................", "..o...o...o...o.", "L.......H......."};
// Used only by the main section; the return section uses kMainGrooveB instead.
const Groove kMainGroove = {"X.....x...X.....", "........X.......", "x.o.x.o.x.o.x.og", "H.......L...H..."};
const Groove kMainGrooveB = {"X.....x...X...x.", "........X.....g.", "x.oox.o.x.oox.og", "H...L...H...L..."};
// Shared as the fill of the build, main and return sections.
const Groove kFill = {"X.....x...X.x.x.", "........X...x.xX", "x.x.x.x.x.x.x.x.", "H...L...H...L.LH"};

}  // namespace

SongPlan fxPlan() {
    SongPlan plan;
    plan.name = "Veldrin - Copper Deep";
    plan.seed = 0xF0'5CE7EULL;
    plan.key = MinorKey{38};  // D minor, low
    // Tempo 80, against 128 for the looping song, with the same 32 rows per pattern.
    plan.tempo = 80;
    plan.rowsPerPattern = 32;
    // Set only in this plan; the looping plan leaves motifRowsPerStep at its default.
    plan.motifRowsPerStep = 2;
    plan.melodyOctave = 1;
    // Twice the three rows the looping plan uses.
    plan.echoDelayRows = 6;
    plan.bassOctaves = 1;
    // Every level stays within the 0..64 volume range that PatternWriter::note takes. The arp
    // level is 0, and metal is 44, where the looping plan gives metal 0.
    plan.mix = MixLevels{.kick = 64,
                         .snare = 58,
                         .hat = 38,
                         .metal = 44,
                         .bass = 44,
                         .pad = 44,
                         .melody = 48,
                         .echo = 24,
                         .arp = 0,
                         .bell = 42};
    // Each progression holds four degrees from the numeral namespace. darkChords is reused by
    // intro, descent, build, main, reopening and outro, and the other two by one section each.
    const std::vector<int> darkChords = {kI, kIV, kVI, kV};
    const std::vector<int> breakChords = {kI, kVI, kVII, kI};
    const std::vector<int> returnChords = {kI, kIV, kVII, kIII};
    // The pattern counts before "reopening" are 4+4+8+8+8 = 32. Because appendPattern adds exactly
    // one order entry per call, reopening starts at order 32, as its comment requires, and
    // changing any earlier count moves it. The whole plan spans 52 orders. Fields a section omits,
    // such as bass in intro and break or intensity in main and return, keep the section type's
    // defaults.
    plan.sections = {
        {.name = "intro",
         .patterns = 4,
         .progression = darkChords,
         .pads = PadStyle::kSwell,
         .groove = &kDistantMetal,
         .intensity = 44},
        {.name = "descent",
         .patterns = 4,
         .progression = darkChords,
         .pads = PadStyle::kHold,
         .bass = BassStyle::kDrone,
         .groove = &kDistantMetal,
         .intensity = 52},
        {.name = "build",
         .patterns = 8,
         .progression = darkChords,
         .pads = PadStyle::kHold,
         .bass = BassStyle::kDrone,
         .groove = &kBuildGroove,
         .fill = &kFill,
         .intensity = 54},
        {.name = "main",
         .patterns = 8,
         .progression = darkChords,
         .pads = PadStyle::kHold,
         .bass = BassStyle::kDrone,
         .groove = &kMainGroove,
         .fill = &kFill,
         .melody = MelodyVoice::kBell},
        {.name = "break",
         .patterns = 8,
         .progression = breakChords,
         .pads = PadStyle::kHold,
         .altPad = true,
         .groove = &kDistantMetal,
         .arp = ArpStyle::kBellArpeggio,
         .intensity = 40},
        // Order 32: the second run of the scene begins here, so the section opens like a song:
        // tonic chord, a low strike and the motif from the first row.
        {.name = "reopening",
         .patterns = 4,
         .progression = darkChords,
         .pads = PadStyle::kHold,
         .bass = BassStyle::kDrone,
         .groove = &kOpening,
         .melody = MelodyVoice::kBell,
         .intensity = 56},
        {.name = "return",
         .patterns = 12,
         .progression = returnChords,
         .pads = PadStyle::kHold,
         .bass = BassStyle::kDrone,
         .groove = &kMainGrooveB,
         .fill = &kFill,
         .melody = MelodyVoice::kLead,
         .motifShift = 2},
        {.name = "outro",
         .patterns = 4,
         .progression = darkChords,
         .pads = PadStyle::kFade,
         .altPad = true,
         .bass = BassStyle::kDrone,
         .groove = &kDistantMetal,
         .intensity = 40},
    };
    return plan;
}

// addInstrument numbers instruments in call order, giving kick 1, snare 2, hat 3, metal 4, bass 5,
// pad 6, padAlt 7, bell 8, lead 9, so reordering these calls renumbers them. The same
// ComposerRandom is passed by non-const reference to the kick, snare, hat and metal synths, so
// their call order also decides which generator state each one sees. openHat and pluck are never
// assigned here and keep their defaults.
SongInstruments addFxInstruments(SongBuilder& builder, ComposerRandom& random) {
    SongInstruments ids;
    ids.kick =
        builder.addInstrument(singleSampleInstrument("boom", toXmSample(synthKick({.rate = 22050.0,
                                                                                   .startHz = 140.0,
                                                                                   .endHz = 38.0,
                                                                                   .sweepSeconds = 0.06,
                                                                                   .decaySeconds = 0.35,
                                                                                   .lengthSeconds = 0.9,
                                                                                   .click = 0.1,
                                                                                   .drive = 1.3,
                                                                                   .reverbSeconds = 2.0,
                                                                                   .reverbWet = 0.35},
                                                                                  random),
                                                                        "boom", 64, 128)));
    ids.snare = builder.addInstrument(
        singleSampleInstrument("stone snare", toXmSample(synthSnare({.rate = 22050.0,
                                                                     .toneHz = 150.0,
                                                                     .noiseDecaySeconds = 0.14,
                                                                     .noiseBrightHz = 2400.0,
                                                                     .lengthSeconds = 0.9,
                                                                     .reverbSeconds = 2.6,
                                                                     .reverbWet = 0.7},
                                                                    random),
                                                         "stone snare", 64, 140)));
    ids.hat = builder.addInstrument(singleSampleInstrument(
        "metal tick",
        toXmSample(
            synthHat({.highPassHz = 5200.0, .decaySeconds = 0.025, .lengthSeconds = 0.07, .metal = 0.7},
                     random),
            "metal tick", 64, 176)));
    // Only this song adds a metal instrument; the looping song sets its metal level to 0 and adds
    // none.
    ids.metal = builder.addInstrument(singleSampleInstrument(
        "struck copper", toXmSample(synthMetal({.decaySeconds = 0.8, .lengthSeconds = 2.0}, random),
                                    "struck copper", 64, 128)));

    // sustainedEnvelope(6, 40, 48, 40) gives (0,0), (6,64), (46,48), (86,0), holding 48 from tick
    // 46 until key off, with fadeout 0x200.
    ids.bass = builder.addInstrument(singleSampleInstrument("deep bass",
                                                            toXmSample(synthBass({.cutoffStartHz = 900.0,
                                                                                  .cutoffEndHz = 260.0,
                                                                                  .sweepSeconds = 0.3,
                                                                                  .resonance = 1.2,
                                                                                  .sub = 0.8,
                                                                                  .attackSeconds = 0.6}),
                                                                       "deep bass", 64, 128),
                                                            sustainedEnvelope(6, 40, 48, 40), 0x200));

    // sustainedEnvelope(32, 40, 52, 80) gives (0,0), (32,64), (72,52), (152,0): a slow rise, a
    // hold at 52 and a long fall after key off.
    XmInstrument pad = singleSampleInstrument("cavern pad",
                                              toXmSample(synthPad({.loopSeconds = 2.5,
                                                                   .detuneCycles = 2,
                                                                   .octaveBelow = 0.45,
                                                                   .cutoffHz = 950.0,
                                                                   .reverbSeconds = 3.0,
                                                                   .reverbWet = 0.6,
                                                                   .harmonicTilt = 1.2}),
                                                         "cavern pad", 64, 128),
                                              sustainedEnvelope(32, 40, 52, 80), 0x100);
    // swayingPanEnvelope(600, 10) gives (0,32), (150,42), (450,22), (600,32), looping.
    pad.panningEnvelope = swayingPanEnvelope(600, 10);
    ids.pad = builder.addInstrument(std::move(pad));
    // sustainedEnvelope(48, 40, 50, 96) gives (0,0), (48,64), (88,50), (184,0), slower than the
    // first pad at both ends.
    XmInstrument padAlt = singleSampleInstrument("ghost choir",
                                                 toXmSample(synthPad({.loopSeconds = 2.5,
                                                                      .detuneCycles = 4,
                                                                      .octaveBelow = 0.0,
                                                                      .cutoffHz = 1700.0,
                                                                      .resonance = 1.4,
                                                                      .reverbSeconds = 3.0,
                                                                      .reverbWet = 0.7,
                                                                      .harmonicTilt = 1.5}),
                                                            "ghost choir", 64, 128),
                                                 sustainedEnvelope(48, 40, 50, 96), 0x100);
    // swayingPanEnvelope(480, 14) gives (0,32), (120,46), (360,18), (480,32): a wider and shorter
    // sweep than the first pad's.
    padAlt.panningEnvelope = swayingPanEnvelope(480, 14);
    ids.padAlt = builder.addInstrument(std::move(padAlt));

    // No envelope or fadeout is passed, so the bell keeps a default-constructed XmEnvelope and
    // fadeout 0.
    ids.bell = builder.addInstrument(
        singleSampleInstrument("gong bell", toXmSample(synthBell({.ratio = 1.41,
                                                                  .indexStart = 4.0,
                                                                  .indexEnd = 0.8,
                                                                  .indexDecaySeconds = 0.5,
                                                                  .decaySeconds = 0.9,
                                                                  .lengthSeconds = 2.0,
                                                                  .reverbSeconds = 3.0,
                                                                  .reverbWet = 0.45}),
                                                       "gong bell", 64, 150)));

    // sustainedEnvelope(10, 30, 46, 40) gives (0,0), (10,64), (40,46), (80,0).
    XmInstrument lead = singleSampleInstrument(
        "dark reed",
        toXmSample(synthLead({.loopSeconds = 0.8, .width = 0.18, .widthMovement = 0.06, .cutoffHz = 1300.0}),
                   "dark reed", 64, 108),
        sustainedEnvelope(10, 30, 46, 40), 0x200);
    // The vibrato fields are set after construction because singleSampleInstrument takes none. The
    // waveform stays at its default here, while the looping lead sets kSine.
    lead.vibratoSweep = 40;
    lead.vibratoDepth = 4;
    lead.vibratoRate = 6;
    ids.lead = builder.addInstrument(std::move(lead));
    return ids;
}

}  // namespace veldrin::tools
