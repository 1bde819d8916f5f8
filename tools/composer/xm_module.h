// The records of an XM module as the composer builds it: song header, patterns, instruments, samples.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace veldrin::tools {

// Note numbers of the XM format: 1 is C-0, 49 is C-4, 96 is B-7; 97 releases the note (key off).
inline constexpr std::uint8_t kXmNoteNone = 0;
inline constexpr std::uint8_t kXmNoteC4 = 49;
inline constexpr std::uint8_t kXmNoteHighest = 96;
inline constexpr std::uint8_t kXmNoteKeyOff = 97;

// XM effect numbers (the effect column), as the trackers show them.
namespace xm_effect {
inline constexpr std::uint8_t kArpeggio = 0x0;
inline constexpr std::uint8_t kPortamentoUp = 0x1;
inline constexpr std::uint8_t kPortamentoDown = 0x2;
inline constexpr std::uint8_t kTonePortamento = 0x3;
inline constexpr std::uint8_t kVibrato = 0x4;
inline constexpr std::uint8_t kTremolo = 0x7;
inline constexpr std::uint8_t kSetPanning = 0x8;
inline constexpr std::uint8_t kVolumeSlide = 0xA;
inline constexpr std::uint8_t kSetVolume = 0xC;
inline constexpr std::uint8_t kExtended = 0xE;  // parameter high nibble selects: 0xC note cut, 0xD note delay
inline constexpr std::uint8_t kSetSpeed = 0xF;
}  // namespace xm_effect

// Volume-column commands: a volume 0..64 is written as 0x10 + volume; the others carry a nibble.
namespace xm_volume {
inline constexpr std::uint8_t kNone = 0x00;
inline constexpr std::uint8_t kSetBase = 0x10;         // 0x10..0x50: set volume 0..64
inline constexpr std::uint8_t kSlideDown = 0x60;       // + speed
inline constexpr std::uint8_t kSlideUp = 0x70;         // + speed
inline constexpr std::uint8_t kFineDown = 0x80;        // + amount
inline constexpr std::uint8_t kFineUp = 0x90;          // + amount
inline constexpr std::uint8_t kVibratoDepth = 0xB0;    // + depth
inline constexpr std::uint8_t kSetPanning = 0xC0;      // + panning / 16
inline constexpr std::uint8_t kTonePortamento = 0xF0;  // + speed
inline constexpr std::uint8_t setVolume(int volume) {
    return static_cast<std::uint8_t>(kSetBase + (volume < 0 ? 0 : (volume > 64 ? 64 : volume)));
}
}  // namespace xm_volume

// One cell of a pattern: one row of one channel. All zero is an empty cell.
struct XmCell {
    std::uint8_t note = kXmNoteNone;
    std::uint8_t instrument = 0;  // 1-based; 0 keeps the channel's instrument
    std::uint8_t volume = xm_volume::kNone;
    std::uint8_t effect = 0;
    std::uint8_t parameter = 0;

    bool operator==(const XmCell&) const = default;
};

struct XmPattern {
    int rows = 64;
    std::vector<XmCell> cells;  // rows * channels, row by row

    bool operator==(const XmPattern&) const = default;
};

// An envelope of up to 12 points; x in ticks (increasing), y 0..64.
struct XmEnvelopePoint {
    std::uint16_t tick = 0;
    std::uint16_t value = 0;
};

struct XmEnvelope {
    std::vector<XmEnvelopePoint> points;  // empty: the envelope is off
    int sustainPoint = -1;                // -1: none
    int loopStart = -1;                   // -1: no loop
    int loopEnd = -1;
};

enum class XmLoop : std::uint8_t { kNone = 0, kForward = 1, kPingPong = 2 };

// A 16-bit sample; loop positions in sample frames.
struct XmSample {
    std::string name;
    std::vector<std::int16_t> data;
    std::uint32_t loopStart = 0;
    std::uint32_t loopLength = 0;
    XmLoop loop = XmLoop::kNone;
    std::uint8_t volume = 64;      // 0..64
    std::int8_t finetune = 0;      // 1/128 semitone
    std::uint8_t panning = 128;    // 0 left .. 255 right
    std::int8_t relativeNote = 0;  // semitones added to the played note
};

enum class XmVibratoWaveform : std::uint8_t { kSine = 0, kSquare = 1, kRampDown = 2, kRampUp = 3 };

struct XmInstrument {
    std::string name;
    std::vector<XmSample> samples;
    std::array<std::uint8_t, 96> noteSample{};  // sample index (0-based) for each note C-0..B-7
    XmEnvelope volumeEnvelope;
    XmEnvelope panningEnvelope;
    XmVibratoWaveform vibratoWaveform = XmVibratoWaveform::kSine;
    std::uint8_t vibratoSweep = 0;  // ticks until the vibrato reaches its depth
    std::uint8_t vibratoDepth = 0;  // 0..15
    std::uint8_t vibratoRate = 0;   // 0..63
    std::uint16_t fadeout = 0;      // volume lost per tick after key off, 0..0xFFF
};

struct XmModule {
    std::string name;
    std::string trackerName = "Veldrin composer";
    int channels = 8;  // 2..32
    int speed = 6;     // ticks per row
    int tempo = 125;   // the XM "BPM": a tick lasts 2.5 / tempo seconds
    int restartPosition = 0;
    bool linearFrequencies = true;
    std::vector<std::uint8_t> orders;  // pattern numbers, 1..256 entries
    std::vector<XmPattern> patterns;
    std::vector<XmInstrument> instruments;
};

}  // namespace veldrin::tools
