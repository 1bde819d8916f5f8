// The scene part's data member ("scene.bin"): the observatory, its furniture, lights and cameras.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/content/scene_world.h"

namespace veldrin::tools {

// How long each run's camera flies: the first run ends with its last credit screen (due at
// 54 s of scene time), the second after 76.5 s.
inline constexpr std::uint32_t kFirstRunSceneMs = 54000;
inline constexpr std::uint32_t kSecondRunSceneMs = 76500;

std::vector<std::uint8_t> makeSceneMember();

// The cell layout the member uses, for checks of the camera paths.
World sceneWorld();

}  // namespace veldrin::tools
