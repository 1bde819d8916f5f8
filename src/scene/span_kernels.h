// The scene's innermost loops, the surface fills' texel spans and the beams' glow lines, with the widest
// vector kernels the processor runs. Every kernel gives each pixel exactly the bits of the portable loops
// in texel_span.h and beam_glow.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace veldrin {

struct ColourTables;

// Texel reads may fetch a whole 32-bit word at a texel's address and keep its first byte: the bytes of a
// texture's storage (and of a light pattern or map) are followed by this many more that may be read.
inline constexpr std::uint32_t kTexelReadPadding = 3;

// out[i] = pixelTemplate | texels[index of (u + i du, v + i dv) & mask], as drawTexelSpan.
using TexelSpanKernel = void (*)(std::uint32_t* out, std::int32_t count, std::uint32_t u, std::uint32_t v,
                                 std::uint32_t du, std::uint32_t dv, std::uint32_t pixelTemplate,
                                 const std::uint8_t* texels, std::uint32_t mask);
struct GlowLine;

// Lines of beam glow added to the light bytes of their pixels, `pixelStride` bytes apart, as
// addBeamGlowLines.
using GlowLinesKernel = void (*)(std::uint8_t* frame, std::size_t pixelStride, const GlowLine* lines,
                                 std::int32_t lineCount, const std::uint8_t* glow, const std::uint8_t* marks);

struct BeamLineBatch;
struct BeamLineLayout;

// The glow lines of a batch of a strip's lines, as setUpGlowLines: returns how many went to `out`.
using GlowSetupKernel = std::int32_t (*)(const BeamLineBatch& batch, const BeamLineLayout& layout,
                                         GlowLine* out);

// The light bytes of a span from a light pattern's texels, as drawPatternSpan.
using PatternSpanKernel = void (*)(std::uint8_t* light, std::int32_t count, std::uint32_t u, std::uint32_t v,
                                   std::uint32_t du, std::uint32_t dv, const std::uint8_t* pattern);

// A row of scene pixels into true colour for a surface in the shade table's layout: the tables' colour of
// each pixel from the first; returns how many it converted (the rest go through the tables one by one).
using PresentRowKernel = std::int32_t (*)(const ColourTables& tables, const std::uint32_t* in,
                                          std::uint32_t* out, std::int32_t width);

// A lamp's light map added to the shade bytes of a run's pixels of one surface, as addLightRun.
using LightRunKernel = void (*)(std::uint32_t* out, std::int32_t count, const std::uint8_t* lightMap,
                                std::uint32_t idByte, std::uint32_t u, std::uint32_t v, std::uint32_t du,
                                std::uint32_t dv);

struct PerspectiveRow;

// The coordinates where a perspective row's blocks end, as perspectiveBlockEnds. uEnd and vEnd have room
// for `blocks` rounded up to a whole kBlockEndsRoom; the entries past `blocks` may be overwritten.
inline constexpr std::int32_t kBlockEndsRoom = 16;
using BlockEndsKernel = void (*)(const PerspectiveRow& row, std::int32_t x, std::int32_t blocks,
                                 std::int32_t* uEnd, std::int32_t* vEnd);

struct SceneSpanKernels {
    const char* name;
    TexelSpanKernel texelSpan;
    GlowSetupKernel glowSetup;
    GlowLinesKernel glowLines;
    PatternSpanKernel patternSpan;
    PresentRowKernel presentRow;
    LightRunKernel lightRun;
    BlockEndsKernel blockEnds;
};

// The kernels the scene draws with: the widest this processor runs, chosen once.
const SceneSpanKernels& sceneSpanKernels();

// Every kernel set this processor runs, narrowest first (the tests compare them all).
std::vector<SceneSpanKernels> runnableSceneSpanKernels();

}  // namespace veldrin
