// The stream-to-arena track readers: where their records land and what they copy from the stream.
#include "tracks/track_readers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "shell/fatal.h"
#include "shell/show_exit.h"
#include "support/memory_stream.h"

namespace veldrin::tracks {
namespace {

// Appends the word in little-endian order, lowest byte first.
void appendWord(std::vector<std::uint8_t>& bytes, std::uint32_t word) {
    for (int i = 0; i < 4; ++i) {
        bytes.push_back(static_cast<std::uint8_t>(word >> (8 * i)));
    }
}

class TrackReaderTest : public ::testing::Test {
  protected:
    // Only 1000 bytes are reserved, far less than any length the corrupt-data cases claim.
    void SetUp() override { arenaReserve(arena, 1000); }
    // Byte distance of a pointer from the arena's start, used to check alignment.
    std::ptrdiff_t offset(const void* pointer) const {
        return static_cast<const std::uint8_t*>(pointer) - arena.base;
    }
    // Stores the bytes as the member named tracks and opens it, so reads start at its first byte.
    void open(const std::vector<std::uint8_t>& bytes) {
        stream.members["tracks"] = bytes;
        stream.open("tracks");
    }
    Arena arena;
    test::MemoryStream stream;
};

TEST_F(TrackReaderTest, BlockOfLengthZeroPointsJustPastItsRecord) {
    std::vector<std::uint8_t> bytes;
    appendWord(bytes, 0);
    open(bytes);
    TrackRef* ref = readTrackBlock(stream, arena, "tracks");
    // Nothing is copied, so data is the fill point left after the record itself was allocated.
    EXPECT_EQ(ref->data, arena.fill);
    EXPECT_EQ(ref->segment, 0u);
    EXPECT_EQ(ref->length, 0u);
}

TEST_F(TrackReaderTest, ReadersCopyTheirRecordsFromTheStream) {
    std::vector<std::uint8_t> bytes;
    appendWord(bytes, 3);  // block of 3 bytes
    bytes.insert(bytes.end(), {7, 8, 9});
    float initial = 10.0f;  // delta track of one component
    std::uint32_t initialBits;
    std::memcpy(&initialBits, &initial, 4);
    appendWord(bytes, initialBits);
    appendWord(bytes, 100);  // first time
    appendWord(bytes, 1);    // key count
    appendWord(bytes, 6);    // key stream bytes
    // Exponent 0 and mantissa 5 for the one value, then end time 200 as a little-endian word.
    bytes.insert(bytes.end(), {0, 5, 200, 0, 0, 0});
    open(bytes);

    TrackRef* block = readTrackBlock(stream, arena, "tracks");
    EXPECT_EQ(std::vector<std::uint8_t>(block->data, block->data + 3), (std::vector<std::uint8_t>{7, 8, 9}));
    // After the 3 copied bytes the fill point is back on a 4-byte boundary, so the next record
    // starts aligned.
    EXPECT_EQ(offset(arena.fill) % 4, 0);

    DeltaTrack* track = readDeltaTrack(stream, arena, 1, "tracks");
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(track) % alignof(DeltaTrack), 0u);
    EXPECT_EQ(track->values[0], 10.0f);
    EXPECT_EQ(track->deltas[0], 0.0f);
    EXPECT_EQ(track->nextTime, 100u);
    // prevTime is one below the first time and deltas start at zero, so the values hold at 10
    // until the first key is reached.
    EXPECT_EQ(track->prevTime, 99u);
    EXPECT_EQ(track->keysLeft, 1);
    EXPECT_EQ(track->stream[1], 5);
    // All 6 key-stream bytes are copied; stream[1] is the mantissa 5.
    EXPECT_EQ(track->streamEnd - track->stream, 6);
}

// Lengths the member cannot hold are corrupt data in that member, refused before the arena (here far
// smaller than any of them) is asked for room.
TEST_F(TrackReaderTest, LengthsBeyondTheMemberAreCorruptData) {
    struct Case {
        const char* name;
        std::vector<std::uint32_t> words;
        std::function<void()> read;
        std::string expected;
    };
    // In the values case 300000000 four-byte values need 1200000000 bytes against the 4 left after
    // the single word; the keys case consumes all 16 bytes before asking for 5000.
    const Case cases[] = {
        {"block",
         {5000, 0},
         [&] { readTrackBlock(stream, arena, "tracks"); },
         "track block of 5000 bytes needs 5000 bytes, but only 4 are left"},
        {"delta values",
         {0},
         [&] { readDeltaTrack(stream, arena, 300'000'000, "tracks"); },
         "delta track of 300000000 values needs 1200000000 bytes, but only 4 are left"},
        {"delta keys",
         {0, 100, 1, 5000},
         [&] { readDeltaTrack(stream, arena, 1, "tracks"); },
         "delta track key stream of 5000 bytes needs 5000 bytes, but only 0 are left"},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes;
        for (std::uint32_t word : c.words) {
            appendWord(bytes, word);
        }
        open(bytes);
        // Each case starts from an empty arena so earlier cases cannot use up its room.
        arena.fill = arena.base;
        // A refused read ends in ShowExit, with the message kept for lastFatalMessage.
        try {
            c.read();
            ADD_FAILURE() << c.name << ": read without complaint";
        } catch (const ShowExit&) {
            EXPECT_EQ(lastFatalMessage(), "Corrupt data in tracks: " + c.expected) << c.name;
        }
    }
}

}  // namespace
}  // namespace veldrin::tracks
