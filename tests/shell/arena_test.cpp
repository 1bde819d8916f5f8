// The arena's bump allocation, alignment, exact fit and the stream-to-arena readers.
#include "shell/arena.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "shell/fatal.h"
#include "shell/show_exit.h"
#include "shell/stream_readers.h"
#include "support/memory_stream.h"

namespace veldrin {
namespace {

// Appends the word low byte first, the little-endian layout the stream readers take.
void appendWord(std::vector<std::uint8_t>& bytes, std::uint32_t word) {
    for (int i = 0; i < 4; ++i) {
        bytes.push_back(static_cast<std::uint8_t>(word >> (8 * i)));
    }
}

// An allocation that does not fit ends through fatal, which throws ShowExit with the fatal code
// and leaves its message for lastFatalMessage.
void expectOutOfMemory(const std::function<void()>& allocate) {
    try {
        allocate();
        FAIL() << "allocation should not fit";
    } catch (const ShowExit& exit) {
        EXPECT_EQ(exit.exitCode, kFatalExitCode);
        EXPECT_EQ(lastFatalMessage(), "Not enough mem. Try a lower resolution");
    }
}

class ArenaTest : public ::testing::Test {
  protected:
    // Each test gets a fresh 1000-byte arena with fill at its base.
    void SetUp() override { arenaReserve(arena, 1000); }
    std::ptrdiff_t offset(const void* pointer) const {
        return static_cast<const std::uint8_t*>(pointer) - arena.base;
    }
    Arena arena;
};

TEST_F(ArenaTest, SizesRoundUpToFourBytes) {
    // A zero-byte request returns fill without moving it. Five bytes round to eight, so the next
    // block starts at 8.
    EXPECT_EQ(offset(arenaAlloc(arena, 0)), 0);
    EXPECT_EQ(offset(arena.fill), 0);
    EXPECT_EQ(offset(arenaAlloc(arena, 5)), 0);
    EXPECT_EQ(offset(arena.fill), 8);
    EXPECT_EQ(offset(arenaAlloc(arena, 4)), 8);
    EXPECT_EQ(offset(arena.fill), 12);
}

TEST_F(ArenaTest, ZeroedAllocationClearsOnlyTheRequestedBytes) {
    std::memset(arena.base, 0xAB, 16);
    auto* bytes = static_cast<std::uint8_t*>(arenaAllocZeroed(arena, 5));
    EXPECT_EQ(bytes[4], 0);
    // Only the five requested bytes are cleared; bytes 5 to 7 keep the 0xAB written before.
    EXPECT_EQ(bytes[5], 0xAB);  // rounding bytes are left as they were
}

TEST_F(ArenaTest, AlignedAllocationLeavesFillUnrounded) {
    // With the base on a 64-byte boundary, offsets from it align the same way as the addresses.
    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(arena.base) % 64, 0u);
    arenaAlloc(arena, 4);
    // Fill 4 rounds up to 64. After 100 bytes the fill is 164, not rounded on to 168.
    EXPECT_EQ(offset(arenaAllocAligned(arena, 100, 64)), 64);
    EXPECT_EQ(offset(arena.fill), 164);

