// Reading "mainpart.mv2": texture and bump pages, materials, the global light and the node tree.
#pragma once

#include "mainpart/model_records.h"
#include "shell/arena.h"
#include "shell/data_stream.h"

namespace veldrin::mainpart {

// The node tree is read recursively; a deeper (corrupt) file is refused rather than allowed to exhaust
// the stack.
inline constexpr int kMaxModelDepth = 64;

// Opens the member on the stream and reads it whole into the arena, every index resolved to a pointer.
// Anything that cannot be drawn or animated safely ends the show with "Corrupt data in mainpart.mv2":
// counts and indices out of range, more nodes of a kind than announced or fewer than announced, no
// camera, a bump-lit group whose material has no bump page, vertices with no source (flag 8 without
// flag 4), tracks that cannot be evaluated.
ModelFile* readModelFile(DataStream& stream, Arena& arena);

}  // namespace veldrin::mainpart
