// Projection of a mesh's vertices into the fillers' screen formats, with outcodes.
#pragma once

#include <cstdint>

#include "fillers/fill_records.h"
#include "fillers/view_record.h"

namespace veldrin {

// For each of the count vertices (count >= 1): view transform, 1 / |camZ|, screen position in the
// fillers' formats, outcode bits. Single precision; every conversion to an integer is a ceiling
// (the fillers' sampling convention), whatever rounding the rest of the main part uses.
void ProjectVertices(const ViewRecord& view, FillVertex* const* vertices, std::int32_t count);

}  // namespace veldrin
