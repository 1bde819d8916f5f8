// Keys, scale degrees, chords and voicings: the harmony every song is written in.
#pragma once

#include <array>
#include <vector>

namespace veldrin::tools {

// Pitches are semitone numbers with C-0 = 0 (the XM note is the pitch plus 1); C-4 = 48.
inline constexpr int kPitchC4 = 48;

// A natural-minor key; degrees count scale steps from the tonic (0 tonic, 2 third, 4 fifth,
// 7 the tonic an octave up, negative below).
struct MinorKey {
    int tonicPitch = 45;

    int pitchOf(int degree) const;
};

// A diatonic chord: the triad (or seventh) built in thirds on a scale degree of the key.
struct Chord {
    int rootDegree = 0;

    // Degrees of the chord's tones from the root: root, third, fifth (and seventh).
    std::array<int, 4> toneDegrees() const {
        return {rootDegree, rootDegree + 2, rootDegree + 4, rootDegree + 6};
    }
    // Semitones from the root to the third and the fifth (for the arpeggio effect).
    int thirdSemitones(const MinorKey& key) const;
    int fifthSemitones(const MinorKey& key) const;
};

// Roman numerals of natural minor, as scale degrees.
namespace numeral {
inline constexpr int kI = 0;
inline constexpr int kII = 1;
inline constexpr int kIII = 2;
inline constexpr int kIV = 3;
inline constexpr int kV = 4;
inline constexpr int kVI = 5;
inline constexpr int kVII = 6;
}  // namespace numeral

// Chooses pitches for the chord's tones (toneCount 3 or 4) between low and high pitch, moving as
// little as possible from the previous voicing (empty: centred in the range). Sorted upward.
std::vector<int> voiceChord(const MinorKey& key, const Chord& chord, int toneCount, int lowPitch,
                            int highPitch, const std::vector<int>& previous);

}  // namespace veldrin::tools
