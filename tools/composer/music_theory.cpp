// Scale degrees to pitches, chord intervals, and smooth voice leading between chords.
#include "tools/composer/music_theory.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace veldrin::tools {
namespace {

// Semitones of natural minor above the tonic.
constexpr std::array<int, 7> kMinorSteps = {0, 2, 3, 5, 7, 8, 10};

// Rounds toward negative infinity, where C++ division truncates toward zero: floorDivide(-1, 7) is
// 0 - 1 = -1, while floorDivide(-7, 7) stays -1 because the remainder is 0.
int floorDivide(int value, int divisor) {
    const int quotient = value / divisor;
    return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

}  // namespace

// Splits the degree into an octave and a step in 0..6. For example, tonic 45 and degree -1 give
// octave -1 and step 6, so 45 - 12 + 10 = 43.
int MinorKey::pitchOf(int degree) const {
    const int octave = floorDivide(degree, 7);
    return tonicPitch + 12 * octave + kMinorSteps[static_cast<std::size_t>(degree - 7 * octave)];
}

// The interval follows the scale, so it changes with the root. Root 0 gives pitchOf(2) -
// pitchOf(0) = 3 semitones, and root 2 gives 7 - 3 = 4.
int Chord::thirdSemitones(const MinorKey& key) const {
    return key.pitchOf(rootDegree + 2) - key.pitchOf(rootDegree);
}

int Chord::fifthSemitones(const MinorKey& key) const {
    return key.pitchOf(rootDegree + 4) - key.pitchOf(rootDegree);
}

// Brute force: for each chord tone it lists every pitch in range with that tone's pitch class,
// then scores each combination and keeps the cheapest.
std::vector<int> voiceChord(const MinorKey& key, const Chord& chord, int toneCount, int lowPitch,
                            int highPitch, const std::vector<int>& previous) {
    // Every pitch of each chord tone inside the range.
    const auto degrees = chord.toneDegrees();
    std::vector<std::vector<int>> candidates(static_cast<std::size_t>(toneCount));
    for (int tone = 0; tone < toneCount; ++tone) {
        // The double modulo keeps the class in 0..11 even when pitchOf returns a negative pitch.
        const int pitchClass = ((key.pitchOf(degrees[static_cast<std::size_t>(tone)]) % 12) + 12) % 12;
        for (int pitch = lowPitch; pitch <= highPitch; ++pitch) {
            if (pitch % 12 == pitchClass) {
                candidates[static_cast<std::size_t>(tone)].push_back(pitch);
            }
        }
    }
    const int centre = (lowPitch + highPitch) / 2;
    std::vector<int> best;
    int bestCost = std::numeric_limits<int>::max();
    std::vector<std::size_t> choice(static_cast<std::size_t>(toneCount), 0);
    // Walk every combination (a handful per tone) like an odometer.
    for (;;) {
        std::vector<int> voicing;
        for (int tone = 0; tone < toneCount; ++tone) {
            const auto& options = candidates[static_cast<std::size_t>(tone)];
            // If any tone has no pitch in the range, no voicing can exist and the result is empty.
            if (options.empty()) {
                return {};
            }
            voicing.push_back(options[choice[static_cast<std::size_t>(tone)]]);
        }
        std::sort(voicing.begin(), voicing.end());
        const int spread = voicing.back() - voicing.front();
        bool distinct = std::adjacent_find(voicing.begin(), voicing.end()) == voicing.end();
        // Rejects voicings that double a pitch or span more than 16 semitones.
        if (distinct && spread <= 16) {
            int cost = 0;
            for (std::size_t i = 0; i < voicing.size(); ++i) {
                // After sorting, voices are matched lowest to lowest with the previous voicing. A
                // previous voicing of a different size counts as absent, and distance to the range
                // centre is used instead.
                cost += previous.size() == voicing.size() ? std::abs(voicing[i] - previous[i])
                                                          : std::abs(voicing[i] - centre);
            }
            // Root at the bottom reads clearer; a small bias breaks ties toward it.
            const int rootClass = ((key.pitchOf(chord.rootDegree) % 12) + 12) % 12;
            cost += voicing.front() % 12 == rootClass ? 0 : 1;
            // Strict less-than keeps the first voicing found among equal costs.
            if (cost < bestCost) {
                bestCost = cost;
                best = voicing;
            }
        }
        // Advances the odometer from tone 0. A digit that wraps resets to 0 and carries to the
        // next tone, and the loop ends when the last one wraps.
        std::size_t tone = 0;
        while (tone < choice.size()) {
            if (++choice[tone] < candidates[tone].size()) {
                break;
            }
            choice[tone] = 0;
            ++tone;
        }
        if (tone == choice.size()) {
            break;
        }
    }
    // Stays empty if no combination passed the distinct and spread checks.
    return best;
}

}  // namespace veldrin::tools
