// The synthesised instruments: pitched ones sound at middle C for note C-4, loops close without a step.
#include "tools/composer/instruments.h"

#include <gtest/gtest.h>

#include "song_render.h"
#include "tools/composer/song_builder.h"
#include "tools/composer/xm_writer.h"

namespace veldrin::tools {
namespace {

// The 128 cells are 64 rows of 2 channels, so cells[0] is row 0 of channel 0: the note on
// instrument 1 at volume 64, the other cells left empty.
std::vector<std::uint8_t> moduleWithNote(const SynthSample& synth, int note) {
    XmModule module;
    module.channels = 2;
    module.orders = {0};
    XmPattern pattern;
    pattern.rows = 64;
    pattern.cells.resize(128);
    pattern.cells[0] = {static_cast<std::uint8_t>(note), 1, xm_volume::setVolume(64), 0, 0};
    module.patterns.push_back(pattern);
    module.instruments.push_back(singleSampleInstrument("test", toXmSample(synth, "test", 64, 128)));
    return writeXm(module);
}

struct PitchedCase {
    const char* name;
    SynthSample (*make)();
};

class PitchedInstrument : public ::testing::TestWithParam<PitchedCase> {};

TEST_P(PitchedInstrument, SoundsAtMiddleCForNoteC4AndAtA440ForA4) {
    const SynthSample synth = GetParam().make();
    for (const auto& [note, expectedHz] :
         {std::pair{int{kXmNoteC4}, kMiddleCHz}, std::pair{kXmNoteC4 + 9, 440.0}}) {
        // Renders 1.5 seconds from order 0 with no channels soloed.
        const auto audio = testing::renderSong(moduleWithNote(synth, note),
                                               {.order = 0, .seconds = 1.5, .soloChannels = {}});
        // The search spans plus or minus 5 percent, less than a semitone, so only the expected
        // note can give the peak.
        const double measured = testing::dominantFrequencyHz(audio, expectedHz * 0.95, expectedHz * 1.05);
        // 1.7 cents: the measurement's own precision; a tuning step is 6 cents.
        EXPECT_NEAR(measured / expectedHz, 1.0, 0.001) << GetParam().name << " note " << note;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Synth, PitchedInstrument,
    ::testing::Values(PitchedCase{"pad", [] { return synthPad({.detuneCycles = 0, .octaveBelow = 0.0}); }},
                      PitchedCase{
                          "pad off its home rate",
                          [] { return synthPad({.rate = 16000.0, .loopSeconds = 2.0, .detuneCycles = 0}); }},
                      PitchedCase{"bass", [] { return synthBass({}); }},
                      PitchedCase{"lead", [] { return synthLead({}); }},
                      PitchedCase{"bell", [] { return synthBell({.ratio = 2.0}); }},
                      PitchedCase{"pluck",
                                  [] {
                                      ComposerRandom random(7);
                                      return synthPluck({.lengthSeconds = 1.6}, random);
                                  }}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& c : name) {
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        return name;
    });

// A looped sample's last value must lead into its loop start as smoothly as any two neighbours
// inside the loop: no click at the loop point.
TEST(Instruments, LoopsCloseWithoutAStep) {
    ComposerRandom random(3);
    const std::vector<std::pair<const char*, SynthSample>> looped = {
        {"pad", synthPad({})},
        {"reverberant pad", synthPad({.reverbSeconds = 2.5, .reverbWet = 0.6})},
        {"bass", synthBass({})},
        {"lead", synthLead({})},
    };
    for (const auto& [name, synth] : looped) {
        const XmSample sample = toXmSample(synth, name, 64, 128);
        ASSERT_EQ(sample.loop, XmLoop::kForward) << name;
        const std::size_t start = sample.loopStart;
        const std::size_t end = start + sample.loopLength;
        ASSERT_LE(end, sample.data.size()) << name;
        // Steps and bends (second differences) across the seam are no larger than inside the loop.
        const auto at = [&](std::size_t i) {
            // Indices at or past end wrap into the loop as forward-loop playback does: at(end) is
            // the loop start's value and at(end + 1) the one after.
            return static_cast<int>(sample.data[start + (i - start) % (end - start)]);
        };
        int largestStep = 0;
        int largestBend = 0;
        // Starting at start + 2 gives every second difference two predecessors inside the loop.
        for (std::size_t i = start + 2; i < end; ++i) {
            largestStep = std::max(largestStep, std::abs(at(i) - at(i - 1)));
            largestBend = std::max(largestBend, std::abs(at(i) - 2 * at(i - 1) + at(i - 2)));
        }
        // The step from the last sample to the loop start.
        EXPECT_LE(std::abs(at(end) - at(end - 1)), largestStep) << name;
        // The two bends that straddle the seam, measured against the largest bend inside the loop.
        EXPECT_LE(std::abs(at(end) - 2 * at(end - 1) + at(end - 2)), largestBend) << name;
        EXPECT_LE(std::abs(at(end + 1) - 2 * at(end) + at(end - 1)), largestBend) << name;
    }
}

TEST(Instruments, OneShotsEndInSilence) {
    ComposerRandom random(5);
    const std::vector<std::pair<const char*, SynthSample>> oneShots = {
        {"kick", synthKick({}, random)},   {"snare", synthSnare({}, random)}, {"hat", synthHat({}, random)},
        {"metal", synthMetal({}, random)}, {"pluck", synthPluck({}, random)}, {"bell", synthBell({})},
    };
    for (const auto& [name, synth] : oneShots) {
        const XmSample sample = toXmSample(synth, name, 64, 128);
        EXPECT_EQ(sample.loop, XmLoop::kNone) << name;
        // The last value must lie within 2 of zero, so the note ends without a click.
        EXPECT_LE(std::abs(sample.data.back()), 2) << name;
        int peak = 0;
        for (const std::int16_t value : sample.data) {
            peak = std::max(peak, std::abs(static_cast<int>(value)));
        }
        // A peak of at least 30000 out of 32767.
        EXPECT_GE(peak, 30000) << name;  // normalised to use the 16 bits
    }
}

}  // namespace
}  // namespace veldrin::tools
