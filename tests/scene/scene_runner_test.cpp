// The scene runner: catch-up steps, the global light, the second run's limit, credits and the hold.
#include "scene/scene_runner.h"

#include <gtest/gtest.h>

#include "credit_file_builder.h"
#include "scene/scene_hierarchy.h"
#include "scene/scene_loader.h"
#include "scene/scene_pixel.h"
#include "scene_harness.h"
#include "test_world.h"

namespace veldrin {
namespace {

using namespace test;

// The runner on a small corridor. Every hierarchy update is recorded through the target type's
// update slot, which a test may also use to move the virtual clock or end the run.
class SceneRunnerTest : public ::testing::Test {
  protected:
    void start(std::uint32_t fps, std::int32_t variant, const CreditFileParts& credits = CreditFileParts()) {
        harness = std::make_unique<SceneHarness>(320, 240, fps);
        WorldFile world(3);
        world.file.light = constantTrack({40.2f, 3.0f});
        world.file.alternateLight = constantTrack({20.0f, -0.5f});
        harness->stream.members["scene.bin"] = world.file.bytes();
        harness->stream.members["credits.bin"] = credits.bytes();
        ShowContext context = harness->context();
        if (variant == 0) {
            creditState = loadCredits(context);
        }
        scene = loadScene(context, 0, variant, variant);
        scene->world.types[kTarget].update = &SceneRunnerTest::recordUpdate;
        current = this;
    }
    // Runs to the part's end; true when it ended by returning (not by a quit request).
    bool run() {
        ShowContext context = harness->context();
        try {
            runScene(context, *scene, creditState, 0);
        } catch (const ShowExit&) {
            return false;
        }
        return true;
    }
    static void recordUpdate(SceneWorld& s, SceneNode& node, std::uint32_t time) {
        current->updates.push_back(time);
        updateTarget(s, node, time);
        if (current->onUpdate) {
            current->onUpdate(time);
        }
    }

    static SceneRunnerTest* current;
    std::unique_ptr<SceneHarness> harness;
    SceneState* scene = nullptr;
    CreditState* creditState = nullptr;
    std::vector<std::uint32_t> updates;
    std::function<void(std::uint32_t)> onUpdate;
};
SceneRunnerTest* SceneRunnerTest::current = nullptr;

TEST_F(SceneRunnerTest, SlowFramesCatchUpIn128MillisecondSteps) {
    const std::pair<std::uint32_t, std::vector<std::uint32_t>> cases[] = {
        {400, {0, 128, 256, 384, 400}},
        {100, {0, 100}},
        {128, {0, 128, 128}},  // a catch-up step, then the frame's own update
    };
    for (const auto& [gap, expected] : cases) {
        updates.clear();
        // The clock reads its tick before a frame is presented, so the gap slept during the first
        // frame is what the second frame sees.
        start(1000, 1);
        onUpdate = [&, gap = gap](std::uint32_t time) {
            if (time == 0) {
                harness->ticks.sleep(gap);
            } else if (updates.size() == expected.size()) {
                harness->display.requestQuit();
            }
        };
        EXPECT_FALSE(run());
        EXPECT_EQ(updates, expected) << "gap " << gap;
    }
}

TEST_F(SceneRunnerTest, SecondRunEndsAfterItsLimitWithoutShowingTheLastFrame) {
    // 500 ms per frame. The clock reads its tick before each frame is presented, so the first two
    // frames are both at 0; then 500, ..., 76,500 are shown, and 77,000 is drawn but not shown.
    start(2, 1);
    EXPECT_TRUE(run());
    EXPECT_EQ(harness->display.framesPresented(), 2 + 153);
    EXPECT_EQ(harness->clock.sceneTime(), 77000);
    // The alternate light track: shade and light rounded up (20 and -0.5 -> 0).
    EXPECT_EQ(scene->lighting.globalShade, 20);
    EXPECT_EQ(scene->lighting.globalLight, 0);
    EXPECT_EQ(pixelShade(scene->frame.pixels[0]), 20);
}

TEST(SceneFrame, GlobalLightIsRoundedUp) {
    SceneHarness harness;
    WorldFile world;
    world.file.light = constantTrack({40.2f, 3.0f});
    harness.stream.members["scene.bin"] = world.file.bytes();
    ShowContext context = harness.context();
    SceneState* scene = loadScene(context, 0, 1, 0);
    drawSceneFrame(*scene, 0);
    EXPECT_EQ(scene->lighting.globalShade, 41);
    EXPECT_EQ(scene->lighting.globalLight, 3);
    EXPECT_EQ(pixelShade(scene->frame.pixels[0]), 41);
    EXPECT_EQ(pixelLight(scene->frame.pixels[0]), 3);
}

TEST_F(SceneRunnerTest, CreditScreensStopTheSceneClockAndTheLastOneIsHeld) {
    CreditFileParts credits;
    credits.firstTime = 2000;
    credits.interval = 3000;
    credits.duration = 1500;
    credits.screens = {{0, -1, -1}, {300, -1, -1}};
    start(10, 0, credits);  // 100 ms per frame
    std::vector<std::int32_t> elapsedAtUpdate;
    onUpdate = [&](std::uint32_t) { elapsedAtUpdate.push_back(harness->clock.elapsedMs()); };
    EXPECT_TRUE(run());
    // Scene frames at 0 (twice: the clock reads its tick before a frame is presented), 100, ...,
    // 2000; the screen; then 2100 ... 5000; the last screen.
    std::vector<std::uint32_t> expected = {0};
    for (std::uint32_t t = 0; t <= 5000; t += 100) {
        expected.push_back(t);
    }
    EXPECT_EQ(updates, expected);
    // The clock went on while the screen was shown: the frame after it is 1500 ms + a frame later.
    const auto afterFirst = std::find(updates.begin(), updates.end(), 2100u) - updates.begin();
    EXPECT_EQ(elapsedAtUpdate[afterFirst] - elapsedAtUpdate[afterFirst - 1], 1600);
    // 5000 ms of scene, two screens of 1500 ms, then the 5-second hold.
    EXPECT_EQ(harness->clock.elapsedMs(), 5000 + 1500 + 1500 + 5000);
    // The last screen (scrolled to picture column 300) is still in the frame.
    EXPECT_EQ(harness->surface.row(0)[0],
              std::uint32_t(300 % 256) << 16 | std::uint32_t(255 - 300 % 256) << 8 | 7);
}

}  // namespace
}  // namespace veldrin
