// Near-plane clipping with projection and the two screen-x passes.
//
// Where an edge crosses a clip boundary, the new vertex is measured from the edge's end that lies
// outside (behind the near plane, or beyond the screen side): t runs from that end to the other.
// Two polygons that share an edge walk it in opposite directions, and measured this way they get
// the very same vertex; measured from whichever end comes first, they can differ in the last bit,
// enough to leave a line of unwritten pixels between neighbouring walls, which the scene (never
// clearing its frame, relying on its walls to cover the picture) cannot afford.
#include "scene/polygon_clip.h"

namespace veldrin {
namespace {

constexpr float kNearPlane = 1.0f;

enum class XBoundary { kLeft, kRight };

bool insideX(float sx, XBoundary side, float b) {
    return side == XBoundary::kLeft ? sx >= b : sx < b;
}

// One pass of the screen-x clip against boundary b.
template <bool kPerspective>
void clipAgainst(ClipPolygon& polygon, int extras, XBoundary side, float b) {
    ClipPolygon out;
    out.clear();
    const int n = polygon.count;
    for (int i = 0; i < n; ++i) {
        const ClipVertex& current = polygon.vertices[i];
        const ClipVertex& next = polygon.vertices[(i + 1) % n];
        const bool currentInside = insideX(current.x, side, b);
        if (currentInside) {
            out.push(current);
        }
        if (currentInside == insideX(next.x, side, b)) {
            continue;
        }
        const ClipVertex& v0 = currentInside ? next : current;  // the end outside
        const ClipVertex& v1 = currentInside ? current : next;
        ClipVertex cut{};
        const float t = (b - v0.x) / (v1.x - v0.x);
        cut.x = b;
        cut.y = v0.y + (v1.y - v0.y) * t;
        if constexpr (kPerspective) {
            const float t3 = v0.z * (b - v0.x) / (v1.x * v1.z - v0.x * v0.z - b * (v1.z - v0.z));
            cut.z = v0.z + (v1.z - v0.z) * t3;
            for (int e = 0; e < extras; ++e) {
                cut.extra[e] = v0.extra[e] + (v1.extra[e] - v0.extra[e]) * t3;
            }
        } else {
            for (int e = 0; e < extras; ++e) {
                cut.extra[e] = v0.extra[e] + (v1.extra[e] - v0.extra[e]) * t;
            }
        }
        out.push(cut);
    }
    polygon.count = out.count;
    for (int i = 0; i < out.count; ++i) {
        polygon.vertices[i] = out.vertices[i];
    }
}

template <bool kPerspective>
bool clipX(ClipPolygon& polygon, int extras, float limit) {
    clipAgainst<kPerspective>(polygon, extras, XBoundary::kLeft, 0.0f);
    if (polygon.count < 3) {
        return false;
    }
    clipAgainst<kPerspective>(polygon, extras, XBoundary::kRight, limit);
    return polygon.count >= 3;
}

}  // namespace

void projectCellPolygon(const SceneFrame& frame, const VisitEntry& entry, const CellPolygon& polygon,
                        ClipPolygon& out) {
    out.clear();
    const float cx = frame.centreX;
    const float cy = frame.centreY;
    const int n = polygon.vertexCount;
    for (int k = 0; k < n; ++k) {
        const PolygonCorner& current = polygon.corners[k];
        const PolygonCorner& next = polygon.corners[(k + 1) % n];
        const CornerView& c = entry.corners[current.corner];
        const CornerView& d = entry.corners[next.corner];
        if (c.inFront != 0) {
            out.push(ClipVertex{(c.px + 1.0f) * cx, (1.0f - c.py) * cy, c.z, {current.u, current.v}});
        }
        if (c.inFront == d.inFront) {
            continue;
        }
        const bool currentBehind = c.inFront == 0;
        const CornerView& c0 = currentBehind ? c : d;  // the corner behind the near plane
        const CornerView& c1 = currentBehind ? d : c;
        const PolygonCorner& k0 = currentBehind ? current : next;
        const PolygonCorner& k1 = currentBehind ? next : current;
        const float t = (1.0f - c0.z) / (c1.z - c0.z);
        const float x = c0.x + (c1.x - c0.x) * t;
        const float y = c0.y + (c1.y - c0.y) * t;
        out.push(ClipVertex{
            (x + 1.0f) * cx, (1.0f - y) * cy, 1.0f, {k0.u + (k1.u - k0.u) * t, k0.v + (k1.v - k0.v) * t}});
    }
}

void clipNearAndProject(const SceneFrame& frame, const ClipPolygon& in, int extras, ClipPolygon& out) {
    out.clear();
    const float cx = frame.centreX;
    const float cy = frame.centreY;
    const int n = in.count;
    for (int i = 0; i < n; ++i) {
        const ClipVertex& current = in.vertices[i];
        const ClipVertex& next = in.vertices[(i + 1) % n];
        const bool currentInside = current.z >= kNearPlane;
        if (currentInside) {
            ClipVertex projected = current;
            projected.x = cx * (current.x / current.z + 1.0f);
            projected.y = cy * (1.0f - current.y / current.z);
            out.push(projected);
        }
        if (currentInside == (next.z >= kNearPlane)) {
            continue;
        }
        const ClipVertex& v0 = currentInside ? next : current;  // the end behind the near plane
        const ClipVertex& v1 = currentInside ? current : next;
        const float t = (1.0f - v0.z) / (v1.z - v0.z);
        const float x = v0.x + (v1.x - v0.x) * t;
        const float y = v0.y + (v1.y - v0.y) * t;
        ClipVertex cut{cx * (x + 1.0f), cy * (1.0f - y), 1.0f, {}};
        for (int e = 0; e < extras; ++e) {
            cut.extra[e] = v0.extra[e] + (v1.extra[e] - v0.extra[e]) * t;
        }
        out.push(cut);
    }
}

bool clipScreenX(const SceneFrame& frame, ClipPolygon& polygon, int extras) {
    return clipX<false>(polygon, extras, static_cast<float>(frame.width));
}

bool clipScreenXPerspective(const SceneFrame& frame, ClipPolygon& polygon, int extras) {
    return clipX<true>(polygon, extras, static_cast<float>(frame.width));
}

bool clipAcross(ClipPolygon& polygon, int extras, float limit) {
    return clipX<false>(polygon, extras, limit);
}

}  // namespace veldrin
