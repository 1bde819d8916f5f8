// The XM writer: what it writes must read back in libopenmpt as written, and sound at the pitch asked for.
#include "tools/composer/xm_writer.h"

#include <gtest/gtest.h>

#include <libopenmpt/libopenmpt.hpp>
#include <stdexcept>

#include "song_render.h"
#include "tools/composer/song_builder.h"
#include "tools/composer/synth_core.h"
#include "tools/maths/exact.h"

namespace veldrin::tools {
namespace {

// Two seconds of a sine of the given pitch at the given rate.
SynthSample sineSample(double rate, double pitchHz) {
    SynthSample sample;
    sample.rate = rate;
    sample.pitchHz = pitchHz;
    for (std::size_t i = 0; i < static_cast<std::size_t>(2 * rate); ++i) {
        sample.wave.push_back(maths::exactSin(maths::kTwoPi * pitchHz * static_cast<double>(i) / rate));
    }
    return sample;
}

// Two channels; patterns of 64, 32 and 16 rows; orders 0 1 0 2; two instruments.
XmModule smallModule() {
    XmModule module;
    module.name = "writer test";
    module.channels = 2;
    module.speed = 6;
    module.tempo = 125;
    module.orders = {0, 1, 0, 2};
    for (const int rows : {64, 32, 16}) {
        XmPattern pattern;
        pattern.rows = rows;
        pattern.cells.resize(static_cast<std::size_t>(rows) * 2);
        module.patterns.push_back(pattern);
    }
    // Cells with every combination of fields: all five (stored unpacked), some, none.
    module.patterns[0].cells[0] = {kXmNoteC4, 1, xm_volume::setVolume(40), xm_effect::kVibrato, 0x44};
    module.patterns[0].cells[1] = {kXmNoteC4 + 7, 2, 0, 0, 0};
    module.patterns[0].cells[2 * 5 + 1] = {kXmNoteKeyOff, 0, 0, 0, 0};
    module.patterns[0].cells[2 * 9] = {0, 0, 0, xm_effect::kTonePortamento, 0x20};
    module.patterns[1].cells[2 * 31 + 1] = {1, 1, xm_volume::setVolume(64), 0, 0};
    module.patterns[2].cells[2 * 15] = {kXmNoteHighest, 2, 0, xm_effect::kArpeggio, 0x37};
    SynthSample looped = sineSample(22050.0, 441.0);
    looped.loopStart = 1000;  // 20 whole cycles
    looped.loopLength = 2000;
    module.instruments.push_back(singleSampleInstrument("sine", toXmSample(looped, "sine", 64, 128),
                                                        sustainedEnvelope(2, 10, 40, 20), 0x200));
    XmInstrument second =
        singleSampleInstrument("short", toXmSample(sineSample(8000.0, 100.0), "short", 48, 30));
    second.vibratoDepth = 4;
    second.vibratoRate = 20;
    module.instruments.push_back(second);
    return module;
}

TEST(XmWriter, ModuleReadsBackInLibopenmpt) {
    const XmModule module = smallModule();
    const std::vector<std::uint8_t> bytes = writeXm(module);
    const openmpt::module player(bytes.data(), bytes.size());
    EXPECT_EQ(player.get_num_orders(), 4);
    EXPECT_EQ(player.get_num_patterns(), 3);
    EXPECT_EQ(player.get_num_channels(), 2);
    EXPECT_EQ(player.get_num_instruments(), 2);
    EXPECT_EQ(player.get_num_samples(), 2);
    EXPECT_EQ(player.get_instrument_names(), (std::vector<std::string>{"sine", "short"}));
    EXPECT_EQ(player.get_metadata("title"), "writer test");
    EXPECT_EQ(player.get_order_pattern(2), 0);
    EXPECT_EQ(player.get_pattern_num_rows(1), 32);
    // 64 + 32 + 64 + 16 rows of 6 ticks, each tick 2.5 / 125 seconds.
    EXPECT_NEAR(player.get_duration_seconds(), 176 * 6 * 2.5 / 125, 1e-6);
}

TEST(XmWriter, PatternCellsReadBackAsWritten) {
    const XmModule module = smallModule();
    const std::vector<std::uint8_t> bytes = writeXm(module);
    const openmpt::module player(bytes.data(), bytes.size());
    // libopenmpt numbers notes from its own origin: every written note comes back shifted by
    // one constant, key off comes back as its own code, and empty cells stay empty.
    const int shift =
        player.get_pattern_row_channel_command(0, 0, 0, openmpt::module::command_note) - kXmNoteC4;
    for (std::size_t p = 0; p < module.patterns.size(); ++p) {
        const XmPattern& pattern = module.patterns[p];
        for (int row = 0; row < pattern.rows; ++row) {
            for (int channel = 0; channel < 2; ++channel) {
                const XmCell& cell = pattern.cells[static_cast<std::size_t>(row * 2 + channel)];
                const auto pi = static_cast<std::int32_t>(p);
                const int note =
                    player.get_pattern_row_channel_command(pi, row, channel, openmpt::module::command_note);
                const int instrument = player.get_pattern_row_channel_command(
                    pi, row, channel, openmpt::module::command_instrument);
                const int parameter = player.get_pattern_row_channel_command(
                    pi, row, channel, openmpt::module::command_parameter);
                SCOPED_TRACE(::testing::Message()
                             << "pattern " << p << " row " << row << " channel " << channel);
                if (cell.note == 0) {
                    EXPECT_EQ(note, 0);
                } else if (cell.note != kXmNoteKeyOff) {
                    EXPECT_EQ(note, cell.note + shift);
                } else {
                    EXPECT_GT(note, kXmNoteHighest + shift);
                }
                EXPECT_EQ(instrument, cell.instrument);
                EXPECT_EQ(parameter, cell.parameter);
            }
        }
    }
    EXPECT_EQ(player.format_pattern_row_channel_command(0, 0, 0, openmpt::module::command_effect), "4");
    EXPECT_EQ(player.format_pattern_row_channel_command(0, 9, 0, openmpt::module::command_effect), "3");
    EXPECT_EQ(player.format_pattern_row_channel_command(2, 15, 0, openmpt::module::command_effect), "0");
}

TEST(XmWriter, SixteenBitSamplesAreDeltaEncodedWithWrapAround) {
    XmModule module = smallModule();
    module.instruments.resize(1);
    XmSample& sample = module.instruments[0].samples[0];
    sample.data = {0, 32767, -32768, -1, 1000, -1000};
    sample.loop = XmLoop::kNone;
    sample.loopLength = 0;
    const std::vector<std::uint8_t> bytes = writeXm(module);
    // The only sample's data ends the file: differences of successive values, little-endian.
    const std::vector<std::uint16_t> expected = {0, 32767, 1, 32767, 1001, static_cast<std::uint16_t>(-2000)};
    ASSERT_GE(bytes.size(), expected.size() * 2);
    const std::size_t start = bytes.size() - expected.size() * 2;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(bytes[start + 2 * i] | (bytes[start + 2 * i + 1] << 8), expected[i]) << "value " << i;
    }
}

TEST(XmWriter, InstrumentHeaderHoldsEnvelopeVibratoAndLoop) {
    XmModule module = smallModule();
    module.instruments.resize(1);
    const std::vector<std::uint8_t> bytes = writeXm(module);
    // The instrument follows the header (60 + 276 bytes) and the three packed patterns.
    std::size_t offset = 336;
    for (int p = 0; p < 3; ++p) {
        offset += 9 + (bytes[offset + 7] | (bytes[offset + 8] << 8));
    }
    const auto u16 = [&](std::size_t at) { return bytes[offset + at] | (bytes[offset + at + 1] << 8); };
    EXPECT_EQ(u16(0), 263);  // header size
    EXPECT_EQ(u16(27), 1);   // one sample
    EXPECT_EQ(u16(129), 0);  // first volume point: tick 0, value 0
    EXPECT_EQ(u16(133), 2);  // second point at tick 2, full volume
    EXPECT_EQ(u16(135), 64);
    EXPECT_EQ(bytes[offset + 225], 4);  // four volume points
    EXPECT_EQ(bytes[offset + 227], 2);  // sustain on the third
    EXPECT_EQ(bytes[offset + 233], 3);  // volume envelope on, with sustain
    EXPECT_EQ(u16(239), 0x200);         // fadeout
    const std::size_t sample = offset + 263;
    const auto u32 = [&](std::size_t at) { return u16(263 + at) | (u16(263 + at + 2) << 16); };
    EXPECT_EQ(u32(0), 88200U);            // length in bytes: two seconds at 22050 Hz, 16 bits
    EXPECT_EQ(u32(4), 2000U);             // loop start in bytes
    EXPECT_EQ(u32(8), 4000U);             // loop length in bytes
    EXPECT_EQ(bytes[sample + 14], 0x11);  // forward loop, 16-bit
}

TEST(XmWriter, RejectsModulesTheFormatCannotHold) {
    const std::vector<std::pair<const char*, void (*)(XmModule&)>> cases = {
        {"no orders", [](XmModule& m) { m.orders.clear(); }},
        {"257 orders", [](XmModule& m) { m.orders.assign(257, 0); }},
        {"order names a missing pattern", [](XmModule& m) { m.orders.push_back(3); }},
        {"restart past the end", [](XmModule& m) { m.restartPosition = 4; }},
        {"33 channels", [](XmModule& m) { m.channels = 33; }},
        {"cells not rows x channels", [](XmModule& m) { m.patterns[1].cells.pop_back(); }},
        {"note above key off", [](XmModule& m) { m.patterns[0].cells[3].note = 98; }},
        {"13 envelope points",
         [](XmModule& m) {
             m.instruments[0].volumeEnvelope.points.clear();
             for (std::uint16_t i = 0; i < 13; ++i) {
                 m.instruments[0].volumeEnvelope.points.push_back({i, 10});
             }
         }},
        {"envelope ticks not increasing",
         [](XmModule& m) { m.instruments[0].volumeEnvelope.points[1].tick = 0; }},
        {"sustain beyond the points", [](XmModule& m) { m.instruments[0].volumeEnvelope.sustainPoint = 4; }},
        {"loop outside the sample", [](XmModule& m) { m.instruments[0].samples[0].loopStart = 43000; }},
        {"vibrato depth 16", [](XmModule& m) { m.instruments[1].vibratoDepth = 16; }},
        {"sample volume 65", [](XmModule& m) { m.instruments[1].samples[0].volume = 65; }},
    };
    for (const auto& [what, damage] : cases) {
        XmModule module = smallModule();
        damage(module);
        EXPECT_THROW(writeXm(module), std::invalid_argument) << what;
    }
}

// A module playing one instrument's sample at one note from the first row.
std::vector<std::uint8_t> oneNoteModule(XmSample sample, int note) {
    XmModule module = smallModule();
    module.instruments.resize(1);
    module.instruments[0].samples[0] = std::move(sample);
    module.instruments[0].volumeEnvelope = {};
    for (XmPattern& pattern : module.patterns) {
        std::fill(pattern.cells.begin(), pattern.cells.end(), XmCell{});
    }
    module.patterns[0].cells[0] = {static_cast<std::uint8_t>(note), 1, xm_volume::setVolume(64), 0, 0};
    return writeXm(module);
}

double renderedPitch(const std::vector<std::uint8_t>& module, double expectedHz) {
    const auto audio = testing::renderSong(module, {.order = 0, .seconds = 1.5, .soloChannels = {}});
    return testing::dominantFrequencyHz(audio, expectedHz * 0.9, expectedHz * 1.1);
}

// Tuning: note C-4 must sound at middle C whatever the sample's rate and pitch (to the player's
// 1/16-semitone steps), and exactly for cycles of framesPerCycleForMiddleC frames.
TEST(XmWriter, RelativeNoteAndFinetuneTuneMiddleC) {
    constexpr double kSixteenthSemitone = 1.0036184;  // 2^(1/192)
    struct Case {
        double rate;
        double pitchHz;  // 0: a cycle of exactly framesPerCycleForMiddleC frames
        int note;
        double expectedHz;
    };
    const std::vector<Case> cases = {
        {22050.0, 262.0, kXmNoteC4, kMiddleCHz},        {44100.0, 523.0, kXmNoteC4, kMiddleCHz},
        {8000.0, 100.0, kXmNoteC4, kMiddleCHz},         {32000.0, 300.0, kXmNoteC4 - 12, kMiddleCHz / 2},
        {22050.0, 0.0, kXmNoteC4, kMiddleCHz},          {22050.0, 0.0, kXmNoteC4 + 9, 440.0},
        {11025.0, 0.0, kXmNoteC4 - 24, kMiddleCHz / 4},
    };
    for (const Case& c : cases) {
        const double pitch = c.pitchHz > 0.0 ? c.pitchHz : c.rate / framesPerCycleForMiddleC(c.rate, 262.0);
        // The spectrum measures to about 0.08 Hz (0.05% at middle C); a tuning step is 0.36%.
        const double measuring = std::max(0.0005, 0.08 / c.expectedHz);
        const double tolerance = c.pitchHz > 0.0 ? (kSixteenthSemitone - 1.0) / 2 + measuring : measuring;
        const double measured = renderedPitch(
            oneNoteModule(toXmSample(sineSample(c.rate, pitch), "sine", 64, 128), c.note), c.expectedHz);
        EXPECT_NEAR(measured / c.expectedHz, 1.0, tolerance)
            << "rate " << c.rate << " pitch " << pitch << " note " << c.note;
    }
}

TEST(XmWriter, FinetuneIsAMultipleOfTheSixteenthSemitoneStep) {
    for (const double rate : {8000.0, 11025.0, 22050.0, 44100.0}) {
        for (double pitch = 50.0; pitch < 2000.0; pitch *= 1.0137) {
            const SampleTuning tuning = tuneForMiddleC(rate, pitch);
            EXPECT_EQ(tuning.finetune % 8, 0) << rate << " " << pitch;
            EXPECT_LE(std::abs(tuning.finetune), 64) << rate << " " << pitch;
        }
    }
}

}  // namespace
}  // namespace veldrin::tools
