// Loading the closing part: the figure's paths, textures, camera tracks, end text and the tables built from
// them.
#pragma once

#include "erz/erz_state.h"
#include "shell/show_context.h"

namespace veldrin::erz {

// Reads "erzdata.bin" and "erz.bin" from the context's stream into the arena and builds every
// table the runner needs. From here on, floats convert to integers rounding upward, for the rest
// of the show. Every count, size, offset and glyph index is checked; a violation ends the show
// with "Corrupt data in <member>: <what>".
ErzState* loadErzPart(ShowContext& context);

// 1 / i for i = 1 .. width (entry 0 is 0), the divisor counted up in single precision.
void buildReciprocals(float* reciprocals, std::int32_t width);

}  // namespace veldrin::erz
