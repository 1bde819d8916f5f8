// Stream-to-arena readers of stored tracks: smooth and rotation blocks, delta tracks.
#pragma once

#include <cstdint>

#include "shell/arena.h"
#include "shell/data_stream.h"
#include "tracks/track_records.h"

namespace veldrin::tracks {

// Reads a 4-byte length n and n bytes into the arena; the record's segment starts at 0. A length
// beyond what is left of the member is corrupt data in member.
TrackRef* readTrackBlock(DataStream& stream, Arena& arena, const char* member);
// Reads n initial values, the first key time, the key count and the key stream. Values or a key
// stream beyond what is left of the member are corrupt data in member.
DeltaTrack* readDeltaTrack(DataStream& stream, Arena& arena, std::uint32_t n, const char* member);

}  // namespace veldrin::tracks
