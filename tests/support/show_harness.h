// A headless show for tests of a part's loader and runner: frame, virtual clock, arena and
// in-memory members, and the message of a step that must end the show through fatal().
#pragma once

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/headless_display.h"
#include "platform/tick_source.h"
#include "shell/fatal.h"
#include "shell/part_clock.h"
#include "shell/presenter.h"
#include "shell/show_context.h"
#include "shell/show_exit.h"
#include "support/memory_stream.h"

namespace veldrin::test {

struct ShowHarness {
    explicit ShowHarness(int width = 320, int height = 240, std::uint32_t fps = 50)
        : ticks(fps, 1000), presenter(display, ticks), clock(presenter, surface) {
        platform::DisplayConfig config;
        config.width = width;
        config.height = height;
        std::string error;
        display.open(config, error);
        presenter.selectConverter();
        surface.width = width;
        surface.height = height;
        initFrameBuffer(surface);
        arenaReserve(arena, kArenaSizeWithoutMusic);
        clock.startPart();
    }

    ShowContext context(RoundingMode rounding = RoundingMode::kNearest) {
        return ShowContext{stream, surface, clock, arena, rounding};
    }

    platform::HeadlessDisplay display;
    platform::VirtualTickSource ticks;
    FramePresenter presenter;
    FrameSurface surface;
    PartClock clock;
    Arena arena;
    MemoryStream stream;
};

// Runs a step that must end the show through fatal(); returns the message.
template <typename Step>
std::string fatalMessageOf(Step&& step) {
    try {
        step();
    } catch (const ShowExit& exit) {
        return exit.exitCode == kFatalExitCode ? lastFatalMessage() : "exit " + std::to_string(exit.exitCode);
    }
    return "(no fatal error)";
}

}  // namespace veldrin::test
