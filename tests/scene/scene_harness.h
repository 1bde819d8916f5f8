// A headless show around the scene part for tests: frame, virtual clock, arena and in-memory members.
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

namespace veldrin::test {

// Serves named members from memory; reading past a member's end is corrupt data, as it is for
// the archive.
class MemoryStream : public DataStream {
  public:
    std::map<std::string, std::vector<std::uint8_t>> members;

    void open(const std::string& name) override {
        auto found = members.find(name);
        if (found == members.end()) {
            fatal("File %s not found", name.c_str());
        }
        current_ = &found->second;
        name_ = name;
        position_ = 0;
    }
    std::int32_t read(void* destination, std::int32_t count) override {
        if (count <= 0) {
            return 0;
        }
        if (current_ == nullptr || position_ + static_cast<std::size_t>(count) > current_->size()) {
            fatal("Corrupt data file: %s read past its end", name_.c_str());
        }
        std::memcpy(destination, current_->data() + position_, static_cast<std::size_t>(count));
        position_ += static_cast<std::size_t>(count);
        return count;
    }
    void skip(std::int32_t count) override {
        if (current_ == nullptr || count < 0 ||
            position_ + static_cast<std::size_t>(count) > current_->size()) {
            fatal("Corrupt data file: %s skipped past its end", name_.c_str());
        }
        position_ += static_cast<std::size_t>(count);
    }
    std::size_t position() const { return position_; }

  private:
    const std::vector<std::uint8_t>* current_ = nullptr;
    std::string name_;
    std::size_t position_ = 0;
};

struct SceneHarness {
    explicit SceneHarness(int width = 320, int height = 240, std::uint32_t fps = 50)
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

    ShowContext context() { return ShowContext{stream, surface, clock, arena}; }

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
