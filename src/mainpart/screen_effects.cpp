// The runner's screen-effect hooks: which images and records each effect draws with.
#include "mainpart/screen_effects.h"

#include <memory>

#include "mainpart/lens_composite.h"
#include "mainpart/mask_dissolve.h"
#include "mainpart/ripple_wipe.h"
#include "mainpart/wave_dissolve.h"

namespace veldrin::mainpart {

void screenEffects(MainPartState& state, MainRunnerInputs& inputs) {
    MainPartState* part = &state;
    MainEffects& effects = inputs.effects;
    // The opening picture (imageA) and the hall's first frame (imageB) into the output image. The images
    // lie back to back, so a sample just past imageA reads imageB and one past imageB reads the output
    // image, as the wipe expects.
    effects.rippleWipeFrame = [part, progress = std::make_shared<RippleWipeProgress>()](std::int32_t time) {
        rippleWipeFrame(part->records.rippleWipe, *progress, part->rippleBlend, part->imageA, part->imageB,
                        part->outputImage, time, part->rounding);
    };
    // The hall rendered into imageA, seen through the lens beside the overlay picture.
    effects.lensComposite = [part] {
        lensComposite(part->records.lensWarp, part->overlayPicture, part->overlayMask, part->imageA,
                      part->outputImage);
    };
    effects.maskDissolveFrame = [part](std::int32_t level) {
        maskDissolveFrame(part->dissolveBlend, part->imageA, part->imageB, part->outputImage,
                          part->dissolveMask, level, std::int64_t{part->width} * part->height);
    };
    effects.waveDissolveFrame = [part](std::int32_t elapsed) {
        waveDissolveFrame(part->records.waveDissolve, part->waveBlend, elapsed, part->imageA, part->imageB,
                          part->outputImage);
    };
}

}  // namespace veldrin::mainpart
