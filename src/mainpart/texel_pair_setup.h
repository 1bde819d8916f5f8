// The filtered triangles' texel pairs, built while the main part loads.
#pragma once

#include "fillers/texel_pairs.h"
#include "mainpart/model_records.h"

namespace veldrin::mainpart {

// Gives every Filtered and FilteredHalf triangle of the model the pairs of its texture page, built once per
// page in `pages`, which must outlive the model's drawing. The flame's page is left to the page itself: it
// is redrawn while the part plays.
void attachTexelPairs(ModelFile& model, TexelPairPages& pages);

}  // namespace veldrin::mainpart
