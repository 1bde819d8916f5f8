// Fuzz target: the main part's "mainpart.mv2" through the model file reader.
#include <cstddef>
#include <cstdint>

#include "mainpart/model_reader.h"
#include "member_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace veldrin;
    return fuzz::runLoader(mainpart::kModelMember, data, size, [](ShowContext& context) {
        mainpart::readModelFile(context.stream, context.arena);
    });
}
