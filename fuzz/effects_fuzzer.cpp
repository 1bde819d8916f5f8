// Fuzz target: the main part's "2dfx.bin" through the main part's loader. The model file is left out
// of the stream: once the effects member is read, the loader stops at the missing model.
#include <cstddef>
#include <cstdint>

#include "mainpart/main_loader.h"
#include "member_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace veldrin;
    return fuzz::runLoader(mainpart::kEffectsMember, data, size,
                           [](ShowContext& context) { mainpart::loadMainPart(context); });
}
