// Fuzz target: "lorvin.bin" through the still picture's loader.
#include <cstddef>
#include <cstdint>

#include "member_fuzz.h"
#include "pictures/picture_part.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace veldrin;
    return fuzz::runLoader("lorvin.bin", data, size, [](ShowContext& context) { loadPicturePart(context); });
}
