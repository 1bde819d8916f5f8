// What every part's loader and runner is handed: the data stream, the frame, the clock and working memory.
#pragma once

#include "shell/arena.h"
#include "shell/data_stream.h"
#include "shell/frame_surface.h"
#include "shell/part_clock.h"
#include "shell/rounding.h"
#include "shell/row_workers.h"

namespace veldrin {

struct ShowContext {
    DataStream& stream;
    FrameSurface& surface;
    PartClock& clock;
    Arena& arena;
    // The float-to-integer rounding in force: the 3D parts' loaders set it and the parts after
    // them inherit it, as they would a processor mode.
    RoundingMode roundingMode = RoundingMode::kNearest;
    // Threads that share a frame's pixel work; none: the calling thread draws it all.
    RowWorkers* rowWorkers = nullptr;
};

}  // namespace veldrin
