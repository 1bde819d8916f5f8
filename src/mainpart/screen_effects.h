// The runner's screen-effect hooks, bound to what the loader built.
#pragma once

#include <cstdint>

#include "mainpart/main_part_state.h"
#include "mainpart/main_runner.h"

namespace veldrin::mainpart {

// Fills the wipe, lens and dissolve hooks of inputs.effects with the effects drawing over state's images
// and records. The wipe's progress lives with the hooks, so every run of the part starts its wipe afresh.
void screenEffects(MainPartState& state, MainRunnerInputs& inputs);

}  // namespace veldrin::mainpart
