// runScene: the scene clock with its catch-up steps, the frame's passes, credits and the run's end.
#include "scene/scene_runner.h"

#include "scene/fill_queue.h"
#include "scene/light_beams.h"
#include "scene/light_queue.h"
#include "scene/present_scene.h"
#include "scene/scene_drawing.h"
#include "scene/scene_hierarchy.h"
#include "scene/spot_lights.h"
#include "scene/view_setup.h"
#include "scene/visibility.h"
#include "shell/fatal.h"
#include "shell/rounding.h"

namespace veldrin {
namespace {

// Scene times are compared as the wrapping 32-bit differences the clock gives.
std::int32_t difference(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

// Hands the scene its workers and fill queue, and takes them back when the run ends.
class FrameSharing {
  public:
    FrameSharing(SceneState& scene, RowWorkers* workers, FillQueue& fills, LightQueue& lights,
                 BeamQueue& beams)
        : scene_(scene) {
        scene_.frame.workers = workers;
        scene_.fillQueue = &fills;
        scene_.lightQueue = &lights;
        scene_.beamQueue = &beams;
    }
    ~FrameSharing() {
        scene_.frame.workers = nullptr;
        scene_.fillQueue = nullptr;
        scene_.lightQueue = nullptr;
        scene_.beamQueue = nullptr;
    }
    FrameSharing(const FrameSharing&) = delete;
    FrameSharing& operator=(const FrameSharing&) = delete;

  private:
    SceneState& scene_;
};

}  // namespace

void drawSceneFrame(SceneState& scene, std::int32_t sceneTime) {
    const auto time = static_cast<std::uint32_t>(sceneTime);
    scene.time = time;
    scene.lighting.depthList->count = 0;
    float light[2];
    evalSmoothTrack(2, *scene.world.lightTrack, time, light);
    scene.lighting.globalShade = ceilToInt(light[0]);
    scene.lighting.globalLight = ceilToInt(light[1]);
    updateHierarchy(scene.world, time);
    aimCamera(*scene.world.viewCameraNode, scene.view.camera);
    scaleViewFrustum(*scene.world.viewCameraNode, scene.view.camera);
    scene.view.scratch.used = 0;
    findVisibleCells(scene.view, scene.view.camera, kViewMaxCells);
    scene.view.viewPassStamp = scene.view.passStamp;
    drawScene(scene);
    lightSpots(scene);
}

void runScene(ShowContext& context, SceneState& scene, CreditState* credits, std::int32_t startTime) {
    PartClock& clock = context.clock;
    // The frame's pixel work is shared between the show's workers for as long as the run lasts.
    FillQueue fillQueue;
    LightQueue lightQueue;
    BeamQueue beamQueue;
    const FrameSharing sharing(scene, context.rowWorkers, fillQueue, lightQueue, beamQueue);
    if (scene.world.firstRun && credits == nullptr) {
        fatal("The first scene run needs its credit screens");
    }
    std::int32_t timeBase = clock.elapsedMs() - startTime;
    for (;;) {
        const std::int32_t t = difference(clock.elapsedMs(), timeBase);
        while (difference(t, clock.sceneTime()) >= kCatchUpStepMs) {
            clock.advanceSceneTime(kCatchUpStepMs);
            updateHierarchy(scene.world, static_cast<std::uint32_t>(clock.sceneTime()));
        }
        clock.setSceneTime(t);
        drawSceneFrame(scene, clock.sceneTime());
        if (scene.world.firstRun) {
            const std::int32_t shown =
                showDueCredit(*credits, context, clock.sceneTime(), scene.view.scratch.base);
            if (shown < 0) {
                break;
            }
            timeBase += shown;
        } else if (clock.sceneTime() > kSecondRunEndMs) {
            return;
        }
        presentScene(scene.frame, *scene.world.colourTables, context.surface);
        clock.pollFrame();
    }
    // The last credit screen stays in the frame surface.
    timeBase = clock.elapsedMs();
    while (difference(clock.elapsedMs(), timeBase) < kLastCreditHoldMs) {
        clock.pollFrame();
    }
}

}  // namespace veldrin