    arenaReset(arena);
    // Three bytes at offset 0 leave fill at 3. A plain allocation rounds only its size, not its
    // start, so it begins at 3.
    EXPECT_EQ(offset(arenaAllocAligned(arena, 3, 4)), 0);
    // The next plain allocation starts at the unaligned fill.
    EXPECT_EQ(offset(arenaAlloc(arena, 4)), 3);
}

TEST_F(ArenaTest, AnAllocationEndingExactlyAtTheEndFitsOneByteMoreDoesNot) {
    arenaAlloc(arena, 996);
    // 996 + 4 ends exactly at 1000 and fits. Five bytes round to eight, giving 1004, and do not
    // fit.
    EXPECT_EQ(offset(arenaAlloc(arena, 4)), 996);
    arenaReset(arena);
    arenaAlloc(arena, 996);
    expectOutOfMemory([&] { arenaAlloc(arena, 5); });
    arenaReset(arena);
    expectOutOfMemory([&] { arenaAllocAligned(arena, 1001, 4); });
    arenaReset(arena);
    // Rounding 0xFFFFFFFF up to a multiple of four would wrap to 0 in 32 bits, yet the request
    // must still fail.
    expectOutOfMemory([&] { arenaAlloc(arena, 0xFFFFFFFFu); });
}

TEST_F(ArenaTest, TypedArraysAreAlignedForTheirTypeWhateverCameBefore) {
    struct PointerRecord {
        void* link;
        std::int32_t value;
    };
    std::memset(arena.base, 0xAB, 64);
    arenaAlloc(arena, 4);  // leaves fill 4 bytes past an 8-byte boundary
    auto* records = arenaArray<PointerRecord>(arena, 2);
    // Fill 4 rounds up to the record's 8-byte alignment, and the records come zeroed despite the
    // 0xAB underneath.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(records) % alignof(PointerRecord), 0u);
    EXPECT_EQ(offset(records), 8);
    EXPECT_EQ(records[1].link, nullptr);
    EXPECT_EQ(records[1].value, 0);
    // Left as they were when the caller fills every byte itself.
    auto* bytes = arenaArray<std::uint8_t>(arena, 3, ArenaFill::kUninitialised);
    // Asking for kUninitialised skips the clearing, so the bytes keep the 0xAB.
    EXPECT_EQ(bytes[0], 0xAB);
    // A count whose size overflows 32 bits does not fit, rather than wrapping to a small block.
    expectOutOfMemory([&] { arenaArray<PointerRecord>(arena, 0x20000000u); });
}

TEST_F(ArenaTest, PeekChecksRoomWithoutMovingFill) {
    arenaAlloc(arena, 8);
    // From fill 8, 992 bytes reach exactly 1000. 993 do not fit, and peeking never moves fill.
    EXPECT_EQ(offset(arenaPeek(arena, 992)), 8);
    EXPECT_EQ(offset(arena.fill), 8);
    expectOutOfMemory([&] { arenaPeek(arena, 993); });
}

TEST_F(ArenaTest, CountedWordsAreCopiedFromTheStream) {
    std::vector<std::uint8_t> bytes;
    // The stream holds a count word, then that many words, all little-endian.
    appendWord(bytes, 2);  // two counted words
    appendWord(bytes, 0x11111111);
    appendWord(bytes, 0x22222222);
    test::MemoryStream stream;
    stream.members["words"] = bytes;
    stream.open("words");

    // The counted words are copied into the arena and read back from there.
    CountedWords* words = readCountedWords(stream, arena);
    ASSERT_EQ(words->count, 2u);
    EXPECT_EQ(words->words[1], 0x22222222u);
}

TEST(Fatal, FormatsTheMessageAndEndsWithExitCode255) {
    std::string reported;
    // The reporter receives the formatted message while the scope lives.
    const FatalReporterScope reporter([&](const std::string& message) { reported = message; });
    try {
        fatal("File %s not found", "x.bin");
        FAIL();
    } catch (const ShowExit& exit) {
        EXPECT_EQ(exit.exitCode, 255);
    }
    EXPECT_EQ(reported, "File x.bin not found");
    // Messages longer than the limit are cut, not overflowed.
    std::string longName(2000, 'n');
    // A 2000-character argument yields a report cut to kFatalMessageMax characters.
    EXPECT_THROW(fatal("%s", longName.c_str()), ShowExit);
    EXPECT_EQ(reported.size(), static_cast<std::size_t>(kFatalMessageMax));
}

TEST(Fatal, AReporterScopePutsBackTheReporterItReplaced) {
    std::vector<std::string> reports;
    const FatalReporterScope outer(
        [&](const std::string& message) { reports.push_back("outer " + message); });
    {
        const FatalReporterScope inner(
            [&](const std::string& message) { reports.push_back("inner " + message); });
        // Inside the inner scope only the inner reporter hears "a". Once that scope ends, the
        // outer reporter is back and hears "b".
        EXPECT_THROW(fatal("a"), ShowExit);
    }
    EXPECT_THROW(fatal("b"), ShowExit);
    EXPECT_EQ(reports, (std::vector<std::string>{"inner a", "outer b"}));
}

}  // namespace
}  // namespace veldrin
