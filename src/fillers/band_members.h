// The entries of a draw list that may draw rows of one band, picked out by the worker that draws the band.
#pragma once

#include <cstdint>

#include "fillers/fill_records.h"
#include "shell/row_workers.h"

namespace veldrin {

// Room a member list needs past `count` entries: the vector pick stores sixteen at a time.
inline constexpr std::int32_t kBandMembersSlack = 16;

// The indices of the entries (in list order) whose rows [firstRow, lastRow] reach the band's rows, into
// members (room for count + kBandMembersSlack); returns how many. Every entry that draws a row of the band
// is among them; an entry flat on one row may be too, and draws nothing there.
using BandMembers = std::int32_t (*)(const DrawEntry* entries, std::int32_t count, const RowShare& band,
                                     std::int32_t* members);

// One entry at a time, everywhere.
std::int32_t bandMembersOneByOne(const DrawEntry* entries, std::int32_t count, const RowShare& band,
                                 std::int32_t* members);

// The widest pick this processor runs, chosen once: sixteen entries at a time with AVX-512.
BandMembers bandMembers();

}  // namespace veldrin
