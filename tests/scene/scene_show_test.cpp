// Both scene runs played by the show itself on a headless display from the generated members.
#include <gtest/gtest.h>

#include "app/part_table.h"
#include "platform/headless_display.h"
#include "platform/tick_source.h"
#include "scene_harness.h"
#include "shell/show_sequence.h"
#include "tools/content/credits_member.h"
#include "tools/content/scene_member.h"

namespace veldrin {
namespace {

// Counts frames per part and remembers when each part started.
class PartFrames : public FrameObserver {
  public:
    void framePresented(const FrameSurface&, double) override { frames[part] += 1; }
    int part = 0;
    long frames[6] = {};
};

TEST(SceneShow, BothRunsPlayFromStartToEnd) {
    ShowSettings settings;
    settings.headless = true;
    settings.useSetupDialog = false;
    settings.musicRequested = false;
    settings.skipMissingParts = true;  // the parts between the two scene runs are not ours
    settings.video = VideoChoice{320, 240, true};
    PartTable parts = buildPartTable();
    // Only the two scene runs: the main part and the still picture between them are skipped, and
    // the closing part after them.
    parts[1] = PartEntry{};
    parts[2] = PartEntry{};
    parts[4] = PartEntry{};
    ShowServices services;
    services.openArchive = [](const std::string&) {
        auto stream = std::make_unique<test::MemoryStream>();
        stream->members["scene.bin"] = tools::makeSceneMember();
        stream->members["credits.bin"] = tools::makeCreditsMember();
        return std::unique_ptr<DataStream>(std::move(stream));
    };
    platform::HeadlessDisplay display;
    platform::VirtualTickSource ticks(10);  // 100 ms per frame
    ShowRun show(settings, parts, services, display, ticks);
    PartFrames frames;
    std::vector<std::uint32_t> partStartTicks;
    show.presenter().addObserver(&frames);
    show.onPartStart = [&](int part) {
        frames.part = part;
        partStartTicks.push_back(ticks.now());
    };
    EXPECT_EQ(show.run(), 0);
    ASSERT_EQ(partStartTicks.size(), 2u);
    // First run: 54 s of scene (541 frames, the first two both at time 0), five 4.5-s screens,
    // the 5-s hold, and the shell's closing frame.
    EXPECT_EQ(frames.frames[1], 541 + 5 * 45 + 50 + 1);
    // Second run: frames at 0, 0, 100, ..., 76,500, then the shell's closing frame.
    EXPECT_EQ(frames.frames[4], 2 + 765 + 1);
}

}  // namespace
}  // namespace veldrin
