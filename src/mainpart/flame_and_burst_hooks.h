// Connects a loaded main part's flame texture and particle burst to the runner's effect hooks.
#pragma once

#include "mainpart/main_part_state.h"
#include "mainpart/main_runner.h"

namespace veldrin::mainpart {

// Fills effects.drawFlame (into the model's dynamic page) and effects.drawBurst; the hooks keep a
// reference to state, which must outlive the run.
void attachFlameAndBurst(MainPartState& state, MainEffects& effects);

}  // namespace veldrin::mainpart
