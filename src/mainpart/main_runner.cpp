// The main part's frame loops: preparation, the opening wipe, the hall with its windows, the transitions.
#include "mainpart/main_runner.h"

#include <cstring>

#include "fillers/shading_tables.h"
#include "mainpart/clear_image.h"
#include "mainpart/model_rendering.h"
#include "shell/frame_surface.h"

namespace veldrin::mainpart {

namespace {

// The mask dissolve's level: 5 ms per step, from -256 (all of the first image) at the window's start.
constexpr std::int32_t kDissolveMsPerLevel = 5;
constexpr std::int32_t kDissolveStartLevel = -256;

class MainRunner {
  public:
    MainRunner(ShowContext& context, MainRunnerInputs& inputs)
        : context_(context),
          inputs_(inputs),
          clock_{context.clock},
          model_(*inputs.model),
          records_(*inputs.records),
          renderContext_(*inputs.renderContext),
          effects_(inputs.effects),
          pixelCount_(static_cast<std::size_t>(inputs.width) * static_cast<std::size_t>(inputs.height)) {
        scratch_ = allocateTrackScratch(context.arena, model_);
        renderContext_.workers = context.rowWorkers;
        drawTargets_ = DrawPassTargets{&renderContext_, &records_.cameraView, &records_.objectView,
                                       &records_.particleBurst};
    }

    ~MainRunner() { renderContext_.workers = nullptr; }
    MainRunner(const MainRunner&) = delete;
    MainRunner& operator=(const MainRunner&) = delete;

    void run() {
        prepare();
        openingWipe();
        // The clock jumps back, so that the hall starts near 0; the last wipe frame is shown once more.
        advanceClock(clock_, kWipeMs);
        context_.clock.pollFrame();
        hall();
        catchUpOutput();
    }

  private:
    std::int32_t sceneTime() const { return context_.clock.sceneTime(); }

    void showOutput() {
        copyImageToFrame(inputs_.outputImage, context_.surface, inputs_.imageCopyTable, context_.rowWorkers);
        context_.clock.pollFrame();
    }

    // Brings the tree to the time and queues the visible meshes (and arms the burst) from the first camera.
    void animateAndQueue() {
        updateTree(model_.root, sceneTime(), scratch_);
        buildView(*model_.firstCamera(), records_.cameraView);
        clearLists(renderContext_);
        drawPass(model_.root, sceneTime(), drawTargets_);
    }

    void renderInto(std::uint32_t* target) { renderLists(renderContext_, target, inputs_.width); }

    // The frame's pixels as an image of the part's size, when it is one (contiguous rows of 32-bit pixels
    // in the output image's layout); null otherwise.
    std::uint32_t* frameAsImage() const {
        const FrameSurface& surface = context_.surface;
        const bool sameLayout = inputs_.imageCopyTable == nullptr && surface.width == inputs_.width &&
                                surface.height == inputs_.height && surface.bytesPerPixel == 4 &&
                                surface.pitch == surface.width * 4;
        return sameLayout ? reinterpret_cast<std::uint32_t*>(surface.pixels) : nullptr;
    }

    // A hall frame that nothing draws over once the scene is in: drawn straight into the frame where the
    // frame can take it, which saves copying the output image there. The output image then falls behind
    // the frame until something else needs it (catchUpOutput).
    void renderAndShow() {
        std::uint32_t* frame = frameAsImage();
        if (frame == nullptr) {
            renderAndShowOutput();
            return;
        }
        renderLists(renderContext_, frame, inputs_.width, toScreen());
        outputBehindFrame_ = true;
        context_.clock.pollFrame();
    }

    // Where the rows of the frame about to be drawn go once they are final: the screen is opened for them,
    // so that they are converted while still in the cache of the core that drew them. When it cannot take
    // them now, they go nowhere (the frame is then converted whole when it is shown).
    FinishedRows toScreen() {
        context_.clock.presenter().openFrame();
        return FinishedRows{[](void* runner, std::int32_t first, std::int32_t end) {
                                static_cast<MainRunner*>(runner)->convertToScreen(first, end);
                            },
                            this, context_.surface.height};
    }
    void convertToScreen(std::int32_t first, std::int32_t end) {
        context_.clock.presenter().convertRows(context_.surface, first, end);
    }

    // The output image made the frame's picture again before anything draws into it or reads it: the scene
    // draws over the previous picture, and the transitions read past their images into it.
    void catchUpOutput() {
        if (outputBehindFrame_) {
            std::memcpy(inputs_.outputImage, frameAsImage(), pixelCount_ * sizeof *inputs_.outputImage);
            outputBehindFrame_ = false;
        }
    }

    // Renders the output image and shows it: each band of rows goes to the frame, and on to the screen, as
    // soon as its worker has drawn it, while the rows are still in that core's cache.
    void renderAndShowOutput() {
        const FinishedRows toFrame{[](void* runner, std::int32_t first, std::int32_t end) {
                                       auto& self = *static_cast<MainRunner*>(runner);
                                       copyImageRows(self.inputs_.outputImage, self.context_.surface, first,
                                                     end);
                                       self.convertToScreen(first, end);
                                   },
                                   this, context_.surface.height};
        context_.clock.presenter().openFrame();
        renderLists(renderContext_, inputs_.outputImage, inputs_.width, toFrame);
        context_.clock.pollFrame();
    }

    // A scene frame at time t over what target holds (transitions force the clock to their end times).
    void renderScene(std::int32_t t, std::uint32_t* target) {
        context_.clock.setSceneTime(t);
        animateAndQueue();
        renderInto(target);
    }

