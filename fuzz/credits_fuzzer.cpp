// Fuzz target: "credits.bin" through the credit screens' loader.
#include <cstddef>
#include <cstdint>

#include "member_fuzz.h"
#include "scene/credits.h"
#include "scene/scene_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace veldrin;
    return fuzz::runLoader(kCreditsMember, data, size, [](ShowContext& context) { loadCredits(context); });
}
