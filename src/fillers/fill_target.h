// What a filler draws into: the target's pixels and row length, and the lit fillers' tables.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fillers/shading_tables.h"
#include "shell/row_workers.h"

namespace veldrin {

struct FillTarget {
    std::uint32_t* frameBase = nullptr;  // pixel (0, 0)
    std::int32_t rowLength = 0;          // distance between rows, in pixels
    const ShadingTables* tables = nullptr;
    RowShare share{};  // the rows this worker draws

    std::uint32_t* pixel(std::int32_t column, std::int32_t row) const {
        return frameBase + static_cast<std::ptrdiff_t>(row) * rowLength + column;
    }
};

}  // namespace veldrin
