// The song table and the three compose functions: instruments first, then the arranged patterns.
#include "tools/composer/songs.h"

#include <stdexcept>

#include "tools/composer/song_plans.h"
#include "tools/composer/xm_writer.h"

namespace veldrin::tools {
namespace {

using InstrumentSet = SongInstruments (*)(SongBuilder&, ComposerRandom&);

std::vector<std::uint8_t> compose(const SongPlan& plan, InstrumentSet addInstruments) {
    SongBuilder builder(plan.name, song_channel::kCount, plan.speed, plan.tempo);
    // The instruments draw their noise from a generator of their own, so that a change in the
    // arrangement leaves the instruments' bytes alone.
    ComposerRandom instrumentRandom(plan.seed ^ 0x5EED'1A57'0000'0000ULL);
    const SongInstruments instruments = addInstruments(builder, instrumentRandom);
    arrangeSong(plan, instruments, builder);
    return writeXm(builder.module());
}

SongLandmarks landmarksOf(const SongPlan& plan, const char* main, const char* quieter) {
    return {orderOfSection(plan, "intro"), orderOfSection(plan, main), orderOfSection(plan, quieter)};
}

}  // namespace

int orderOfSection(const SongPlan& plan, const std::string& name) {
    int order = 0;
    for (const Section& section : plan.sections) {
        if (section.name == name) {
            return order;
        }
        order += section.patterns;
    }
    throw std::invalid_argument("song plan has no section " + name);
}

std::vector<std::uint8_t> composeFx() {
    return compose(fxPlan(), addFxInstruments);
}
std::vector<std::uint8_t> composeLooping() {
    return compose(loopingPlan(), addLoopingInstruments);
}
std::vector<std::uint8_t> composeBrolt() {
    return compose(broltPlan(), addBroltInstruments);
}

const std::vector<SongEntry>& songTable() {
    static const std::vector<SongEntry> table = {
        {"fx.xm", 626155, composeFx, landmarksOf(fxPlan(), "main", "break"), fxPlan().key.tonicPitch % 12},
        {"looping.xm", 988736, composeLooping, landmarksOf(loopingPlan(), "main", "break"),
         loopingPlan().key.tonicPitch % 12},
        {"brolt.xm", 453434, composeBrolt, landmarksOf(broltPlan(), "main", "calm"),
         broltPlan().key.tonicPitch % 12},
    };
    return table;
}

}  // namespace veldrin::tools
