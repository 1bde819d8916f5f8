// Everything the main part's loader builds and its runner draws with: the screen images, the effect
// records and their tables, the colour tables, the model and the render objects.
#pragma once

#include <cstdint>

#include "fillers/shading_tables.h"
#include "mainpart/blend_routines.h"
#include "mainpart/effect_records.h"
#include "mainpart/model_records.h"
#include "mainpart/render_context.h"
#include "shell/frame_surface.h"
#include "shell/rounding.h"

namespace veldrin::mainpart {

inline constexpr std::int32_t kColourTableEntries = 256;

struct MainPartState {
    std::int32_t width = 0;  // the frame's size: every screen image is width x height
    std::int32_t height = 0;
    // The float-to-integer rounding the previous part left in force; the main part keeps it.
    RoundingMode rounding = RoundingMode::kNearest;
    FrameSurface* surface = nullptr;
    const std::uint32_t* imageCopyTable = nullptr;  // for every copyImageToFrame of the part

    // Screen images, allocated one after the other in this order. 32-bit images hold 0x00RRGGBB.
    std::uint32_t* imageA = nullptr;          // picture 1, later a scene target
    std::uint32_t* imageB = nullptr;          // second scene target; black until first drawn
    std::uint32_t* outputImage = nullptr;     // the frame shown; an 8-bit scratch while pictures load
    std::uint8_t* dissolveMask = nullptr;     // threshold pattern of the mask dissolve
    std::uint32_t* overlayPicture = nullptr;  // picture 2, behind the lens
    std::uint8_t* overlayMask = nullptr;      // non-zero where the lens shows the scene

    MainPartGlobals records;
    std::uint32_t flamePalette[kColourTableEntries] = {};     // 0x00RRGGBB by heat
    std::uint32_t particlePalette[kColourTableEntries] = {};  // 0x00RRGGBB by particle life
    BlendTable rippleBlend = {};
    BlendTable dissolveBlend = {};
    BlendTable waveBlend = {};  // black in the second image is transparent

    ModelFile* model = nullptr;
    ScreenTarget* screen = nullptr;
    RenderContext* renderContext = nullptr;
    ShadingTables* shadingTables = nullptr;
};

}  // namespace veldrin::mainpart
