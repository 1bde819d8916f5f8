// A slow, plain implementation of the six fillers, written straight from their definition, for comparison
// with the fast ones.
#pragma once

#include <cstdint>

#include "fillers/fill_records.h"
#include "fillers/shading_tables.h"

namespace veldrin::reference {

// Draws one triangle of any type into the target, pixel by pixel.
void drawTriangle(const ShadingTables& tables, const FillTriangle& triangle, std::uint32_t* frameBase,
                  std::int32_t rowLength);

// The bilinear texel of the definition: per colour byte, two floor-blends along the row, one down the column.
std::uint32_t bilinearTexel(const std::uint32_t* texture, std::uint32_t u, std::uint32_t v);

// Whether the triangle would be mapped affinely.
bool usesAffinePath(const FillTriangle& triangle);

}  // namespace veldrin::reference
