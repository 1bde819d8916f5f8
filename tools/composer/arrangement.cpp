// The arranger: turns a song plan into patterns, one chord per pattern, voice by voice.
#include "tools/composer/arrangement.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <stdexcept>

namespace veldrin::tools {
namespace {

namespace ch = song_channel;

constexpr int kRowsPerBar = 16;
constexpr int kDrumPitch = kPitchC4;  // drums play at their own rate on C-4

// Pans of the pad voices: each set spread from left to right, the sets mirrored a little.
constexpr std::array<std::uint8_t, 3> kPadPanA = {0x48, 0x88, 0xC8};
constexpr std::array<std::uint8_t, 3> kPadPanB = {0x38, 0x78, 0xB8};
constexpr std::uint8_t kEchoPan = 0xC0;
constexpr std::uint8_t kMetalPanA = 0x50;
constexpr std::uint8_t kMetalPanB = 0xB0;

int velocityOf(char symbol) {
    switch (symbol) {
        case 'X':
        case 'H':
        case 'O':
            return 64;
        case 'x':
        case 'L':
            return 50;
        case 'o':
            return 36;
        case 'g':
            return 22;
        default:
            return 0;
    }
}

int scaled(int level, int velocity, int intensity) {
    return std::clamp(level * velocity / 64 * intensity / 64, 1, 64);
}

// A degree folded into 0..6 (the chord's root inside the tonic's octave).
int foldDegree(int degree) {
    return ((degree % 7) + 7) % 7;
}

// Chord tones of a motif, as degrees above the chord's root: root, third, fifth, octave.
constexpr std::array<int, 4> kMotifChordTones = {0, 2, 4, 7};

// The chord tone (in the octave of the motif, or the next one down) nearest to a degree.
int nearestChordTone(int degree) {
    int nearest = kMotifChordTones[0];
    for (const int octave : {-7, 0}) {
        for (const int tone : kMotifChordTones) {
            if (std::abs(tone + octave - degree) < std::abs(nearest - degree)) {
                nearest = tone + octave;
            }
        }
    }
    return nearest;
}

struct ArrangerState {
    std::vector<int> padVoicing;
    bool padsSounding = false;
    bool padSetB = false;
    bool padAlt = false;
    bool melodySounding = false;
    int lastMelodyPitch = -1;
    int metalToggle = 0;
};

struct PatternContext {
    const SongPlan& plan;
    const SongInstruments& instruments;
    const Section& section;
    Chord chord;
    Chord nextChord;
    int indexInSection;  // pattern number inside the section
    bool lastOfSection;
};

void writePads(PatternWriter& out, const PatternContext& context, ArrangerState& state) {
    const int rows = out.rows();
    const int oldBase = state.padSetB ? ch::kPadB : ch::kPadA;
    if (context.section.pads == PadStyle::kNone) {
        if (state.padsSounding) {
            for (int voice = 0; voice < 3; ++voice) {
                out.keyOff(0, oldBase + voice);
            }
            state.padsSounding = false;
        }
        return;
    }
    const MixLevels& mix = context.plan.mix;
    const MinorKey& key = context.plan.key;
    const std::vector<int> voicing =
        voiceChord(key, context.chord, 3, key.tonicPitch - 3, key.tonicPitch + 15, state.padVoicing);
    const bool sameSound =
        state.padsSounding && voicing == state.padVoicing && state.padAlt == context.section.altPad;
    int base = oldBase;
    int startVolume = mix.pad;
    if (context.section.pads == PadStyle::kSwell) {
        startVolume = std::max(4, mix.pad - 20);
    }
    if (!sameSound) {
        // The new chord goes to the other set of channels, so the old one rings out while it releases.
        if (state.padsSounding) {
            for (int voice = 0; voice < 3; ++voice) {
                out.keyOff(0, oldBase + voice);
            }
        }
        state.padSetB = !state.padSetB;
        base = state.padSetB ? ch::kPadB : ch::kPadA;
        const int instrument = context.section.altPad && context.instruments.padAlt != 0
                                   ? context.instruments.padAlt
                                   : context.instruments.pad;
        const auto& pans = state.padSetB ? kPadPanB : kPadPanA;
        for (int voice = 0; voice < 3; ++voice) {
            out.note(0, base + voice, voicing[static_cast<std::size_t>(voice)], instrument, startVolume);
            out.effect(0, base + voice, xm_effect::kSetPanning, pans[static_cast<std::size_t>(voice)]);
        }
        state.padVoicing = voicing;
        state.padsSounding = true;
        state.padAlt = context.section.altPad;
    }
    // Volume slides shape the chord: a swell opens it like a filter, a fade lets it go.
    for (int row = 4; row < rows; row += 4) {
        for (int voice = 0; voice < 3; ++voice) {
            if (context.section.pads == PadStyle::kSwell && row <= 16) {
                out.effect(row, base + voice, xm_effect::kVolumeSlide, 0x10);
            } else if (context.section.pads == PadStyle::kFade && row >= 8) {
                out.effect(row, base + voice, xm_effect::kVolumeSlide, 0x01);
            }
        }
    }
}

int bassPitch(const SongPlan& plan, int degree) {
    return plan.key.pitchOf(foldDegree(degree)) - 12 * plan.bassOctaves;
}

void writeBass(PatternWriter& out, const PatternContext& context, ComposerRandom& random) {
    const int rows = out.rows();
    const int instrument = context.instruments.bass;
    const int level = context.plan.mix.bass;
    const MinorKey& key = context.plan.key;
    const int root = bassPitch(context.plan, context.chord.rootDegree);
    const int nextRoot = bassPitch(context.plan, context.nextChord.rootDegree);
    const int fifth = root + context.chord.fifthSemitones(key);
    const int third = root + context.chord.thirdSemitones(key);
    // A passing note one scale step from the next root, on the side we come from.
    const int nextDegree = foldDegree(context.nextChord.rootDegree);
    const int passing =
        key.pitchOf(nextRoot > root ? nextDegree - 1 : nextDegree + 1) - 12 * context.plan.bassOctaves;
    switch (context.section.bass) {
        case BassStyle::kNone:
            out.keyOff(0, ch::kBass);
            return;
        case BassStyle::kDrone:
            out.note(0, ch::kBass, root, instrument, level);
            if (nextRoot != root) {
                // Glide into the next chord's root: tone portamento.
                out.note(rows - 4, ch::kBass, nextRoot, instrument, level);
                out.effect(rows - 4, ch::kBass, xm_effect::kTonePortamento, 0x06);
                for (int row = rows - 3; row < rows; ++row) {
                    out.effect(row, ch::kBass, xm_effect::kTonePortamento, 0x00);
                }
            }
            return;
        case BassStyle::kPulse:
            for (int row = 0; row < rows; row += 4) {
                out.note(row, ch::kBass, root, instrument, row % kRowsPerBar == 0 ? level : level * 3 / 4);
            }
            return;
        case BassStyle::kDriving: {
            // Eighths on the root with octave jumps, each cut short for drive.
            constexpr std::array<int, 8> kOctaveSteps = {0, 0, 12, 0, 0, 0, 12, 0};
            for (int row = 0; row < rows; row += 2) {
                int pitch = root + kOctaveSteps[static_cast<std::size_t>((row / 2) % 8)];
                if (row == rows - 2 && nextRoot != root) {
                    pitch = passing;
                } else if (row == rows - 6 && random.chance(0.3)) {
                    pitch = fifth;
                }
                const int accent = (row % 4 == 0) ? level : level * 3 / 4;
                out.note(row, ch::kBass, pitch, instrument, accent);
                out.keyOff(row + 1, ch::kBass);
            }
            return;
        }
        case BassStyle::kWalking: {
            const std::array<int, 8> walk = {root, root,  fifth, root + 12,
                                             root, third, fifth, nextRoot != root ? passing : fifth};
            for (int step = 0; step * 4 < rows; ++step) {
                out.note(step * 4, ch::kBass, walk[static_cast<std::size_t>(step % 8)], instrument,
                         step % 4 == 0 ? level : level * 13 / 16);
            }
            return;
        }
    }
}

void writeDrums(PatternWriter& out, const PatternContext& context, ArrangerState& state,
                ComposerRandom& random) {
    const Section& section = context.section;
    if (section.groove == nullptr) {
        return;
    }
    const MixLevels& mix = context.plan.mix;
    const SongInstruments& instruments = context.instruments;
    const int bars = out.rows() / kRowsPerBar;
    const bool fillHere =
        section.fill != nullptr && (context.indexInSection % 4 == 3 || context.lastOfSection);
    for (int bar = 0; bar < bars; ++bar) {
        const Groove& groove = (fillHere && bar == bars - 1) ? *section.fill : *section.groove;
        for (int step = 0; step < kRowsPerBar; ++step) {
            const int row = bar * kRowsPerBar + step;
            if (const int velocity = velocityOf(groove.kick[step]); velocity > 0 && instruments.kick != 0) {
                out.note(row, ch::kKick, kDrumPitch, instruments.kick,
                         scaled(mix.kick, velocity, section.intensity));
            }
            if (const int velocity = velocityOf(groove.snare[step]); velocity > 0 && instruments.snare != 0) {
                out.note(row, ch::kSnare, kDrumPitch, instruments.snare,
                         scaled(mix.snare, velocity, section.intensity));
            }
            const char hat = groove.hat[step];
            if (const int velocity = velocityOf(hat); velocity > 0 && instruments.hat != 0) {
                const bool open = hat == 'O' && instruments.openHat != 0;
                // A small random spread keeps the hats from sounding like a machine.
                const int humanised = std::clamp(velocity + random.between(-6, 4), 8, 64);
                out.note(row, ch::kHat, kDrumPitch, open ? instruments.openHat : instruments.hat,
                         scaled(mix.hat, humanised, section.intensity));
            }
            const char metal = groove.metal[step];
            if (const int velocity = velocityOf(metal); velocity > 0 && instruments.metal != 0) {
                // Strikes alternate between two channels so that each one's ring is not cut.
                const int channel = state.metalToggle == 0 ? ch::kMetalA : ch::kMetalB;
                state.metalToggle ^= 1;
                const MinorKey& key = context.plan.key;
                const int pitch = metal == 'H' || metal == 'X'
                                      ? key.pitchOf(context.chord.rootDegree + 7)
                                      : key.pitchOf(foldDegree(context.chord.rootDegree));
                out.note(row, channel, pitch, instruments.metal,
                         scaled(mix.metal, velocity, section.intensity));
                out.effect(row, channel, xm_effect::kSetPanning,
                           channel == ch::kMetalA ? kMetalPanA : kMetalPanB);
            }
        }
    }
}

int melodyInstrument(const SongInstruments& instruments, MelodyVoice voice) {
    switch (voice) {
        case MelodyVoice::kLead:
            return instruments.lead;
        case MelodyVoice::kBell:
            return instruments.bell;
        case MelodyVoice::kPluck:
            return instruments.pluck;
        case MelodyVoice::kNone:
        default:
            return 0;
    }
}

// The notes of one pattern's melody: the motif on the chord, then (in a pattern of two bars at
// normal speed) an answer that begins like the motif and settles on a chord tone.
// The motif upside down (mirrored around its first note), still ending on a chord tone: every
// second phrase of four patterns answers the motif with its inversion.
Motif invertedMotif(const Motif& motif) {
    Motif inverted = motif;
    const int axis = motif.front().degree;
    for (MotifNote& note : inverted) {
        note.degree = 2 * axis - note.degree;
    }
    int& last = inverted.back().degree;
    last = nearestChordTone(last);
    return inverted;
}

Motif melodyForPattern(const Motif& original, const PatternContext& context, int rows) {
    const Motif motif = (context.indexInSection / 4) % 2 == 1 ? invertedMotif(original) : original;
    const int stretch = context.plan.motifRowsPerStep;
    Motif notes;
    for (const MotifNote& note : motif) {
        notes.push_back({note.startRow * stretch, note.lengthRows * stretch, note.degree});
    }
    if (stretch * kRowsPerBar >= rows) {
        return notes;
    }
    const std::size_t kept = std::max<std::size_t>(2, motif.size() / 2);
    int row = kRowsPerBar;
    for (std::size_t i = 0; i < kept; ++i) {
        notes.push_back({row + motif[i].startRow, motif[i].lengthRows, motif[i].degree});
    }
    row += motif[kept - 1].startRow + motif[kept - 1].lengthRows;
    const int settle = (context.indexInSection % 2 == 0) ? 2 : 4;  // the third, or the fifth
    if (row < rows - 2) {
        notes.push_back({row, rows - 2 - row, settle});
    }
    return notes;
}

void writeMelody(PatternWriter& out, const PatternContext& context, const Motif& motif, ArrangerState& state,
                 ComposerRandom& random) {
    const Section& section = context.section;
    const int instrument = melodyInstrument(context.instruments, section.melody);
    if (instrument == 0) {
        if (state.melodySounding) {
            out.keyOff(0, ch::kMelody);
            out.keyOff(std::min(out.rows() - 1, context.plan.echoDelayRows), ch::kEcho);
            state.melodySounding = false;
        }
        return;
    }
    const int rows = out.rows();
    const MinorKey& key = context.plan.key;
    int shift = foldDegree(context.chord.rootDegree);
    shift = shift > 3 ? shift - 7 : shift;  // keep the motif near its home register
    shift += section.motifShift + 7 * context.plan.melodyOctave;
    const MixLevels& mix = context.plan.mix;
    const Motif notes = melodyForPattern(motif, context, rows);
    const bool sustained = section.melody == MelodyVoice::kLead;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const MotifNote& note = notes[i];
        if (note.startRow >= rows) {
            break;
        }
        const int pitch = key.pitchOf(note.degree + shift);
        const int velocity = i == 0 ? 64 : 64 - random.between(0, 10);
        const int volume = scaled(mix.melody, velocity, section.intensity);
        out.note(note.startRow, ch::kMelody, pitch, instrument, volume);
        const int interval = std::abs(pitch - state.lastMelodyPitch);
        if (sustained && i > 0 && interval > 0 && interval <= 4 && random.chance(0.3)) {
            out.effect(note.startRow, ch::kMelody, xm_effect::kTonePortamento, 0x10);  // glide, no new attack
        }
        const int end = std::min(rows, note.startRow + note.lengthRows);
        if (sustained && note.lengthRows >= 4) {
            // Long notes sing with a vibrato that starts after the attack.
            for (int row = note.startRow + 2; row < end; ++row) {
                out.effect(row, ch::kMelody, xm_effect::kVibrato, row == note.startRow + 2 ? 0x44 : 0x00);
            }
        }
        const bool followed = i + 1 < notes.size() && notes[i + 1].startRow == end;
        if (sustained && !followed && end < rows) {
            out.keyOff(end, ch::kMelody);
        }
        // The echo: the same note later, softer, from the other side.
        const int echoRow = note.startRow + context.plan.echoDelayRows;
        if (echoRow < rows) {
            out.note(echoRow, ch::kEcho, pitch, instrument, scaled(mix.echo, velocity, section.intensity));
            out.effect(echoRow, ch::kEcho, xm_effect::kSetPanning, kEchoPan);
            const int echoEnd = end + context.plan.echoDelayRows;
            if (sustained && !followed && echoEnd < rows) {
                out.keyOff(echoEnd, ch::kEcho);
            }
        }
        state.lastMelodyPitch = pitch;
    }
    state.melodySounding = true;
}

void writeArpeggio(PatternWriter& out, const PatternContext& context, ComposerRandom& random) {
    const Section& section = context.section;
    const MinorKey& key = context.plan.key;
    const MixLevels& mix = context.plan.mix;
    const int rows = out.rows();
    const int root = foldDegree(context.chord.rootDegree);
    switch (section.arp) {
        case ArpStyle::kNone:
            return;
        case ArpStyle::kPluckSixteenths: {
            // Up and down the chord an octave above the pads, one tone per row, the beats accented.
            const std::array<int, 8> order = {0, 1, 2, 3, 2, 1, 2, 3};
            const std::array<int, 4> degrees = {root, root + 2, root + 4, root + 7};
            for (int row = 0; row < rows; ++row) {
                const int degree =
                    degrees[static_cast<std::size_t>(order[static_cast<std::size_t>(row % 8)])];
                const int velocity = row % 4 == 0 ? 64 : (row % 2 == 0 ? 44 : 32 + random.between(0, 6));
                out.note(row, ch::kArp, key.pitchOf(degree + 7), context.instruments.pluck,
                         scaled(mix.arp, velocity, section.intensity));
            }
            return;
        }
        case ArpStyle::kPluckSlow: {
            // A picked chord in eighths: low root, fifth, octave, tenth.
            const std::array<int, 8> order = {0, 1, 2, 3, 2, 1, 2, 3};
            const std::array<int, 4> degrees = {root, root + 4, root + 7, root + 9};
            for (int row = 0; row < rows; row += 2) {
                const int degree =
                    degrees[static_cast<std::size_t>(order[static_cast<std::size_t>((row / 2) % 8)])];
                const int velocity = row % 8 == 0 ? 60 : 44 + random.between(0, 8);
                out.note(row, ch::kArp, key.pitchOf(degree), context.instruments.pluck,
                         scaled(mix.arp, velocity, section.intensity));
            }
            return;
        }
        case ArpStyle::kBellArpeggio: {
            // The arpeggio effect plays root, third and fifth in turn on every tick.
            const auto parameter = static_cast<std::uint8_t>((context.chord.thirdSemitones(key) << 4) |
                                                             context.chord.fifthSemitones(key));
            for (int row = 0; row < rows; ++row) {
                if (row % 8 == 0) {
                    const int degree = (row / 8) % 2 == 0 ? root + 7 : root + 11;
                    out.note(row, ch::kBell, key.pitchOf(degree), context.instruments.bell,
                             scaled(mix.bell, row % 16 == 0 ? 64 : 48, 64));
                }
                out.effect(row, ch::kBell, xm_effect::kArpeggio, parameter);
            }
            return;
        }
    }
}

// When the song restarts, its first pattern follows its last one: notes that the end of the song
// leaves sustaining (the other pad set, the melody and its echo) are released there, where the
// first pattern has nothing else for those channels.
void releaseWhatTheEndLeavesSounding(PatternWriter& out, const ArrangerState& state) {
    const int idleSet = state.padSetB ? ch::kPadA : ch::kPadB;
    for (const int channel : {idleSet, idleSet + 1, idleSet + 2, ch::kMelody, ch::kEcho}) {
        if (out.isFree(0, channel)) {
            out.keyOff(0, channel);
        }
    }
}

// The song's last chord struck again halfway through the last pattern, on the other pad set.
// Pads alternate between two sets so that each chord rings out while the next one sounds; a
// restart must follow that rule too, and when the song's chord count would leave its end on
// the set that the first pattern strikes, this re-strike moves it to the other one.
void restrikeLastChord(PatternWriter& out, const PatternContext& context, ArrangerState& state) {
    const int row = out.rows() / 2;
    const int oldBase = state.padSetB ? ch::kPadB : ch::kPadA;
    state.padSetB = !state.padSetB;
    const int base = state.padSetB ? ch::kPadB : ch::kPadA;
    const auto& pans = state.padSetB ? kPadPanB : kPadPanA;
    const int instrument = state.padAlt && context.instruments.padAlt != 0 ? context.instruments.padAlt
                                                                           : context.instruments.pad;
    for (int voice = 0; voice < 3; ++voice) {
        out.keyOff(row, oldBase + voice);
        out.note(row, base + voice, state.padVoicing[static_cast<std::size_t>(voice)], instrument,
                 context.plan.mix.pad * 2 / 3);
        out.effect(row, base + voice, xm_effect::kSetPanning, pans[static_cast<std::size_t>(voice)]);
    }
}

}  // namespace

