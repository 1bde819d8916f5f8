// A headless show around the scene part for tests: frame, virtual clock, arena and in-memory members.
#pragma once

#include "support/show_harness.h"

namespace veldrin::test {

using SceneHarness = ShowHarness;

}  // namespace veldrin::test
