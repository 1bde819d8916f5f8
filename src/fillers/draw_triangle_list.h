// The fill dispatcher: draws a list of triangles, each with the filler its type names.
#pragma once

#include <cstdint>

#include "fillers/fill_records.h"
#include "fillers/shading_tables.h"
#include "shell/row_workers.h"

namespace veldrin {

// Draws the count entries (count >= 1) in list order into the 32-bit target whose pixel (0, 0) is at
// frameBase and whose rows are rowLength pixels apart. Every vertex must lie inside the target. The lit
// fillers read `tables`. The fillers keep no state between calls, so separate targets may be drawn at once.
// With workers, the list is binned into bands of rows that each worker takes as it comes free, drawing the
// band's triangles in list order: the same pixels, sooner.
void DrawTriangleList(const ShadingTables& tables, const DrawEntry* entries, std::int32_t count,
                      std::uint32_t* frameBase, std::int32_t rowLength, RowWorkers* workers = nullptr);

}  // namespace veldrin
