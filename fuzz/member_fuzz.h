// What every loader's fuzz target shares: one headless show, reused for every input, whose data
// stream holds the input as a member; a loader that ends the show has rejected the input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "shell/arena.h"
#include "shell/fatal.h"
#include "shell/show_exit.h"
#include "support/show_harness.h"

namespace veldrin::fuzz {

// The smallest frame the show offers: the loaders' tables scale with it, so each run stays fast.
inline constexpr int kFuzzFrameWidth = 320;
inline constexpr int kFuzzFrameHeight = 240;

inline test::ShowHarness& fuzzHarness() {
    static test::ShowHarness harness(kFuzzFrameWidth, kFuzzFrameHeight);
    return harness;
}

// Puts the input in the stream as `member`, beside the fixed members given, and runs the loader on a
// fresh arena, the way the show runs a part's loader. Damaged input must end through fatal() (a
// ShowExit); anything else (a crash, a sanitizer report, a hang, an unbounded allocation) is a fault.
template <typename Loader>
int runLoader(const char* member, const std::uint8_t* data, std::size_t size, Loader&& loader,
              const std::map<std::string, std::vector<std::uint8_t>>& fixedMembers = {}) {
    test::ShowHarness& harness = fuzzHarness();
    harness.stream.members = fixedMembers;
    harness.stream.members[member] = std::vector<std::uint8_t>(data, data + size);
    arenaReset(harness.arena);
    clearLastFatalMessage();
    try {
        ShowContext context = harness.context();
        loader(context);
    } catch (const ShowExit&) {
        // Rejected as corrupt data: the expected end for damaged input.
    }
    return 0;
}

}  // namespace veldrin::fuzz
