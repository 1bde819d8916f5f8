// Loading the scene part: "scene.bin" into records, cells and tables, with its working buffers.
#pragma once

#include <cstdint>

#include "scene/scene_state.h"
#include "shell/show_context.h"

namespace veldrin {

// The pass scratch. The classic budget was 80,000 bytes with nothing checking that a frame's
// visit lists, vertices and bucket entries fit; ours is larger and every request is checked.
inline constexpr std::uint32_t kPassScratchBytes = 512 * 1024;

// Reads "scene.bin" from the context's stream and builds the part's whole state in the arena.
// cameraIndex picks the viewing camera among the camera records in file order; variant picks the
// toggle lists of meshes and spotlights (0 also makes this the first run, with credit screens);
// alternateLight picks the second global light track. Sets the context's rounding to upward:
// every float-to-integer conversion of the scene is a ceiling, and the parts after it inherit it.
SceneState* loadScene(ShowContext& context, std::int32_t cameraIndex, std::int32_t variant,
                      std::int32_t alternateLight);

}  // namespace veldrin