Motif generateMotif(ComposerRandom& random) {
    // Rhythms of one bar in rows (sixteenths); each sums to 16.
    static const std::vector<std::vector<int>> kRhythms = {
        {4, 2, 2, 4, 4}, {2, 2, 4, 2, 2, 4}, {3, 3, 2, 4, 4},    {6, 2, 2, 2, 4},    {2, 2, 2, 2, 4, 4},
        {3, 3, 4, 2, 4}, {2, 2, 2, 4, 2, 4}, {4, 2, 4, 2, 2, 2}, {3, 1, 2, 2, 4, 4}, {2, 1, 1, 4, 2, 2, 4},
    };
    static const std::array<int, 10> kSteps = {1, -1, 1, -1, 2, -2, 1, -1, 3, -3};
    const std::vector<int>& rhythm = kRhythms[random.below(static_cast<std::uint32_t>(kRhythms.size()))];
    Motif motif;
    int row = 0;
    int degree = kMotifChordTones[random.below(4)];
    for (std::size_t i = 0; i < rhythm.size(); ++i) {
        if (i > 0) {
            degree =
                std::clamp(degree + kSteps[random.below(static_cast<std::uint32_t>(kSteps.size()))], -2, 9);
        }
        if (i + 1 == rhythm.size()) {
            degree = nearestChordTone(degree);  // end on the chord
        }
        motif.push_back({row, rhythm[i], degree});
        row += rhythm[i];
    }
    return motif;
}

