// Model rendering: object views, the frame list, the five-stage clipper, back-face culling, the radix sort.
#include "mainpart/model_rendering.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <utility>

#include "fillers/draw_triangle_list.h"
#include "fillers/project_vertices.h"
#include "shell/rounding.h"

namespace veldrin::mainpart {

using tracks::Vec3;

namespace {

// A clip stage marks each vertex of the triangle it works on in the vertex's clipFlags: classification is
// over by then and no longer needs the outcodes.
constexpr std::int32_t kOutsideMark = -1;
constexpr std::int32_t kInsideMark = 0;

// The sort key's bytes: the sort looks at the top two, the low sixteen bits never order anything.
constexpr int kRadixBuckets = 256;
constexpr int kLowKeyByteShift = 16;
constexpr int kHighKeyByteShift = 24;
constexpr std::uint32_t kKeySignBit = 0x80000000u;

bool isInside(const RenderContext& context, const FillVertex& vertex, ClipBoundary boundary) {
    switch (boundary) {
        case ClipBoundary::kNear:
            return vertex.camZ >= kNearPlane;
        case ClipBoundary::kLeft:
            return vertex.screenX >= context.leftEdge;
        case ClipBoundary::kTop:
            return vertex.screenY >= context.topEdge;
        case ClipBoundary::kRight:
            return vertex.screenX <= context.rightEdge;
        case ClipBoundary::kBottom:
        default:
            return vertex.screenY <= context.bottomEdge;
    }
}

// The value a boundary is tested on, and where the boundary lies.
float clippedValue(const FillVertex& vertex, ClipBoundary boundary) {
    switch (boundary) {
        case ClipBoundary::kNear:
            return vertex.camZ;
        case ClipBoundary::kLeft:
        case ClipBoundary::kRight:
            return vertex.screenX;
        case ClipBoundary::kTop:
        case ClipBoundary::kBottom:
        default:
            return vertex.screenY;
    }
}

float boundaryValue(const RenderContext& context, ClipBoundary boundary) {
    switch (boundary) {
        case ClipBoundary::kNear:
            return kNearPlane;
        case ClipBoundary::kLeft:
            return context.leftEdge;
        case ClipBoundary::kTop:
            return context.topEdge;
        case ClipBoundary::kRight:
            return context.rightEdge;
        case ClipBoundary::kBottom:
        default:
            return context.bottomEdge;
    }
}

// Where a new vertex lies along the edge from its outside end to its inside end, as a float. Measured from
// the outside end, two triangles that share the edge get the very same vertex, whichever way each walks it,
// and no seam opens between them.
float crossingParameter(const RenderContext& context, const FillVertex& outside, const FillVertex& inside,
                        ClipBoundary boundary) {
    const float from = clippedValue(outside, boundary);
    return (boundaryValue(context, boundary) - from) / (clippedValue(inside, boundary) - from);
}

float lerp(float from, float to, float t) {
    return from + t * (to - from);
}

// The fillers' row contract for vertices the clipper makes: the truncated y plus one is the first sampled
// row (one more than a projected vertex's at exact integers).
void finishScreenPosition(FillVertex& vertex) {
    const float fixedScale = static_cast<float>(kOne12_20);
    vertex.screenCol = truncToInt(vertex.screenX / fixedScale);
    const std::int32_t truncatedRow = truncToInt(vertex.screenY);
    vertex.screenRow = truncatedRow + 1;
    vertex.rowStep = vertex.screenY >= 0.0f ? static_cast<float>(truncatedRow + 1) - vertex.screenY
                                            : static_cast<float>(truncatedRow) - vertex.screenY;
    vertex.clipFlags = 0;
}

// On the near plane: everything linear in t, then projected afresh.
void makeNearVertex(const RenderContext& context, const FillCorner& outside, const FillCorner& inside,
                    float t, FillCorner& corner) {
    const FillVertex& a = *outside.vertex;
    const FillVertex& b = *inside.vertex;
    FillVertex& vertex = *corner.vertex;
    vertex.camX = lerp(a.camX, b.camX, t);
    vertex.camY = lerp(a.camY, b.camY, t);
    vertex.camZ = kNearPlane;
    vertex.invDepth = 1.0f / kNearPlane;
    vertex.shade0 = lerp(a.shade0, b.shade0, t);
    vertex.shade1 = lerp(a.shade1, b.shade1, t);
    vertex.shade2 = lerp(a.shade2, b.shade2, t);
    corner.u = lerp(outside.u, inside.u, t);
    corner.v = lerp(outside.v, inside.v, t);
    vertex.screenX = (vertex.invDepth * vertex.camX + 1.0f) * context.scaledWidth * 0.5f;
    vertex.screenY = (vertex.invDepth * vertex.camY + 1.0f) * context.heightF * 0.5f;
    finishScreenPosition(vertex);
}

// On a screen edge: screen position and shading linear on the screen, depth and texture perspective-correct.
// The view position is not needed after the near stage and stays unset.
void makeScreenVertex(const FillCorner& outside, const FillCorner& inside, float p, FillCorner& corner) {
    const FillVertex& a = *outside.vertex;
    const FillVertex& b = *inside.vertex;
    FillVertex& vertex = *corner.vertex;
    vertex.screenX = lerp(a.screenX, b.screenX, p);
    vertex.screenY = lerp(a.screenY, b.screenY, p);
    vertex.shade0 = lerp(a.shade0, b.shade0, p);
    vertex.shade1 = lerp(a.shade1, b.shade1, p);
    vertex.shade2 = lerp(a.shade2, b.shade2, p);
    vertex.invDepth = lerp(a.invDepth, b.invDepth, p);
    vertex.camZ = 1.0f / vertex.invDepth;
    const float uOverDepthA = outside.u * a.invDepth;
    const float vOverDepthA = outside.v * a.invDepth;
    corner.u = (uOverDepthA + p * (inside.u * b.invDepth - uOverDepthA)) / vertex.invDepth;
    corner.v = (vOverDepthA + p * (inside.v * b.invDepth - vOverDepthA)) / vertex.invDepth;
    finishScreenPosition(vertex);
}

// Takes a new corner with its own vertex from the clip arrays; the caller has checked there is room.
FillCorner& newCorner(RenderContext& context) {
    FillVertex& vertex = context.clipVertices[context.clipVertexCount++];
    vertex = FillVertex{};
    FillCorner& corner = context.clipCorners[context.clipCornerCount++];
    corner = FillCorner{&vertex, 0.0f, 0.0f};
    return corner;
}

void emitTriangle(RenderContext& context, const FillTriangle& source, FillCorner* a, FillCorner* b,
                  FillCorner* c) {
    // Everything but the corners as the source has it.
    FillTriangle& triangle = context.clipTriangles[context.clipTriangleCount++];
    triangle = source;
    triangle.corners[0] = a;
    triangle.corners[1] = b;
    triangle.corners[2] = c;
    context.clipOut[context.clipOutCount++] = &triangle;
}

// One triangle against one boundary, into clipOut. Whatever the arrays cannot hold is dropped, so no input
// can write past them; the show's data never comes near their capacities.
void clipTriangle(RenderContext& context, FillTriangle& triangle, ClipBoundary boundary) {
    bool outside[3];
    int outsideCount = 0;
    for (int i = 0; i < 3; ++i) {
        FillVertex& vertex = *triangle.corners[i]->vertex;
        outside[i] = !isInside(context, vertex, boundary);
        vertex.clipFlags = outside[i] ? kOutsideMark : kInsideMark;
        outsideCount += outside[i] ? 1 : 0;
    }
    if (outsideCount == 3) {
        return;
    }
    const std::int32_t newTriangles = outsideCount == 1 ? 2 : 1;
    if (context.clipOutCount + (outsideCount == 0 ? 1 : newTriangles) > context.clipCapacity) {
        return;
    }
    if (outsideCount == 0) {
        context.clipOut[context.clipOutCount++] = &triangle;
        return;
    }
    if (context.clipVertexCount + 2 > context.clipVertexCapacity ||
        context.clipCornerCount + 2 > context.clipCornerCapacity ||
        context.clipTriangleCount + newTriangles > context.clipTriangleCapacity) {
        return;
    }
    // The odd vertex first, winding kept: the one outside, or the one inside when two are outside.
    const bool oddIsOutside = outsideCount == 1;
    int odd = 0;
    while (outside[odd] != oddIsOutside) {
        ++odd;
    }
    FillCorner* x = triangle.corners[odd];
    FillCorner* y = triangle.corners[(odd + 1) % 3];
    FillCorner* z = triangle.corners[(odd + 2) % 3];
    // Each new corner is measured from its edge's outside end.
    FillCorner* outsideP = oddIsOutside ? x : y;
    FillCorner* insideP = oddIsOutside ? y : x;
    FillCorner* outsideQ = oddIsOutside ? x : z;
    FillCorner* insideQ = oddIsOutside ? z : x;
    const float tP = crossingParameter(context, *outsideP->vertex, *insideP->vertex, boundary);
    const float tQ = crossingParameter(context, *outsideQ->vertex, *insideQ->vertex, boundary);
    // Only a vertex that is not a number (or infinitely far) gives no crossing; its triangle cannot be drawn.
    if (std::isnan(tP) || std::isnan(tQ)) {
        return;
    }
    FillCorner& p = newCorner(context);
    FillCorner& q = newCorner(context);
    if (boundary == ClipBoundary::kNear) {
        makeNearVertex(context, *outsideP, *insideP, tP, p);
        makeNearVertex(context, *outsideQ, *insideQ, tQ, q);
    } else {
        makeScreenVertex(*outsideP, *insideP, tP, p);
        makeScreenVertex(*outsideQ, *insideQ, tQ, q);
    }
    if (oddIsOutside) {
        emitTriangle(context, triangle, &p, y, z);
        emitTriangle(context, triangle, &p, z, &q);
    } else {
        emitTriangle(context, triangle, x, &p, &q);
    }
}

// Counts every kept triangle but stores only those the list holds: a frame with more than it holds is then
// recognised as too full to sort, and draws none of its triangles.
void appendKept(RenderContext& context, FillTriangle* triangle) {
    if (context.keptCount < context.frameCapacity) {
        context.keptList[context.keptCount] = triangle;
    }
    context.keptCount += 1;
}

// Whether a cut triangle lies within half a pixel of the clip edges, where the fillers' rows and columns
// stay inside the clip rectangle. Valid data always does (every cut lands on an edge to within rounding),
// but a cut between coordinates near the float range can cancel to a point far outside; such a triangle is
// dropped rather than handed to the fillers, which do not clip.
bool liesInFrame(const RenderContext& context, const FillTriangle& triangle) {
    const float halfPixelX = 0.5f * static_cast<float>(kOne12_20);
    const float halfPixelY = 0.5f;
    for (const FillCorner* corner : triangle.corners) {
        const FillVertex& vertex = *corner->vertex;
        const bool inFrame = vertex.screenX >= context.leftEdge - halfPixelX &&
                             vertex.screenX < context.rightEdge + halfPixelX &&
                             vertex.screenY >= context.topEdge - halfPixelY &&
                             vertex.screenY < context.bottomEdge + halfPixelY;
        if (!inFrame) {
            return false;
        }
    }
    return true;
}

std::uint32_t keyBits(const DrawEntry& entry) {
    return std::bit_cast<std::uint32_t>(entry.sortKey);
}

// One stable counting pass on the key byte at shift, largest byte first.
void radixPass(const DrawEntry* from, DrawEntry* to, std::int32_t count, int shift, bool clearSignBit) {
    std::int32_t offsets[kRadixBuckets] = {};
    for (std::int32_t i = 0; i < count; ++i) {
        offsets[(keyBits(from[i]) >> shift) & 0xFFu] += 1;
    }
    std::int32_t next = 0;
    for (int bucket = kRadixBuckets - 1; bucket >= 0; --bucket) {
        const std::int32_t size = offsets[bucket];
        offsets[bucket] = next;
        next += size;
    }
    for (std::int32_t i = 0; i < count; ++i) {
        DrawEntry entry = from[i];
        const std::uint32_t bits = keyBits(entry);
        if (clearSignBit) {
            entry.sortKey = std::bit_cast<float>(bits & ~kKeySignBit);
        }
        to[offsets[(bits >> shift) & 0xFFu]++] = entry;
    }
}

}  // namespace

void clearLists(RenderContext& context) {
    context.frameCount = 0;
    context.keptCount = 0;
    context.clipInCount = 0;
    context.clipOutCount = 0;
    context.clipVertexCount = 0;
    context.clipCornerCount = 0;
    context.clipTriangleCount = 0;
}

void buildObjectView(const ViewRecord& cameraView, const MeshNode& mesh, ViewRecord& objectView) {
    const Vec3* cameraRows = cameraView.rotation;
    if ((mesh.flags & kMeshDeltaTracked) != 0) {
        for (int r = 0; r < 3; ++r) {
            objectView.rotation[r] = cameraRows[r];
        }
    } else {
        const Mat3& m = mesh.rotation;
        for (int r = 0; r < 3; ++r) {
            const Vec3& row = cameraRows[r];
            objectView.rotation[r] = Vec3{row.x * m.m[0][0] + row.y * m.m[1][0] + row.z * m.m[2][0],
                                          row.x * m.m[0][1] + row.y * m.m[1][1] + row.z * m.m[2][1],
                                          row.x * m.m[0][2] + row.y * m.m[1][2] + row.z * m.m[2][2]};
        }
    }
    const Vec3 offset = mesh.position - cameraView.translation;
    objectView.translation = Vec3{tracks::dot(cameraRows[0], offset), tracks::dot(cameraRows[1], offset),
                                  tracks::dot(cameraRows[2], offset)};
}

namespace {

void appendPolygons(RenderContext& context, const MeshNode& mesh) {
    const std::int32_t room = context.frameCapacity - context.frameCount;
    const std::int32_t count = std::clamp(mesh.polygonCount, 0, std::max(room, 0));
    std::copy_n(mesh.polygonList, count, context.frameList + context.frameCount);
    context.frameCount += count;
}

// Fewer vertices than this are projected on the calling thread: waking the others would cost more.
constexpr std::int64_t kLeastSharedVertices = 1024;

// The pending meshes' vertices, counted one mesh after another, cut into one even piece per worker.
void projectPendingMeshes(const PendingMeshes& pending, RowWorkers* workers) {
    std::int64_t total = 0;
    for (std::int32_t i = 0; i < pending.count; ++i) {
        total += std::max(pending.meshes[i]->vertexCount, 0);
    }
    // The vertices [begin, end) of the count.
    auto project = [&](std::int64_t begin, std::int64_t end) {
        std::int64_t first = 0;  // the mesh's first vertex in the count
        for (std::int32_t i = 0; i < pending.count && first < end; ++i) {
            const MeshNode& mesh = *pending.meshes[i];
            const std::int64_t last = first + std::max(mesh.vertexCount, 0);
            const std::int64_t from = std::max(first, begin);
            const std::int64_t to = std::min(last, end);
            if (from < to) {
                ProjectVertices(pending.views[i], mesh.vertexList + (from - first),
                                static_cast<std::int32_t>(to - from));
            }
            first = last;
        }
    };
    if (workers == nullptr || workers->count() == 1 || total < kLeastSharedVertices) {
        project(0, total);
        return;
    }
    workers->run([&](const RowShare& share) {
        project(total * share.index / share.count, total * (share.index + 1) / share.count);
    });
}

}  // namespace

void queuePendingMeshes(RenderContext& context, PendingMeshes& pending) {
    projectPendingMeshes(pending, context.workers);
    for (std::int32_t i = 0; i < pending.count; ++i) {
        appendPolygons(context, *pending.meshes[i]);
    }
    pending.count = 0;
}

namespace {

// Where a piece of the frame list goes: kept whole (counted past the room, as appendKept does) or to be cut
// (left out past the room).
struct Classified {
    std::int32_t kept = 0;
    std::int32_t cut = 0;
};

// `kept` may be `triangles` itself: a triangle is never written ahead of where it was read.
Classified classifyTriangles(FillTriangle* const* triangles, std::int32_t count, FillTriangle** kept,
                             std::int32_t keptRoom, FillTriangle** cut, std::int32_t cutRoom) {
    Classified classified;
    for (std::int32_t i = 0; i < count; ++i) {
        FillTriangle* triangle = triangles[i];
        const std::int32_t a = triangle->corners[0]->vertex->clipFlags;
        const std::int32_t b = triangle->corners[1]->vertex->clipFlags;
        const std::int32_t c = triangle->corners[2]->vertex->clipFlags;
        if ((a & b & c) != 0) {
            continue;
        }
        if ((a | b | c) == 0) {
            if (classified.kept < keptRoom) {
                kept[classified.kept] = triangle;
            }
            classified.kept += 1;
        } else if (classified.cut < cutRoom) {
            cut[classified.cut++] = triangle;
        }
    }
    return classified;
}

// Classifies `count` triangles onto the context's lists, after what they hold.
void classifyOnto(RenderContext& context, FillTriangle* const* triangles, std::int32_t count) {
    const Classified classified =
        classifyTriangles(triangles, count, context.keptList + context.keptCount,
                          std::max(context.frameCapacity - context.keptCount, 0),
                          context.clipIn + context.clipInCount, context.clipCapacity - context.clipInCount);
    context.keptCount += classified.kept;
    context.clipInCount += classified.cut;
}

// Fewer triangles than this are classified on the calling thread: waking another would cost more.
constexpr std::int32_t kLeastSharedTriangles = 2048;

// classifyFrameList, the list's two halves on two workers at once; the second half's triangles wait where
// the list and clipOut have room and then follow the first half's. The same triangles, in the same order.
void classifyFrameListOnTwo(RenderContext& context) {
    FillTriangle** list = context.frameList;
    const std::int32_t half = context.frameCount / 2;
    const std::int32_t rest = context.frameCount - half;
    Classified second;
    context.workers->run([&](const RowShare& share) {
        if (share.index == 0) {
            classifyOnto(context, list, half);
        } else if (share.index == 1) {
            second = classifyTriangles(list + half, rest, list + half, rest, context.clipOut,
                                       context.clipCapacity);
        }
    });
    const std::int32_t keptRoom = std::max(context.frameCapacity - context.keptCount, 0);
    std::copy_n(list + half, std::min(second.kept, keptRoom), context.keptList + context.keptCount);
    context.keptCount += second.kept;
    const std::int32_t cutRoom = context.clipCapacity - context.clipInCount;
    std::copy_n(context.clipOut, std::min(second.cut, cutRoom), context.clipIn + context.clipInCount);
    context.clipInCount += std::min(second.cut, cutRoom);
}

}  // namespace

void classifyFrameList(RenderContext& context) {
    if (context.workers != nullptr && context.workers->count() > 1 && context.clipOutCount == 0 &&
        context.frameCount >= kLeastSharedTriangles) {
        classifyFrameListOnTwo(context);
    } else {
        classifyOnto(context, context.frameList, context.frameCount);
    }
}

void clipStage(RenderContext& context, ClipBoundary boundary) {
    for (std::int32_t i = 0; i < context.clipInCount; ++i) {
        clipTriangle(context, *context.clipIn[i], boundary);
    }
    std::swap(context.clipIn, context.clipOut);
    context.clipInCount = context.clipOutCount;
    context.clipOutCount = 0;
}

void finishClipping(RenderContext& context) {
    for (std::int32_t i = 0; i < context.clipInCount; ++i) {
        if (liesInFrame(context, *context.clipIn[i])) {
            appendKept(context, context.clipIn[i]);
        }
    }
    std::swap(context.frameList, context.keptList);
    context.frameCount = context.keptCount;
    context.keptCount = 0;
}

namespace {

// The clipper's steps after the classification.
void clipCutTriangles(RenderContext& context) {
    for (const ClipBoundary boundary : {ClipBoundary::kNear, ClipBoundary::kLeft, ClipBoundary::kTop,
                                        ClipBoundary::kRight, ClipBoundary::kBottom}) {
        clipStage(context, boundary);
    }
    finishClipping(context);
}

// The draw entries of `count` triangles in list order, back faces left out; returns how many there are.
// A two-sided triangle seen from behind has two corners exchanged for good, so that it runs clockwise.
std::int32_t keyTriangles(FillTriangle* const* triangles, std::int32_t count, DrawEntry* entries) {
    std::int32_t keyed = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        FillTriangle* triangle = triangles[i];
        const FillVertex& a = *triangle->corners[0]->vertex;
        const FillVertex& b = *triangle->corners[1]->vertex;
        const FillVertex& c = *triangle->corners[2]->vertex;
        // Front faces run clockwise on the screen (rows grow downward): their cross product is not positive.
        const float cross = (b.screenY - a.screenY) * (c.screenX - a.screenX) -
                            (b.screenX - a.screenX) * (c.screenY - a.screenY);
        if ((triangle->flags & kTwoSidedFlag) != 0) {
            if (cross > 0.0f) {
                std::swap(triangle->corners[1], triangle->corners[2]);
            }
        } else if (cross > 0.0f) {
            continue;
        }
        // Negative, so that a larger bit pattern is a larger depth: the sort puts the farthest first.
        const float key = -(a.camZ + b.camZ + c.camZ + triangle->depthBias);
        entries[keyed++] = makeDrawEntry(key, triangle);
    }
    return keyed;
}

}  // namespace

