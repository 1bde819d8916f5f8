// Render context set-up: list storage from the arena, clip bounds, shading tables.
#include "mainpart/render_context.h"

#include "shell/rounding.h"

namespace veldrin::mainpart {
// Every bound gets 0.5 added, so left 0 and right 319 give edges at 0.5 and 319.5. The horizontal
// edges and the width are then multiplied by kOne12_20 to share screenX's scale, while top, bottom
// and height stay in plain rows.
void RenderContext::setClipBounds(std::int32_t left, std::int32_t top, std::int32_t right,
                                  std::int32_t bottom, std::int32_t width, std::int32_t height) {
    const float fixedScale = static_cast<float>(kOne12_20);
    leftEdge = (static_cast<float>(left) + 0.5f) * fixedScale;
    topEdge = static_cast<float>(top) + 0.5f;
    rightEdge = (static_cast<float>(right) + 0.5f) * fixedScale;
    bottomEdge = static_cast<float>(bottom) + 0.5f;
    scaledWidth = static_cast<float>(width) * fixedScale;
    heightF = static_cast<float>(height);
}

void initRenderContext(RenderContext& context, Arena& arena, ShadingTables& tables) {
    context.frameCapacity = kFrameListCapacity;
    context.clipCapacity = kClipListCapacity;
    context.clipVertexCapacity = kClipVertexCapacity;
    context.clipCornerCapacity = kClipCornerCapacity;
    context.clipTriangleCapacity = kClipTriangleCapacity;
    // Each list has two arrays so that roles can be swapped instead of copied: clipStage exchanges
    // clipIn and clipOut after every boundary, and finishClipping makes the kept list the frame
    // list.
    context.frameListA = arenaArray<FillTriangle*>(arena, kFrameListCapacity);
    context.frameListB = arenaArray<FillTriangle*>(arena, kFrameListCapacity);
    context.clipListA = arenaArray<FillTriangle*>(arena, kClipListCapacity);
    context.clipListB = arenaArray<FillTriangle*>(arena, kClipListCapacity);
    context.clipVertices = arenaArray<FillVertex>(arena, kClipVertexCapacity);
    context.clipCorners = arenaArray<FillCorner>(arena, kClipCornerCapacity);
    context.clipTriangles = arenaArray<FillTriangle>(arena, kClipTriangleCapacity);
    context.drawList = arenaArray<DrawList>(arena);
    context.drawList->entries = arenaArray<DrawEntry>(arena, kDrawListCapacity);
    // The scratch array is as large as entries, giving sortDrawList's stable radix sort its second
    // buffer.
    context.drawList->scratch = arenaArray<DrawEntry>(arena, kDrawListCapacity);
    context.drawList->capacity = kDrawListCapacity;
    context.drawList->count = 0;
    // Roles begin on the A arrays, but clipping exchanges them later.
    context.frameList = context.frameListA;
    context.keptList = context.frameListB;
    context.clipIn = context.clipListA;
    context.clipOut = context.clipListB;
    // The filler table is a constant (DrawTriangleList's); only the shading tables need building.
    buildShadingTables(tables);
    context.shadingTables = &tables;
}

}  // namespace veldrin::mainpart
