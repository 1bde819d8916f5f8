// The scene part's frame loop, and how the show's part table plugs in the two runs.
#pragma once

#include <cstdint>

#include "scene/credits.h"
#include "scene/scene_state.h"
#include "shell/show_context.h"

namespace veldrin {

// Animation catch-up: between two frames the hierarchy never moves by more than this, so cell
// tracking and event lists see the intermediate positions when frames are slow.
inline constexpr std::int32_t kCatchUpStepMs = 128;
// The second run ends with the first frame past this scene time (that frame is not shown).
inline constexpr std::int32_t kSecondRunEndMs = 76500;
// The last credit screen stays on display this long before the part ends.
inline constexpr std::int32_t kLastCreditHoldMs = 5000;

// Draws and presents frames from scene time startTime until the part is over: in the first run
// (the world's firstRun) the credit screens interrupt the scene and the last one ends it; in the second
// run the scene time limit does.
void runScene(ShowContext& context, SceneState& scene, CreditState* credits, std::int32_t startTime);

// Draws one frame of the scene at the clock's sceneTime into the scene frame: global light,
// hierarchy, view camera, portal walk and drawing.
void drawSceneFrame(SceneState& scene, std::int32_t sceneTime);

// What the part table keeps between the loaders and the runner of one scene run.
struct ScenePartSlot {
    CreditState* credits = nullptr;
    SceneState* scene = nullptr;
};

}  // namespace veldrin
