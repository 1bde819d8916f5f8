// A song as a plan of sections (intro, build, main, break, return, outro) and the arranger that
// writes the plan into patterns: pads, bass, drums, motif with its echo, arpeggios.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/composer/music_theory.h"
#include "tools/composer/random.h"
#include "tools/composer/song_builder.h"

namespace veldrin::tools {

// Instrument numbers (1-based) of the song's voices; 0 where the song has none.
struct SongInstruments {
    int kick = 0;
    int snare = 0;
    int hat = 0;
    int openHat = 0;
    int metal = 0;
    int bass = 0;
    int pad = 0;
    int padAlt = 0;
    int pluck = 0;
    int bell = 0;
    int lead = 0;
};

// Levels of the voices in the mix (XM volume 0..64 at full velocity).
struct MixLevels {
    int kick = 56;
    int snare = 48;
    int hat = 30;
    int metal = 40;
    int bass = 48;
    int pad = 36;
    int melody = 44;
    int echo = 20;
    int arp = 30;
    int bell = 36;
};

// One bar (16 rows) of drums per voice. 'X' accent, 'x' normal, 'o' soft, 'g' ghost, '.' rest;
// in the metal line 'H' and 'L' strike the metal high and low, and in the hat line 'O' opens the hat.
struct Groove {
    const char* kick;
    const char* snare;
    const char* hat;
    const char* metal;
};

enum class PadStyle : std::uint8_t { kNone, kHold, kSwell, kFade };
enum class BassStyle : std::uint8_t { kNone, kDrone, kPulse, kDriving, kWalking };
enum class MelodyVoice : std::uint8_t { kNone, kLead, kBell, kPluck };
enum class ArpStyle : std::uint8_t { kNone, kPluckSixteenths, kBellArpeggio, kPluckSlow };

struct Section {
    std::string name;
    int patterns = 4;
    std::vector<int> progression;  // chord root degrees, one chord per pattern, repeating
    PadStyle pads = PadStyle::kHold;
    bool altPad = false;
    BassStyle bass = BassStyle::kNone;
    const Groove* groove = nullptr;
    const Groove* fill = nullptr;  // replaces the last bar of every fourth pattern
    MelodyVoice melody = MelodyVoice::kNone;
    int motifShift = 0;  // scale degrees added to the motif
    ArpStyle arp = ArpStyle::kNone;
    int intensity = 64;  // scales drums and melody (0..64)
};

struct SongPlan {
    std::string name;
    std::uint64_t seed = 1;
    MinorKey key;
    int tempo = 125;
    int speed = 6;
    int rowsPerPattern = 32;
    int motifRowsPerStep = 1;  // stretches the motif's rhythm (2: twice as slow)
    int melodyOctave = 1;      // octaves above the key's tonic octave
    int bassOctaves = 2;       // octaves below the key's tonic octave
    int echoDelayRows = 3;
    std::vector<Section> sections;
    MixLevels mix;
    int restartOrder = 0;
};

// Channels of every song, in the order a tracker shows them.
namespace song_channel {
inline constexpr int kKick = 0;
inline constexpr int kSnare = 1;
inline constexpr int kHat = 2;
inline constexpr int kMetalA = 3;
inline constexpr int kMetalB = 4;
inline constexpr int kBass = 5;
inline constexpr int kPadA = 6;  // three voices
inline constexpr int kPadB = 9;  // three voices: pads alternate so each chord rings out
inline constexpr int kMelody = 12;
inline constexpr int kEcho = 13;
inline constexpr int kArp = 14;
inline constexpr int kBell = 15;
inline constexpr int kCount = 16;
}  // namespace song_channel

// A short melodic idea: notes on scale degrees relative to the chord root, in rows of one bar.
struct MotifNote {
    int startRow = 0;
    int lengthRows = 2;
    int degree = 0;
};
using Motif = std::vector<MotifNote>;

// 4 to 8 notes filling one bar of 16 rows, starting and ending on chord tones.
Motif generateMotif(ComposerRandom& random);

// Writes every section of the plan into the builder's order list.
void arrangeSong(const SongPlan& plan, const SongInstruments& instruments, SongBuilder& builder);

}  // namespace veldrin::tools
