// The fill dispatcher: draws a list of triangles, each with the filler its type names.
#pragma once

#include <cstdint>

#include "fillers/fill_records.h"
#include "fillers/shading_tables.h"
#include "shell/row_workers.h"

namespace veldrin {

// Told when rows of the target are final: finish(context, first, end) once for every row 0 .. rows - 1, on
// the worker that drew them, while they are still in its cache (to pass them on, say).
struct FinishedRows {
    void (*finish)(void* context, std::int32_t first, std::int32_t end) = nullptr;
    void* context = nullptr;
    std::int32_t rows = 0;

    void operator()(std::int32_t first, std::int32_t end) const {
        if (finish != nullptr && first < end) {
            finish(context, first, end);
        }
    }
};

// Draws the count entries (count >= 1) in list order into the 32-bit target whose pixel (0, 0) is at
// frameBase and whose rows are rowLength pixels apart. Every vertex must lie inside the target. The lit
// fillers read `tables`. The fillers keep no state between calls, so separate targets may be drawn at once.
// With workers, the list is binned into bands of rows that each worker takes as it comes free, drawing the
// band's triangles in list order: the same pixels, sooner. `finished` hears of every row once its last
// triangle is drawn.
void DrawTriangleList(const ShadingTables& tables, const DrawEntry* entries, std::int32_t count,
                      std::uint32_t* frameBase, std::int32_t rowLength, RowWorkers* workers = nullptr,
                      const FinishedRows& finished = {});

}  // namespace veldrin