void clipFrameList(RenderContext& context) {
    classifyFrameList(context);
    clipCutTriangles(context);
}

void sortDrawList(DrawList& list) {
    radixPass(list.entries, list.scratch, list.count, kLowKeyByteShift, false);
    radixPass(list.scratch, list.entries, list.count, kHighKeyByteShift, true);
}

void renderLists(RenderContext& context, std::uint32_t* target, std::int32_t rowLength,
                 const FinishedRows& finished) {
    classifyFrameList(context);
    DrawList& drawList = *context.drawList;
    drawList.count = 0;
    // The triangles kept whole are keyed on a second worker while the cut ones are clipped: the two touch
    // different triangles, and the keys read nothing the clipper writes. Only when every triangle the
    // clipper may add still fits, since an overfull frame keys nothing at all (two-sided triangles would
    // otherwise turn round in a frame that is not drawn).
    FillTriangle* const* keptWhole = context.keptList;
    const std::int32_t keptWholeCount = context.keptCount;
    const bool keyWhileClipping =
        context.workers != nullptr && context.workers->count() > 1 &&
        keptWholeCount + context.clipCapacity <= std::min(drawList.capacity, context.frameCapacity);
    std::int32_t keyedWhole = 0;
    if (keyWhileClipping) {
        context.workers->run([&](const RowShare& share) {
            if (share.index == 0) {
                clipCutTriangles(context);
            } else if (share.index == 1) {
                keyedWhole = keyTriangles(keptWhole, keptWholeCount, drawList.entries);
            }
        });
    } else {
        clipCutTriangles(context);
    }
    // Too many triangles for the sort: the frame keeps what the target holds.
    if (context.frameCount > drawList.capacity || context.frameCount > context.frameCapacity) {
        finished(0, finished.rows);
        return;
    }
    // The frame list is the whole triangles, then what is left of the cut ones.
    const std::int32_t keyedBefore = keyWhileClipping ? keptWholeCount : 0;
    drawList.count =
        keyedWhole + keyTriangles(context.frameList + keyedBefore, context.frameCount - keyedBefore,
                                  drawList.entries + keyedWhole);
    if (drawList.count > 0) {
        sortDrawList(drawList);
        DrawTriangleList(*context.shadingTables, drawList.entries, drawList.count, target, rowLength,
                         context.workers, finished);
    } else {
        finished(0, finished.rows);
    }
}

}  // namespace veldrin::mainpart
