// Picking out the entries of a band: which entries are members, and the vector pick against the one-entry
// pick.
#include "fillers/band_members.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <vector>

namespace veldrin {
namespace {

DrawEntry rows(std::int16_t first, std::int16_t last) {
    DrawEntry entry;
    entry.firstRow = first;
    entry.lastRow = last;
    return entry;
}

std::vector<std::int32_t> pick(BandMembers pickMembers, const std::vector<DrawEntry>& entries,
                               const RowShare& band) {
    const auto count = static_cast<std::int32_t>(entries.size());
    std::vector<std::int32_t> members(entries.size() + kBandMembersSlack, -1);
    members.resize(static_cast<std::size_t>(pickMembers(entries.data(), count, band, members.data())));
    return members;
}

// Rows 32 .. 63 of three bands of 32: an entry is a member when its rows reach the band. The first band
// reaches up without end and the last down; an entry flat on a row (first row one below its last) is a
// member only of the band holding both rows, and of none when they lie in two bands.
TEST(BandMembers, AnEntryIsAMemberOfEveryBandItsRowsReach) {
    const std::vector<DrawEntry> entries = {
        rows(0, 31),   rows(0, 32),  rows(63, 70), rows(64, 90), rows(40, 41),
        rows(-20, -5), rows(45, 44), rows(64, 63), rows(32, 31), rows(200, 300),
    };
    EXPECT_EQ(pick(bandMembersOneByOne, entries, RowShare::band(1, 3, 32)),
              (std::vector<std::int32_t>{1, 2, 4, 6}));
    EXPECT_EQ(pick(bandMembersOneByOne, entries, RowShare::band(0, 3, 32)),
              (std::vector<std::int32_t>{0, 1, 5}));
    EXPECT_EQ(pick(bandMembersOneByOne, entries, RowShare::band(2, 3, 32)),
              (std::vector<std::int32_t>{2, 3, 9}));
}

// The widest pick against the one-entry pick: lists of every length up to a few groups of sixteen and one
// of a hall frame's size, rows anywhere in 16 bits, and the first, a middle and the last band.
TEST(BandMembers, RandomListsPickTheSameMembersOneByOneAndSixteenAtATime) {
    std::mt19937 random(53);
    std::uniform_int_distribution<int> row(-300, 900);
    const BandMembers widest = bandMembers();
    for (std::int32_t length = 0; length <= 3200; length += length < 50 ? 1 : 1575) {
        std::vector<DrawEntry> entries(static_cast<std::size_t>(length));
        for (DrawEntry& entry : entries) {
            const int first = random() % 8 == 0 ? (random() % 2 == 0 ? INT16_MIN : INT16_MAX) : row(random);
            const int height = static_cast<int>(random() % 80) - 1;
            entry = rows(static_cast<std::int16_t>(first),
                         static_cast<std::int16_t>(std::min(first + height, INT16_MAX)));
        }
        for (std::int32_t band : {0, 4, 9}) {
            const RowShare share = RowShare::band(band, 10, 64);
            SCOPED_TRACE(::testing::Message() << "length " << length << ", band " << band);
            ASSERT_EQ(pick(widest, entries, share), pick(bandMembersOneByOne, entries, share));
        }
    }
}

}  // namespace
}  // namespace veldrin