void arrangeSong(const SongPlan& plan, const SongInstruments& instruments, SongBuilder& builder) {
    if (builder.channels() != song_channel::kCount) {
        throw std::invalid_argument("the arranger writes songs of 16 channels");
    }
    ComposerRandom random(plan.seed);
    const Motif motif = generateMotif(random);
    ArrangerState state;
    // Every chord of the song in order, so that each pattern knows the chord that follows it.
    std::vector<Chord> chords;
    for (const Section& section : plan.sections) {
        for (int i = 0; i < section.patterns; ++i) {
            chords.push_back({section.progression[static_cast<std::size_t>(i) % section.progression.size()]});
        }
    }
    std::size_t chordIndex = 0;
    std::vector<PatternWriter> patterns;
    bool restartPadSet = false;
    for (const Section& section : plan.sections) {
        for (int i = 0; i < section.patterns; ++i, ++chordIndex) {
            // After the last pattern the song restarts: the next chord is the restart's chord.
            const Chord next = chordIndex + 1 < chords.size()
                                   ? chords[chordIndex + 1]
                                   : chords[static_cast<std::size_t>(plan.restartOrder)];
            const PatternContext context{
                plan, instruments, section, chords[chordIndex], next, i, i + 1 == section.patterns};
            PatternWriter out(plan.rowsPerPattern, song_channel::kCount);
            writePads(out, context, state);
            writeBass(out, context, random);
            writeDrums(out, context, state, random);
            writeMelody(out, context, motif, state, random);
            writeArpeggio(out, context, random);
            if (chordIndex == static_cast<std::size_t>(plan.restartOrder)) {
                releaseWhatTheEndLeavesSounding(out, state);
                restartPadSet = state.padSetB;
            }
            patterns.push_back(out);
        }
    }
    if (state.padsSounding && state.padSetB == restartPadSet) {
        const Section& last = plan.sections.back();
        const PatternContext context{plan,      instruments,       last, chords.back(),
                                     chords[0], last.patterns - 1, true};
        restrikeLastChord(patterns.back(), context, state);
    }
    for (const PatternWriter& pattern : patterns) {
        builder.appendPattern(pattern);
    }
    builder.setRestartPosition(plan.restartOrder);
}

}  // namespace veldrin::tools
