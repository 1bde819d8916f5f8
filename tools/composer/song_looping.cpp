// "looping.xm": the main part's song. Driving and bright: a sixteenth-note pluck, an octave bass,
// a pulse lead singing the motif with an echo; about four minutes, then it starts again.
#include "tools/composer/instruments.h"
#include "tools/composer/song_plans.h"

namespace veldrin::tools {
namespace {

using namespace numeral;

// Four-on-the-floor with offbeat open hats.
const Groove kMainGroove = {"X...X...X...X...", "....X.......X...", "x.x.O.x.x.xgO.x.", "................"};
// Used only by the return section; kMainGroove above is used only by main.
const Groove kMainGrooveB = {"X...X...X...X.x.", "....X.......X..g", "xgx.O.xgx.x.O.xx", "................"};
// The groove of the build and outro sections.
const Groove kBuildGroove = {"X.......X.......", "................", "..x...x...x...x.", "................"};
// The groove of the build2 and rebuild sections.
const Groove kBuildGroove2 = {"X...X...X...X...", "............X...", "x.x.x.x.x.x.x.x.", "................"};
// Shared as the fill of build2, main, rebuild and return. Like every groove in this song, its
// fourth string is empty.
const Groove kFill = {"X...X...X.X.X...", "....X...x.xoXxXX", "x.x.x.x.x.......", "................"};

}  // namespace

SongPlan loopingPlan() {
    SongPlan plan;
    plan.name = "Veldrin - Brass Hall";
    plan.seed = 0x100F'11A6ULL;
    plan.key = MinorKey{45};  // A minor
    // Tempo 128, against 80 for the fx song; neither plan sets a speed here.
    plan.tempo = 128;
    plan.rowsPerPattern = 32;
    plan.melodyOctave = 1;
    plan.echoDelayRows = 3;
    // Metal is 0, and addLoopingInstruments adds no metal instrument.
    plan.mix = MixLevels{.kick = 64,
                         .snare = 60,
                         .hat = 38,
                         .metal = 0,
                         .bass = 50,
                         .pad = 34,
                         .melody = 46,
                         .echo = 20,
                         .arp = 32,
                         .bell = 40};
    const std::vector<int> mainChords = {kI, kVI, kIII, kVII};
    const std::vector<int> breakChords = {kI, kIV, kVII, kIII};
    const std::vector<int> introChords = {kI, kVI, kIV, kV};
    // The pattern counts are 4+4+4+16+8+4+16+8 = 64 order entries. The intro sets only a
    // progression and pads and leaves groove, bass and melody at their defaults. Any intensity a
    // section omits also keeps its default.
    plan.sections = {
        {.name = "intro", .patterns = 4, .progression = introChords, .pads = PadStyle::kSwell},
        {.name = "build",
         .patterns = 4,
         .progression = mainChords,
         .pads = PadStyle::kHold,
         .bass = BassStyle::kPulse,
         .groove = &kBuildGroove,
         .intensity = 52},
        {.name = "build2",
         .patterns = 4,
         .progression = mainChords,
         .pads = PadStyle::kHold,
         .bass = BassStyle::kDriving,
         .groove = &kBuildGroove2,
         .fill = &kFill,
         .arp = ArpStyle::kPluckSixteenths,
         .intensity = 58},
        {.name = "main",
         .patterns = 16,
         .progression = mainChords,
         .pads = PadStyle::kHold,
         .bass = BassStyle::kDriving,
         .groove = &kMainGroove,
         .fill = &kFill,
         .melody = MelodyVoice::kLead,
         .arp = ArpStyle::kPluckSixteenths},
        {.name = "break",
         .patterns = 8,
         .progression = breakChords,
         .pads = PadStyle::kHold,
         .altPad = true,
         .bass = BassStyle::kDrone,
         .arp = ArpStyle::kBellArpeggio,
         .intensity = 44},
        {.name = "rebuild",
         .patterns = 4,
         .progression = mainChords,
         .pads = PadStyle::kSwell,
         .bass = BassStyle::kPulse,
         .groove = &kBuildGroove2,
         .fill = &kFill,
         .melody = MelodyVoice::kBell,
         .intensity = 56},
        {.name = "return",
         .patterns = 16,
         .progression = mainChords,
         .pads = PadStyle::kHold,
         .bass = BassStyle::kDriving,
         .groove = &kMainGrooveB,
         .fill = &kFill,
         .melody = MelodyVoice::kLead,
         .motifShift = 2,
         .arp = ArpStyle::kPluckSixteenths},
        {.name = "outro",
         .patterns = 8,
         .progression = introChords,
         .pads = PadStyle::kHold,
         .altPad = true,
         .bass = BassStyle::kDrone,
         .groove = &kBuildGroove,
         .melody = MelodyVoice::kBell,
         .intensity = 40},
    };
    return plan;
}

// Instruments are numbered in call order: kick 1, snare 2, hat 3, openHat 4, bass 5, pad 6, padAlt
// 7, pluck 8, bell 9, lead 10. The shared ComposerRandom goes to the kick, snare, both hats and
// the pluck, so reordering those calls changes what each one draws. metal is never assigned and
// keeps its default.
SongInstruments addLoopingInstruments(SongBuilder& builder, ComposerRandom& random) {
    SongInstruments ids;
    ids.kick = builder.addInstrument(singleSampleInstrument(
        "kick",
        toXmSample(synthKick({.decaySeconds = 0.2, .lengthSeconds = 0.42}, random), "kick", 64, 128)));
    ids.snare = builder.addInstrument(singleSampleInstrument(
        "snare",
        toXmSample(synthSnare({.lengthSeconds = 0.42, .reverbSeconds = 0.8, .reverbWet = 0.5}, random),
                   "snare", 64, 116)));
    // Empty parameters take every synthHat default, and the sample name differs from the
    // instrument name.
    ids.hat = builder.addInstrument(
        singleSampleInstrument("hat", toXmSample(synthHat({}, random), "closed hat", 64, 170)));
    ids.openHat = builder.addInstrument(singleSampleInstrument(
        "open hat", toXmSample(synthHat({.decaySeconds = 0.11, .lengthSeconds = 0.3, .metal = 0.45}, random),
                               "open hat", 64, 150)));

    // sustainedEnvelope(1, 14, 40, 3) gives (0,0), (1,64), (15,40), (18,0): an almost instant
    // attack and a three-tick release. Its fadeout of 0x800 is the largest in either song.
    XmInstrument bass = singleSampleInstrument("bass", toXmSample(synthBass({}), "saw bass", 64, 128),
                                               sustainedEnvelope(1, 14, 40, 3), 0x800);
    ids.bass = builder.addInstrument(std::move(bass));

    // sustainedEnvelope(48, 30, 50, 90) gives (0,0), (48,64), (78,50), (168,0).
    XmInstrument pad = singleSampleInstrument(
        "pad",
        toXmSample(synthPad({.rate = 32000.0, .cutoffHz = 3600.0, .reverbSeconds = 2.0, .reverbWet = 0.35}),
                   "bright pad", 64, 128),
        sustainedEnvelope(48, 30, 50, 90), 0x100);
    // swayingPanEnvelope(384, 8) gives (0,32), (96,40), (288,24), (384,32), looping.
    pad.panningEnvelope = swayingPanEnvelope(384, 8);
    ids.pad = builder.addInstrument(std::move(pad));
    // sustainedEnvelope(64, 30, 54, 110) gives (0,0), (64,64), (94,54), (204,0).
    XmInstrument padAlt = singleSampleInstrument("warm pad",
                                                 toXmSample(synthPad({.rate = 32000.0,
                                                                      .detuneCycles = 3,
                                                                      .octaveBelow = 0.5,
                                                                      .cutoffHz = 1400.0,
                                                                      .harmonicTilt = 1.3}),
                                                            "warm pad", 64, 128),
                                                 sustainedEnvelope(64, 30, 54, 110), 0x100);
    // swayingPanEnvelope(512, 10) gives (0,32), (128,42), (384,22), (512,32).
    padAlt.panningEnvelope = swayingPanEnvelope(512, 10);
    ids.padAlt = builder.addInstrument(std::move(padAlt));

    ids.pluck = builder.addInstrument(singleSampleInstrument(
        "pluck",
        toXmSample(
            synthPluck({.rate = 44100.0, .decay = 0.996, .brightness = 0.75, .lengthSeconds = 0.8}, random),
            "pluck", 64, 88)));
    // With no envelope passed, the bell keeps a default XmEnvelope and fadeout 0.
    ids.bell = builder.addInstrument(singleSampleInstrument(
        "bell", toXmSample(synthBell({.lengthSeconds = 1.4, .reverbSeconds = 1.2, .reverbWet = 0.3}),
                           "fm bell", 64, 180)));

    // sustainedEnvelope(2, 16, 48, 16) gives (0,0), (2,64), (18,48), (34,0), with fadeout 0x300.
    XmInstrument lead = singleSampleInstrument(
        "lead", toXmSample(synthLead({.rate = 44100.0, .cutoffHz = 5000.0}), "pulse lead", 64, 112),
        sustainedEnvelope(2, 16, 48, 16), 0x300);
    lead.vibratoWaveform = XmVibratoWaveform::kSine;
    lead.vibratoSweep = 24;
    lead.vibratoDepth = 3;
    lead.vibratoRate = 10;
    ids.lead = builder.addInstrument(std::move(lead));
    return ids;
}

}  // namespace veldrin::tools
