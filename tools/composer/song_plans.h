// The plans and instrument sets of the three songs (inside the composer).
#pragma once

#include <string>

#include "tools/composer/arrangement.h"

namespace veldrin::tools {

SongPlan fxPlan();
SongPlan loopingPlan();
SongPlan broltPlan();

SongInstruments addFxInstruments(SongBuilder& builder, ComposerRandom& random);
SongInstruments addLoopingInstruments(SongBuilder& builder, ComposerRandom& random);
SongInstruments addBroltInstruments(SongBuilder& builder, ComposerRandom& random);

// The order position where the named section begins; throws if the plan has no such section.
int orderOfSection(const SongPlan& plan, const std::string& name);

}  // namespace veldrin::tools
