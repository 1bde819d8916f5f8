// The main part's runner: the opening wipe, then the animated hall with the windows of its timeline, on one
// clock of its own.
#pragma once

#include <cstdint>
#include <functional>

#include "mainpart/effect_records.h"
#include "mainpart/model_records.h"
#include "mainpart/node_animation.h"
#include "mainpart/render_context.h"
#include "shell/part_clock.h"
#include "shell/show_context.h"

namespace veldrin::mainpart {

// A window of the timeline: frames whose scene time lies in [start, end) are inside.
struct TimeWindow {
    std::int32_t start;
    std::int32_t end;
    constexpr bool contains(std::int32_t t) const { return start <= t && t < end; }
};

// The opening wipe lasts this long; then the clock jumps back by as much, so the hall starts near 0.
inline constexpr std::int32_t kWipeMs = 7500;
// The timeline of the hall, in ms of its scene time.
// The flame moves in this window; afterwards it keeps its last picture.
inline constexpr TimeWindow kFlameWindow{9108, 19800};
inline constexpr TimeWindow kFirstDissolveWindow{38280, 39780};
inline constexpr TimeWindow kLensWindow{50425, 68442};  // the scene seen through the lens: 50425..68441
inline constexpr TimeWindow kSecondDissolveWindow{102828, 104328};
inline constexpr TimeWindow kWaveWindow{202554, 204554};
inline constexpr std::int32_t kWaveTargetMs = 203214;  // the scene time of the frame the wave dissolves into
// The part ends once a frame has been drawn at this scene time or later.
inline constexpr std::int32_t kMainPartEndMs = 239580;

// The runner's clock: an offset on the part clock, so that it can discard the loading time and jump between
// the phases. sceneTime = elapsedMs - timeOffset, updated only when the runner advances it.
struct MainClock {
    PartClock& clock;
    std::int32_t timeOffset = 0;
};
// timeOffset = elapsedMs; the scene time is left as it is.
void rebaseClock(MainClock& mainClock);
// timeOffset += shift, then sceneTime = elapsedMs - timeOffset (wrapping like every clock time).
void advanceClock(MainClock& mainClock, std::int32_t shift);

// The screen effects, the flame and the burst that the windows of the timeline draw. One left empty leaves
// its window to the ordinary frame: a transition is skipped, the lens window draws the scene straight into
// the output image, the wipe shows the opening picture, the flame keeps its page and the burst is not drawn.
struct MainEffects {
    std::function<void(std::int32_t time)> drawFlame;           // into the dynamic texture page
    std::function<void(std::int32_t time)> rippleWipeFrame;     // imageA (picture), imageB (scene) -> output
    std::function<void()> lensComposite;                        // imageA seen through the lens -> output
    std::function<void(std::int32_t level)> maskDissolveFrame;  // imageA to imageB through the mask -> output
    std::function<void(std::int32_t elapsed)> waveDissolveFrame;  // imageA to imageB, waved -> output
    std::function<void(std::uint32_t* target)> drawBurst;         // the armed burst's particles
};

// What the runner draws with; the loader builds all of it in the arena. Every image is width x height
// pixels 0x00RRGGBB.
struct MainRunnerInputs {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint32_t* imageA = nullptr;       // the opening picture, later the first scene image of a transition
    std::uint32_t* imageB = nullptr;       // the hall's first frame, later the second image of a transition
    std::uint32_t* outputImage = nullptr;  // the frame shown
    const std::uint32_t* imageCopyTable = nullptr;
    ModelFile* model = nullptr;
    RenderContext* renderContext = nullptr;
    const ScreenTarget* screen = nullptr;
    MainPartGlobals* records = nullptr;  // the camera and object views and the particle burst
    MainEffects effects;
};

// Plays the part from the preparation to the first frame drawn at kMainPartEndMs or later.
void runMainPart(ShowContext& context, MainRunnerInputs& inputs);

}  // namespace veldrin::mainpart
