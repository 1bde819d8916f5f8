// The main part's screen target and render context: the per-frame triangle lists with their fixed capacities.
#pragma once

#include <cstdint>

#include "fillers/fill_records.h"
#include "fillers/shading_tables.h"
#include "fillers/view_record.h"
#include "shell/arena.h"
#include "shell/row_workers.h"

namespace veldrin::mainpart {

// Capacities fixed at load, so that no frame allocates. The show's data stays below them.
inline constexpr std::int32_t kFrameListCapacity = 16000;    // triangles queued per frame
inline constexpr std::int32_t kClipListCapacity = 8000;      // triangles in one clip stage's input or output
inline constexpr std::int32_t kClipVertexCapacity = 4000;    // vertices made by clipping
inline constexpr std::int32_t kClipCornerCapacity = 4000;    // corners made by clipping
inline constexpr std::int32_t kClipTriangleCapacity = 8000;  // triangles made by clipping
inline constexpr std::int32_t kDrawListCapacity = 16000;     // keyed triangles; more skips the frame's draw

// The frame the scene is rendered to.
struct ScreenTarget {
    std::uint32_t* image = nullptr;  // W x H pixels 0x00RRGGBB
    ViewRecord* view = nullptr;      // its viewport and clip rectangle are (0, 0, W, H)
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// The sort and draw buffers.
struct DrawList {
    DrawEntry* entries = nullptr;
    DrawEntry* scratch = nullptr;  // the sort's second buffer
    std::int32_t capacity = 0;
    std::int32_t count = 0;
};

// Owner of every per-frame list of the polygon pipeline. Lists are swapped by exchanging pointers.
struct RenderContext {
    FillTriangle** frameListA = nullptr;
    FillTriangle** frameListB = nullptr;
    FillTriangle** frameList = nullptr;  // the frame's triangles: input and final output of the clipper
    FillTriangle** keptList = nullptr;   // triangles the clipper keeps whole
    std::int32_t frameCapacity = 0;
    std::int32_t frameCount = 0;
    std::int32_t keptCount = 0;
    FillTriangle** clipListA = nullptr;
    FillTriangle** clipListB = nullptr;
    FillTriangle** clipIn = nullptr;   // input of the current clip stage
    FillTriangle** clipOut = nullptr;  // its output; exchanged with clipIn after every stage
    std::int32_t clipCapacity = 0;
    std::int32_t clipInCount = 0;
    std::int32_t clipOutCount = 0;
    FillVertex* clipVertices = nullptr;
    std::int32_t clipVertexCapacity = 0;
    std::int32_t clipVertexCount = 0;
    FillCorner* clipCorners = nullptr;
    std::int32_t clipCornerCapacity = 0;
    std::int32_t clipCornerCount = 0;
    FillTriangle* clipTriangles = nullptr;
    std::int32_t clipTriangleCapacity = 0;
    std::int32_t clipTriangleCount = 0;
    DrawList* drawList = nullptr;
    // The threads that share the drawing of each list (none: the calling thread draws it).
    RowWorkers* workers = nullptr;
    // Clip bounds in screen units: x in 12.20 like FillVertex::screenX, y in pixels.
    float leftEdge = 0.0f;
    float topEdge = 0.0f;
    float rightEdge = 0.0f;
    float bottomEdge = 0.0f;
    float scaledWidth = 0.0f;  // width x 2^20: the near-plane clipper projects new vertices with it
    float heightF = 0.0f;
    // The lit fillers' tables, built by initRenderContext and handed to DrawTriangleList.
    ShadingTables* shadingTables = nullptr;

    // Each integer becomes a float before the 0.5 is added; x values are then scaled by 2^20.
    void setClipBounds(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                       std::int32_t width, std::int32_t height);
};

// Stores the capacities, takes every list from the arena (frame lists, clip lists, clip vertices,
// clip corners, clip triangles, the DrawList with its two buffers, in that order), points the working
// lists at their first buffers, then builds the shading tables into `tables`.
void initRenderContext(RenderContext& context, Arena& arena, ShadingTables& tables);

}  // namespace veldrin::mainpart