    bool burstWillDraw() const { return records_.particleBurst.active != 0 && effects_.drawBurst; }

    // The armed burst's particles; drawing them disarms it until the next draw pass.
    void drawArmedBurst(std::uint32_t* target) {
        ParticleBurst& burst = records_.particleBurst;
        if (burst.active == 0) {
            return;
        }
        if (effects_.drawBurst) {
            effects_.drawBurst(target);
        }
        burst.active = 0;
    }

    void prepare() {
        if (effects_.drawFlame) {
            effects_.drawFlame(0);
        }
        records_.cameraView = *inputs_.screen->view;
        records_.objectView = *inputs_.screen->view;
        renderScene(0, inputs_.imageB);
        // The loading time is not part of either phase. The first present shows what the loader left in the
        // frame: the opening picture.
        rebaseClock(clock_);
        context_.clock.pollFrame();
    }

    void openingWipe() {
        while (sceneTime() < kWipeMs) {
            advanceClock(clock_, 0);
            if (effects_.rippleWipeFrame) {
                effects_.rippleWipeFrame(sceneTime());
                copyImageToFrame(inputs_.outputImage, context_.surface, inputs_.imageCopyTable,
                                 context_.rowWorkers);
            } else {
                copyImageToFrame(inputs_.imageA, context_.surface, inputs_.imageCopyTable,
                                 context_.rowWorkers);
            }
            context_.clock.pollFrame();
        }
    }

    void hall() {
        while (sceneTime() < kMainPartEndMs) {
            advanceClock(clock_, 0);
            std::int32_t t = sceneTime();
            if (kFlameWindow.contains(t) && effects_.drawFlame) {
                effects_.drawFlame(t);
            }
            // A transition runs to its end inside this frame; the frame then goes on at the time it left.
            if (kFirstDissolveWindow.contains(t) && effects_.maskDissolveFrame) {
                maskDissolve(kFirstDissolveWindow);
                context_.clock.pollFrame();
                t = sceneTime();
            }
            if (kSecondDissolveWindow.contains(t) && effects_.maskDissolveFrame) {
                maskDissolve(kSecondDissolveWindow);
                context_.clock.pollFrame();
                t = sceneTime();
            }
            if (kWaveWindow.contains(t) && effects_.waveDissolveFrame) {
                waveDissolve();
                context_.clock.pollFrame();
            }
            updateTree(model_.root, sceneTime(), scratch_);
            updateGlobalLight(*model_.light, sceneTime());
            refreshLightRamp(*model_.light, renderContext_.shadingTables->lightRamp);
            buildView(*model_.firstCamera(), records_.cameraView);
            clearLists(renderContext_);
            drawPass(model_.root, sceneTime(), drawTargets_);
            const bool lens = kLensWindow.contains(sceneTime()) && effects_.lensComposite;
            if (!lens && !burstWillDraw()) {
                // Nothing draws over the scene.
                renderAndShow();
                drawArmedBurst(inputs_.outputImage);  // draws nothing; disarms
                continue;
            }
            catchUpOutput();
            if (lens) {
                renderInto(inputs_.imageA);
                effects_.lensComposite();
            } else {
                renderInto(inputs_.outputImage);
            }
            drawArmedBurst(inputs_.outputImage);
            showOutput();
        }
    }

    // Both end frames are rendered once; during the transition only the dissolve level moves. The last frame
    // shown is the first past the window's end.
    void maskDissolve(const TimeWindow& window) {
        catchUpOutput();
        renderScene(window.start, inputs_.imageA);
        drawArmedBurst(inputs_.imageA);
        renderScene(window.end, inputs_.imageB);
        do {
            advanceClock(clock_, 0);
            effects_.maskDissolveFrame((sceneTime() - window.start) / kDissolveMsPerLevel +
                                       kDissolveStartLevel);
            showOutput();
        } while (sceneTime() <= window.end);
    }

    // From the frame at the window's start to the target frame drawn on black, where black lets the first
    // frame show through to the end.
    void waveDissolve() {
        catchUpOutput();
        renderScene(kWaveWindow.start, inputs_.imageA);
        context_.clock.setSceneTime(kWaveTargetMs);
        animateAndQueue();
        clearImage(inputs_.imageB, pixelCount_ * sizeof *inputs_.imageB);
        renderInto(inputs_.imageB);
        context_.clock.pollFrame();
        while (sceneTime() <= kWaveWindow.end) {
            advanceClock(clock_, 0);
            effects_.waveDissolveFrame(sceneTime() - kWaveWindow.start);
            showOutput();
        }
    }

    ShowContext& context_;
    MainRunnerInputs& inputs_;
    MainClock clock_;
    ModelFile& model_;
    MainPartGlobals& records_;
    RenderContext& renderContext_;
    const MainEffects& effects_;
    std::size_t pixelCount_;
    TrackScratch scratch_;
    DrawPassTargets drawTargets_;
    bool outputBehindFrame_ = false;
};

}  // namespace

void rebaseClock(MainClock& mainClock) {
    mainClock.timeOffset = mainClock.clock.elapsedMs();
}

void advanceClock(MainClock& mainClock, std::int32_t shift) {
    const auto offset = static_cast<std::uint32_t>(mainClock.timeOffset) + static_cast<std::uint32_t>(shift);
    mainClock.timeOffset = static_cast<std::int32_t>(offset);
    mainClock.clock.setSceneTime(
        static_cast<std::int32_t>(static_cast<std::uint32_t>(mainClock.clock.elapsedMs()) - offset));
}

void runMainPart(ShowContext& context, MainRunnerInputs& inputs) {
    MainRunner(context, inputs).run();
}

}  // namespace veldrin::mainpart
