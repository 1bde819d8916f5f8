// Fuzz target: the closing part's "erz.bin" (palette, textures, camera tracks, end text) through the
// closing part's loader, behind a figure of no paths.
#include <cstddef>
#include <cstdint>

#include "erz/erz_loader.h"
#include "erz/erz_state.h"
#include "member_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace veldrin;
    static const std::map<std::string, std::vector<std::uint8_t>> kEmptyFigure = {
        {erz::kFigureMember, {0, 0, 0, 0}}};  // path count 0
    return fuzz::runLoader(
        erz::kLookMember, data, size, [](ShowContext& context) { erz::loadErzPart(context); }, kEmptyFigure);
}
