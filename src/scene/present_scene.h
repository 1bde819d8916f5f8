// Turning the scene frame into true colour in the frame surface.
#pragma once

#include "scene/colour_tables.h"
#include "scene/scene_state.h"
#include "shell/frame_surface.h"

namespace veldrin {

// Every ScenePixel through the shade table, then each channel through its light-mix table.
void presentScene(const SceneFrame& frame, const ColourTables& tables, FrameSurface& surface);

}  // namespace veldrin
