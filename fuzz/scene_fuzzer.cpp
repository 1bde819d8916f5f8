// Fuzz target: "scene.bin" through the scene loader, as the first run and as the second run load it.
#include <cstddef>
#include <cstdint>

#include "member_fuzz.h"
#include "scene/scene_format.h"
#include "scene/scene_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace veldrin;
    // The runs pick other cameras, toggle lists and light tracks from the same bytes.
    fuzz::runLoader(kSceneMember, data, size, [](ShowContext& context) { loadScene(context, 1, 0, 0); });
    fuzz::runLoader(kSceneMember, data, size, [](ShowContext& context) { loadScene(context, 0, 1, 1); });
    return 0;
}
