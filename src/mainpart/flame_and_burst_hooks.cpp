// The flame and burst hooks: each passes the part's own tables and rounding to its effect.
#include "mainpart/flame_and_burst_hooks.h"

#include "mainpart/burst_frame.h"
#include "mainpart/flame_texture.h"

namespace veldrin::mainpart {

void attachFlameAndBurst(MainPartState& state, MainEffects& effects) {
    effects.drawFlame = [&state](std::int32_t time) {
        flameFrame(state.records.flameTexture, state.flamePalette, state.model->dynamicPage, time);
    };
    effects.drawBurst = [&state](std::uint32_t* target) {
        drawBurst(state.records.particleBurst, state.particlePalette, target, state.rounding);
    };
}

}  // namespace veldrin::mainpart
