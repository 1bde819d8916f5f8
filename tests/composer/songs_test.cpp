// The three songs: they fit their slots, load and play in libopenmpt, keep their headroom, change
// between sections, loop, and come out as the same bytes every time.
#include "tools/composer/songs.h"

#include <gtest/gtest.h>

#include <array>
#include <libopenmpt/libopenmpt.hpp>
#include <map>
#include <set>
#include <string>

#include "song_render.h"

namespace veldrin::tools {
namespace {

struct Expectation {
    int orders;
    double minSeconds;
    double maxSeconds;
};

const std::map<std::string, Expectation>& expectations() {
    static const std::map<std::string, Expectation> table = {
        {"fx.xm", {52, 290.0, 330.0}},       // at least 48 orders; order 32 a second opening
        {"looping.xm", {64, 225.0, 255.0}},  // about four minutes
        {"brolt.xm", {44, 215.0, 255.0}},    // the closing part runs 224 s
    };
    return table;
}

// Each song composed once for all tests.
const std::vector<std::uint8_t>& composed(const SongEntry& song) {
    static std::map<std::string, std::vector<std::uint8_t>> cache;
    auto found = cache.find(song.name);
    if (found == cache.end()) {
        found = cache.emplace(song.name, song.compose()).first;
    }
    return found->second;
}

constexpr double kHeadroomDbfs = -1.0;
constexpr double kSilenceDbfs = -45.0;

class Song : public ::testing::TestWithParam<SongEntry> {};

}  // namespace

// Names the song in test output.
void PrintTo(const SongEntry& song, std::ostream* out) {
    *out << song.name;
}

namespace {

TEST_P(Song, FitsItsSlotAndLoadsWithItsShape) {
    const SongEntry& song = GetParam();
    const std::vector<std::uint8_t>& bytes = composed(song);
    EXPECT_LE(bytes.size(), song.slotBytes);
    const Expectation& expected = expectations().at(song.name);
    const openmpt::module player(bytes.data(), bytes.size());
    EXPECT_EQ(player.get_num_orders(), expected.orders);
    EXPECT_EQ(player.get_num_channels(), 16);
    EXPECT_GE(player.get_num_instruments(), 8);
    EXPECT_EQ(player.get_num_samples(), player.get_num_instruments());
    EXPECT_GE(player.get_duration_seconds(), expected.minSeconds);
    EXPECT_LE(player.get_duration_seconds(), expected.maxSeconds);
    EXPECT_LT(song.landmarks.intro, song.landmarks.main);
    EXPECT_LT(song.landmarks.main, song.landmarks.quieter);
    EXPECT_LT(song.landmarks.quieter, expected.orders);
    // The data file pads the module with zero bytes to its slot: it must play the same.
    std::vector<std::uint8_t> padded = bytes;
    padded.resize(song.slotBytes, 0);
    const openmpt::module fromSlot(padded.data(), padded.size());
    EXPECT_EQ(fromSlot.get_num_orders(), expected.orders);
    EXPECT_EQ(fromSlot.get_duration_seconds(), player.get_duration_seconds());
}

TEST_P(Song, ComposingTwiceGivesTheSameBytes) {
    const SongEntry& song = GetParam();
    EXPECT_TRUE(song.compose() == composed(song));
}

// The effects that make the music move: arpeggio, portamento, vibrato, panning, volume slides.
TEST_P(Song, UsesTheCommonEffects) {
    const std::vector<std::uint8_t>& bytes = composed(GetParam());
    const openmpt::module player(bytes.data(), bytes.size());
    std::set<std::string> used;
    for (int pattern = 0; pattern < player.get_num_patterns(); ++pattern) {
        for (int row = 0; row < player.get_pattern_num_rows(pattern); ++row) {
            for (int channel = 0; channel < player.get_num_channels(); ++channel) {
                const std::string effect = player.format_pattern_row_channel_command(
                    pattern, row, channel, openmpt::module::command_effect);
                const int parameter = player.get_pattern_row_channel_command(
                    pattern, row, channel, openmpt::module::command_parameter);
                if (effect != "." && (effect != "0" || parameter != 0)) {
                    used.insert(effect);
                }
            }
        }
    }
    for (const char* effect : {"0", "3", "8", "A"}) {
        EXPECT_TRUE(used.count(effect) == 1) << GetParam().name << " never uses effect " << effect;
    }
    EXPECT_TRUE(used.count("4") == 1 || used.count("3") == 1) << GetParam().name;
}

TEST_P(Song, SectionsSoundAndDifferWithoutClipping) {
    const SongEntry& song = GetParam();
    const std::vector<std::uint8_t>& bytes = composed(song);
    struct Measured {
        double peak;
        double rms;
        double centroid;
    };
    std::map<std::string, Measured> sections;
    for (const auto& [name, order] :
         {std::pair{"intro", song.landmarks.intro}, std::pair{"main", song.landmarks.main},
          std::pair{"quieter", song.landmarks.quieter}}) {
        // Skip the first seconds of a section, where the previous one may still ring.
        const auto audio = testing::renderSong(bytes, {.order = order, .seconds = 8.0, .soloChannels = {}});
        const testing::RenderedAudio later{
            std::vector<float>(audio.samples.begin() + testing::kRenderRate * 2 * 3, audio.samples.end())};
        sections[name] = {testing::peakDbfs(later), testing::rmsDbfs(later),
                          testing::spectralCentroidHz(later)};
        EXPECT_GT(sections[name].rms, kSilenceDbfs) << song.name << " " << name;
        EXPECT_LT(sections[name].peak, kHeadroomDbfs) << song.name << " " << name;
    }
    // The groove and the motif make the main section louder or brighter than the intro's pads,
    // and the break or calm part steps back from it.
    const auto differ = [](const Measured& a, const Measured& b) {
        return std::abs(a.rms - b.rms) >= 3.0 ||
               std::max(a.centroid, b.centroid) >= 1.25 * std::min(a.centroid, b.centroid);
    };
    EXPECT_TRUE(differ(sections["intro"], sections["main"]))
        << song.name << " intro " << sections["intro"].rms << " dB " << sections["intro"].centroid
        << " Hz, main " << sections["main"].rms << " dB " << sections["main"].centroid << " Hz";
    EXPECT_TRUE(differ(sections["main"], sections["quieter"]))
        << song.name << " main " << sections["main"].rms << " dB " << sections["main"].centroid
        << " Hz, quieter " << sections["quieter"].rms << " dB " << sections["quieter"].centroid << " Hz";
}

// Chords, bass, pads and motif all come from the song's minor key: nearly all of the tonal energy
// of every section lies on the seven notes of its scale (a mistuned instrument or a wrong
// transposition spreads it onto the others).
TEST_P(Song, SectionsStayInTheirKey) {
    const SongEntry& song = GetParam();
    constexpr std::array<int, 7> kNaturalMinor = {0, 2, 3, 5, 7, 8, 10};
    for (const int order : {song.landmarks.intro, song.landmarks.main, song.landmarks.quieter}) {
        const auto audio =
            testing::renderSong(composed(song), {.order = order, .seconds = 8.0, .soloChannels = {}});
        const std::vector<double> shares = testing::pitchClassShares(audio);
        double inKey = 0.0;
        for (const int step : kNaturalMinor) {
            inKey += shares[static_cast<std::size_t>((song.keyPitchClass + step) % 12)];
        }
        EXPECT_GT(inKey, 0.8) << song.name << " order " << order;
        EXPECT_GT(shares[static_cast<std::size_t>(song.keyPitchClass)], 0.08)
            << song.name << " order " << order;
    }
}

// The whole song, once through, stays below the headroom line.
TEST_P(Song, WholeSongKeepsItsHeadroom) {
    const std::vector<std::uint8_t>& bytes = composed(GetParam());
    const openmpt::module player(bytes.data(), bytes.size());
    const auto audio = testing::renderSong(
        bytes, {.order = 0, .seconds = player.get_duration_seconds(), .soloChannels = {}});
    EXPECT_LT(testing::peakDbfs(audio), kHeadroomDbfs) << GetParam().name;
    EXPECT_GT(testing::rmsDbfs(audio), -30.0) << GetParam().name;
}

// Past its last order the song goes on from its restart position without a silent gap: played
// from the start of the last order (so that what sounds there has been struck) to a second after
// the restart, no half second is silent.
TEST_P(Song, LoopsWithoutAGap) {
    const std::vector<std::uint8_t>& bytes = composed(GetParam());
    openmpt::module player(bytes.data(), bytes.size());
    player.ctl_set_integer("dither", 0);
    player.set_repeat_count(-1);
    player.set_position_order_row(player.get_num_orders() - 1, 0);
    constexpr std::size_t kHalfSecond = testing::kRenderRate / 2;
    std::vector<float> buffer(kHalfSecond * 2);
    int halvesAfterRestart = -1;
    for (int half = 0; half < 40 && halvesAfterRestart < 2; ++half) {
        ASSERT_EQ(player.read_interleaved_stereo(testing::kRenderRate, kHalfSecond, buffer.data()),
                  kHalfSecond);
        EXPECT_GT(testing::rmsDbfs(testing::RenderedAudio{buffer}), kSilenceDbfs)
            << GetParam().name << " half second " << half;
        if (halvesAfterRestart >= 0 || player.get_current_order() == 0) {
            ++halvesAfterRestart;
        }
    }
    EXPECT_EQ(halvesAfterRestart, 2) << GetParam().name << " did not come back to its first order";
}

INSTANTIATE_TEST_SUITE_P(Composer, Song, ::testing::ValuesIn(songTable()), [](const auto& info) {
    std::string name = info.param.name;
    return name.substr(0, name.find('.'));
});

TEST(SongTable, NamesAndSlotsInDataFileOrder) {
    const std::vector<SongEntry>& table = songTable();
    ASSERT_EQ(table.size(), 3U);
    EXPECT_STREQ(table[0].name, "fx.xm");
    EXPECT_EQ(table[0].slotBytes, 626155U);
    EXPECT_STREQ(table[1].name, "looping.xm");
    EXPECT_EQ(table[1].slotBytes, 988736U);
    EXPECT_STREQ(table[2].name, "brolt.xm");
    EXPECT_EQ(table[2].slotBytes, 453434U);
}

// The scene's second run starts the scene song at order 32: it must open with sound at once.
TEST(FxSong, OrderThirtyTwoOpensWithSound) {
    const std::vector<std::uint8_t>& bytes = composed(songTable()[0]);
    const auto audio = testing::renderSong(bytes, {.order = 32, .seconds = 3.0, .soloChannels = {}});
    const testing::RenderedAudio firstHalfSecond{
        std::vector<float>(audio.samples.begin(), audio.samples.begin() + testing::kRenderRate)};
    EXPECT_GT(testing::rmsDbfs(firstHalfSecond), kSilenceDbfs);
    EXPECT_GT(testing::rmsDbfs(audio), -35.0);
    EXPECT_LT(testing::peakDbfs(audio), kHeadroomDbfs);
}

}  // namespace
}  // namespace veldrin::tools
