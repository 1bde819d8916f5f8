// Model rendering: meshes into view space and onto the frame list, then clipping, culling, the depth sort and
// the fill dispatch.
#pragma once

#include <cstdint>

#include "fillers/draw_triangle_list.h"
#include "fillers/fill_records.h"
#include "fillers/view_record.h"
#include "mainpart/model_records.h"
#include "mainpart/render_context.h"

namespace veldrin::mainpart {

// The boundaries a triangle is clipped against, in the order the clipper takes them. A vertex exactly on a
// boundary is inside.
enum class ClipBoundary : std::uint8_t {
    kNear,    // camZ >= kNearPlane
    kLeft,    // screenX >= leftEdge
    kTop,     // screenY >= topEdge
    kRight,   // screenX <= rightEdge
    kBottom,  // screenY <= bottomEdge
};

// Empties every list of the frame; once per scene frame, before the draw pass.
void clearLists(RenderContext& context);

// The mesh's view: the camera's axes times the mesh's world rotation (a delta-tracked mesh takes the camera's
// axes as they are), and the mesh's position relative to the camera along those axes. Leaves the viewport.
void buildObjectView(const ViewRecord& cameraView, const MeshNode& mesh, ViewRecord& objectView);

// Meshes of a draw pass waiting for their vertices to be projected, each with its object view.
struct PendingMeshes {
    static constexpr std::int32_t kCapacity = 64;

    bool full() const { return count == kCapacity; }

    std::int32_t count = 0;
    const MeshNode* meshes[kCapacity];
    ViewRecord views[kCapacity];
};

// Projects every pending mesh's vertices through its view and appends its triangles to the frame list, mesh
// after mesh; triangles beyond the list's capacity are left out. Then none are pending. The vertices of many
// meshes are shared out among the context's workers: each vertex is projected on its own.
void queuePendingMeshes(RenderContext& context, PendingMeshes& pending);

// The clipper's steps. classifyFrameList drops triangles wholly outside one boundary, keeps those wholly
// inside and passes the rest to clipIn; clipStage clips clipIn against one boundary into clipOut and then
// exchanges the two; finishClipping keeps what is left and makes the kept triangles the frame list. Kept
// triangles beyond the list's capacity are counted in frameCount but not stored: renderLists draws nothing
// in such a frame.
void classifyFrameList(RenderContext& context);
void clipStage(RenderContext& context, ClipBoundary boundary);
void finishClipping(RenderContext& context);
// All of them: the classification, the near plane and the four screen edges, and the finish.
void clipFrameList(RenderContext& context);

// Stable radix sort of the draw list, farthest first, on the top 16 bits of the keys; each key is left with
// its sign bit cleared.
void sortDrawList(DrawList& list);

// Clips the frame list, culls back faces, keys, sorts and draws the triangles into target (rows rowLength
// pixels apart). `finished` hears of every row of the target once it is final, drawn on or not.
void renderLists(RenderContext& context, std::uint32_t* target, std::int32_t rowLength,
                 const FinishedRows& finished = {});

}  // namespace veldrin::mainpart
