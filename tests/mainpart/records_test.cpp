// The main part's records as they start: the render context's lists and clip bounds, the effect records.
#include <gtest/gtest.h>

#include <cstdint>

#include "mainpart/effect_records.h"
#include "mainpart/render_context.h"

namespace veldrin::mainpart {
namespace {

// Checks the render context and effect records as they start: the clip bounds setClipBounds
// derives for a 640x480 frame, the capacities, order and alignment of the lists initRenderContext
// carves from the arena, and the defaults of the records in MainPartGlobals.
TEST(Records, ClipBoundsAt640x480) {
    RenderContext context;
    context.setClipBounds(0, 0, 640, 480, 640, 480);
    EXPECT_EQ(context.leftEdge, 0.5f * 1048576.0f);
    EXPECT_EQ(context.topEdge, 0.5f);
    // The horizontal bounds use the same factor as leftEdge: 640.5 × 1048576 for the right edge
    // and 640 × 1048576 for the scaled width, while the vertical ones are plain pixel edges offset
    // by half a pixel.
    EXPECT_EQ(context.rightEdge, 671612928.0f);
    EXPECT_EQ(context.bottomEdge, 480.5f);
    EXPECT_EQ(context.scaledWidth, 671088640.0f);
    EXPECT_EQ(context.heightF, 480.0f);
}

TEST(Records, TheRenderContextTakesItsListsFromTheArena) {
    Arena arena;
    arenaReserve(arena, 4'000'000);
    ShadingTables tables;
    RenderContext context;
    initRenderContext(context, arena, tables);
    EXPECT_EQ(context.frameCapacity, 16000);
    EXPECT_EQ(context.clipCapacity, 8000);
    EXPECT_EQ(context.clipVertexCapacity, 4000);
    EXPECT_EQ(context.clipCornerCapacity, 4000);
    EXPECT_EQ(context.clipTriangleCapacity, 8000);
    EXPECT_EQ(context.drawList->capacity, 16000);
    // Each pair of lists starts with its A list in the first role and its B list in the second.
    EXPECT_EQ(context.frameList, context.frameListA);
    EXPECT_EQ(context.keptList, context.frameListB);
    EXPECT_EQ(context.clipIn, context.clipListA);
    EXPECT_EQ(context.clipOut, context.clipListB);
    // Allocated in order, each after the one before.
    EXPECT_LT(static_cast<void*>(context.frameListA), static_cast<void*>(context.clipListA));
    EXPECT_LT(static_cast<void*>(context.clipTriangles), static_cast<void*>(context.drawList->entries));
    EXPECT_EQ(context.shadingTables, &tables);
    EXPECT_EQ(tables.modulate.at(255, 255), 255);
    // Every list is usable to its capacity.
    context.frameListB[kFrameListCapacity - 1] = nullptr;
    context.drawList->scratch[kDrawListCapacity - 1] = DrawEntry{};
}

TEST(Records, TheRenderContextsListsAreAlignedAfterAnOddSizedAllocation) {
    Arena arena;
    arenaReserve(arena, 4'000'000);
    // Four bytes leave the arena's next offset off pointer alignment, so each list must be
    // realigned before it is carved out.
    arenaAlloc(arena, 4);
    ShadingTables tables;
    RenderContext context;
    initRenderContext(context, arena, tables);
    for (const void* list :
         {static_cast<const void*>(context.frameListA), static_cast<const void*>(context.clipListB),
          static_cast<const void*>(context.clipTriangles), static_cast<const void*>(context.drawList),
          static_cast<const void*>(context.drawList->entries)}) {
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(list) % alignof(void*), 0u);
    }
    // Written through, as the rasteriser does; the sanitizer build reports a misaligned store here.
    context.frameListA[0] = nullptr;
    context.drawList->count = 0;
}

TEST(Records, EffectRecordsStartWithTheirDefaults) {
    // Default-constructed, so each expected value comes from the record's member initialisers.
    const MainPartGlobals globals;
    EXPECT_EQ(globals.particleBurst.swirl, 4.0f);
    EXPECT_EQ(globals.particleBurst.attraction, 0.0f);
    EXPECT_EQ(globals.particleBurst.step, -1);
    EXPECT_EQ(globals.particleBurst.active, 0);
    EXPECT_EQ(globals.particleBurst.burstTime, 0);
    EXPECT_EQ(globals.particleBurst.particles, nullptr);
    EXPECT_EQ(globals.particleBurst.view.rotation[2].z, 1.0f);
    EXPECT_EQ(globals.waveDissolve.columnPhase, 0.0f);
    EXPECT_EQ(globals.rippleWipe.polarMap, nullptr);
    EXPECT_EQ(globals.lensWarp.lensMap, nullptr);
    EXPECT_EQ(globals.flameTexture.heatField, nullptr);
    EXPECT_EQ(globals.cameraView.rotation[0].x, 1.0f);
}

}  // namespace
}  // namespace veldrin::mainpart
