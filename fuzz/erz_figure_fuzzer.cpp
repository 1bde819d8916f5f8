// Fuzz target: the closing part's "erzdata.bin" (the figure) through the closing part's loader. The
// look member is left out of the stream: once the figure is read, the loader stops at the missing member.
#include <cstddef>
#include <cstdint>

#include "erz/erz_loader.h"
#include "erz/erz_state.h"
#include "member_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace veldrin;
    return fuzz::runLoader(erz::kFigureMember, data, size,
                           [](ShowContext& context) { erz::loadErzPart(context); });
}
