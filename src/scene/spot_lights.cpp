// lightSpots and its steps: the light's portal walk, shadows painted into the light map from near to
// far, and the light added to the surfaces the view drew.
#include "scene/spot_lights.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "scene/lens_flare.h"
#include "scene/light_beams.h"
#include "scene/light_fills.h"
#include "scene/light_queue.h"
#include "scene/light_tables.h"
#include "scene/view_setup.h"
#include "scene/visibility.h"

namespace veldrin {

using tracks::Vec3;
using tracks::vec3From;

namespace {

constexpr float kLightMapHalf = 128.0f;
// Near walls (this ring and nearer) take the perspective light fill.
constexpr std::uint32_t kLastPerspectiveLightLevel = 3;
// A cell's walls: six faces of at most two polygons each.
constexpr std::int32_t kMaxCellPolygons = 12;

constexpr int kViewX = 0;  // extras of a LightPolygon
constexpr int kViewY = 1;
constexpr int kViewZ = 2;
constexpr int kNormalZ = 3;

// Zeros the light map under a polygon: at once, or queued for the frame's workers.
void paintOccluder(SceneState& scene, const ClipPolygon& polygon) {
    if (scene.lightQueue != nullptr) {
        scene.lightQueue->occluder(polygon);
    } else {
        fillOccluder(scene.lighting.lightMap, polygon);
    }
}

// Faces that cast shadows from one object (or one depth bucket), collected in the pass scratch
// and painted into the light map together, the last collected first.
class OccluderList {
  public:
    explicit OccluderList(PassScratch& scratch) : scratch_(scratch), mark_(scratch.used) {}

    // A face that does not fit the scratch casts no shadow.
    void add(const OccluderTriangle& triangle) {
        OccluderTriangle* slot = scratch_.take<OccluderTriangle>(1);
        if (slot == nullptr) {
            return;
        }
        if (first_ == nullptr) {
            first_ = slot;
        }
        *slot = triangle;
        count_ += 1;
    }

    void paint(SceneState& scene) {
        ClipPolygon projected;
        for (std::int32_t i = count_ - 1; i >= 0; --i) {
            projectToLightMap(first_[i].points, 3, projected);
            if (projected.count >= 3) {
                paintOccluder(scene, projected);
            }
        }
        first_ = nullptr;
        count_ = 0;
        scratch_.used = mark_;
    }

  private:
    PassScratch& scratch_;
    std::uint32_t mark_;
    OccluderTriangle* first_ = nullptr;
    std::int32_t count_ = 0;
};

Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// A wall seen from the lamp onto the light map, from the light pass's corners of its cell.
void projectWallToLightMap(const VisitEntry& entry, const CellPolygon& wall, ClipPolygon& out) {
    out.clear();
    const int n = wall.vertexCount;
    for (int k = 0; k < n; ++k) {
        const CornerView& c = entry.corners[wall.corners[k].corner];
        const CornerView& d = entry.corners[wall.corners[(k + 1) % n].corner];
        if (c.inFront != 0) {
            out.push(ClipVertex{(c.px + 1.0f) * kLightMapHalf, (c.py + 1.0f) * kLightMapHalf, c.z, {}});
        }
        if (c.inFront == d.inFront) {
            continue;
        }
        const CornerView& c0 = c.inFront == 0 ? c : d;  // the corner behind z = 1
        const CornerView& c1 = c.inFront == 0 ? d : c;
        const float t = (1.0f - c0.z) / (c1.z - c0.z);
        const float x = c0.x + (c1.x - c0.x) * t;
        const float y = c0.y + (c1.y - c0.y) * t;
        out.push(ClipVertex{(x + 1.0f) * kLightMapHalf, (y + 1.0f) * kLightMapHalf, 1.0f, {}});
    }
}

// The lamp's frustum as planes f >= bound: z + x, z - x, z + y, z - y, 2z (below), in that order.
constexpr int kFrustumPlanes = 5;
constexpr float kFrustumBounds[kFrustumPlanes] = {0.0f, 0.0f, 0.0f, 0.0f, 1.0f};

// The value of a plane's f written out as the clip's own terms: z + x, z - x, z + y, z - y, 2z.
float frustumValue(int plane, const ClipVertex& v) {
    switch (plane) {
        case 0:
            return v.z + v.x;
        case 1:
            return v.z - v.x;
        case 2:
            return v.z + v.y;
        case 3:
            return v.z - v.y;
        default:
            return 2.0f * v.z;
    }
}

// Point on the edge from v0 (outside) towards v1 at t, every field interpolated.
ClipVertex along(const ClipVertex& v0, const ClipVertex& v1, float t, int fields) {
    ClipVertex out{};
    out.x = v0.x + (v1.x - v0.x) * t;
    out.y = v0.y + (v1.y - v0.y) * t;
    out.z = v0.z + (v1.z - v0.z) * t;
    for (int f = 0; f < fields; ++f) {
        out.extra[f] = v0.extra[f] + (v1.extra[f] - v0.extra[f]) * t;
    }
    return out;
}

void lightFace(SceneState& scene, OccluderList& occluders, std::uint32_t viewStamp, const MeshObject& node,
               const MeshFace& face) {
    const float* light = node.passVertices;
    if (light == nullptr) {
        return;
    }
    Vec3 p[3];
    for (int k = 0; k < 3; ++k) {
        p[k] = vec3From(light + face.corners[k].vertex * 3);
    }
    const Vec3 normal = cross(p[0] - p[1], p[2] - p[1]);
    if (dot(normal, p[1]) < 0.0f) {
        if ((node.flags & kMeshNoShadow) == 0) {
            occluders.add(OccluderTriangle{{p[0], p[1], p[2]}});
        }
        return;
    }
    if (node.viewStamp != viewStamp || node.viewVertices == nullptr) {
        return;
    }
    const std::int32_t id = face.drawnId;
    if (id < 0) {
        if ((scene.lighting.camera.lightFlags & kSpotBeam) != 0) {
            fillBeamDepthNear(scene.lighting.beamDepth, p, 3);
        }
        return;
    }
    const float* normalZ = light + node.vertexCount * 3;
    LightPolygon polygon;
    polygon.clear();
    bool fullLight = true;
    for (int k = 0; k < 3; ++k) {
        const std::int32_t vertex = face.corners[k].vertex;
        const float* view = node.viewVertices + vertex * 3;
        const float nz = normalZ[vertex];
        fullLight = fullLight && nz >= kFullLightNormalZ;
        polygon.push(ClipVertex{p[k].x, p[k].y, p[k].z, {view[0], view[1], view[2], nz}});
    }
    if (fullLight) {
        lightPolygon(scene, polygon, -1, id);
    } else {
        lightPolygonShaded(scene, polygon, id);
    }
}

void lightObject(SceneState& scene, MeshObject& object, std::uint32_t viewStamp) {
    ViewCamera& light = scene.lighting.camera;
    transformMesh(scene.view, light, object);
    OccluderList occluders(scene.view.scratch);
    if ((object.flags & kMeshDepthBuckets) == 0) {
        for (MeshObject* node = &object; node != nullptr; node = nextDrawable(node)) {
            for (std::int32_t f = 0; f < node->faceCount; ++f) {
                lightFace(scene, occluders, viewStamp, *node, node->faces[f]);
            }
        }
        occluders.paint(scene);
        return;
    }
    for (BucketEntry* bucket : light.buckets) {
        for (BucketEntry* entry = bucket; entry != nullptr; entry = entry->next) {
            lightFace(scene, occluders, viewStamp, *entry->node, *entry->face);
        }
        occluders.paint(scene);
    }
}

void lightCell(SceneState& scene, const VisitEntry& entry, std::uint32_t viewStamp) {
    const ViewCamera& light = scene.lighting.camera;
    const Cell& cell = *entry.cell;
    std::array<bool, kMaxCellPolygons> lit{};
    ClipPolygon projected;
    const std::int32_t polygons = std::min(cell.polygonCount, kMaxCellPolygons);
    for (std::int32_t p = 0; p < polygons; ++p) {
        const CellPolygon& wall = cell.polygons[p];
        if (dot(light.position - wall.point, wall.normal) > 0.0f) {
            lit[p] = true;
            continue;
        }
        projectWallToLightMap(entry, wall, projected);
        if (projected.count >= 3) {
            paintOccluder(scene, projected);
        }
    }
    for (MeshObject* object = entry.drawList; object != nullptr; object = object->nextDrawn) {
        if ((object->flags & kMeshLightVolume) == 0) {
            lightObject(scene, *object, viewStamp);
        }
    }
    if (cell.drawStamp != viewStamp || cell.drawEntry == nullptr) {
        return;
    }
    const VisitEntry& drawn = *cell.drawEntry;
    for (std::int32_t p = 0; p < polygons; ++p) {
        if (!lit[p]) {
            continue;
        }
        const CellPolygon& wall = cell.polygons[p];
        LightPolygon polygon;
        polygon.clear();
        for (int k = 0; k < wall.vertexCount; ++k) {
            const CornerView& inLight = entry.corners[wall.corners[k].corner];
            const CornerView& inView = drawn.corners[wall.corners[k].corner];
            polygon.push(ClipVertex{inLight.x, inLight.y, inLight.z, {inView.x, inView.y, inView.z}});
        }
        lightPolygon(scene, polygon, drawn.level, drawn.surfaceId);
    }
}

// The light polygon onto the screen: clipped to the lamp's frustum, added to the beam's depth
// buffer, scaled, clipped at the view's near plane and projected. False when nothing is left.
bool toScreen(SceneState& scene, LightPolygon& polygon, int lightFields, ClipPolygon& screen) {
    if (!clipToLightFrustum(polygon, lightFields)) {
        return false;
    }
    if ((scene.lighting.camera.lightFlags & kSpotBeam) != 0) {
        fillBeamDepth(scene.lighting.beamDepth, polygon);
    }
    ClipPolygon view;
    view.clear();
    for (int i = 0; i < polygon.count; ++i) {
        const ClipVertex& v = polygon.vertices[i];
        view.push(ClipVertex{v.extra[kViewX],
                             v.extra[kViewY],
                             v.extra[kViewZ],
                             {v.x * kLightSpaceScale, v.y * kLightSpaceScale, v.z, v.extra[kNormalZ]}});
    }
    clipNearAndProject(scene.frame, view, lightFields, screen);
    return screen.count >= 3;
}

// Per vertex u = x / z and v = y / z of the scaled light coordinates, keeping a third field.
void toLightCoordinates(ClipPolygon& polygon) {
    for (int i = 0; i < polygon.count; ++i) {
        ClipVertex& v = polygon.vertices[i];
        const float u = v.extra[0] / v.extra[2];
        const float w = v.extra[1] / v.extra[2];
        v.extra[0] = u;
        v.extra[1] = w;
        v.extra[2] = v.extra[3];
    }
}

}  // namespace

void projectToLightMap(const Vec3* points, int count, ClipPolygon& out) {
    out.clear();
    for (int k = 0; k < count; ++k) {
        const Vec3& c = points[k];
        const Vec3& d = points[(k + 1) % count];
        const bool cInFront = c.z >= 1.0f;
        if (cInFront) {
            out.push(
                ClipVertex{(c.x / c.z + 1.0f) * kLightMapHalf, (c.y / c.z + 1.0f) * kLightMapHalf, c.z, {}});
        }
        if (cInFront == (d.z >= 1.0f)) {
            continue;
        }
        const Vec3& c0 = cInFront ? d : c;  // the point behind z = 1
        const Vec3& c1 = cInFront ? c : d;
        const float t = (1.0f - c0.z) / (c1.z - c0.z);
        const float x = c0.x + (c1.x - c0.x) * t;
        const float y = c0.y + (c1.y - c0.y) * t;
        out.push(ClipVertex{(x + 1.0f) * kLightMapHalf, (y + 1.0f) * kLightMapHalf, 1.0f, {}});
    }
}

bool clipToLightFrustum(LightPolygon& polygon, int fields) {
    for (int plane = 0; plane < kFrustumPlanes; ++plane) {
        const float bound = kFrustumBounds[plane];
        LightPolygon out;
        out.clear();
        const int n = polygon.count;
        for (int i = 0; i < n; ++i) {
            const ClipVertex& current = polygon.vertices[i];
            const ClipVertex& next = polygon.vertices[(i + 1) % n];
            const float fc = frustumValue(plane, current);
            const float fn = frustumValue(plane, next);
            const bool currentInside = fc >= bound;
            if (currentInside) {
                out.push(current);
            }
            if (currentInside == (fn >= bound)) {
                continue;
            }
            // Measured from the end outside, so that neighbouring polygons get the same point.
            const ClipVertex& v0 = currentInside ? next : current;
            const ClipVertex& v1 = currentInside ? current : next;
            const float f0 = currentInside ? fn : fc;
            const float f1 = currentInside ? fc : fn;
            out.push(along(v0, v1, (bound - f0) / (f1 - f0), fields));
        }
        polygon = out;
        if (polygon.count < 3) {
            return false;
        }
    }
    return true;
}

void lightPolygon(SceneState& scene, LightPolygon polygon, std::int32_t level, std::int32_t id) {
    ClipPolygon screen;
    if (!toScreen(scene, polygon, 3, screen)) {
        return;
    }
    SceneFrame& frame = scene.frame;
    const std::uint8_t* lightMap = scene.lighting.lightMap;
    LightQueue* queue = scene.lightQueue;
    if (static_cast<std::uint32_t>(level) > kLastPerspectiveLightLevel) {
        toLightCoordinates(screen);
        if (!clipScreenX(frame, screen, 2)) {
            return;
        }
        if (queue != nullptr) {
            queue->lightAffine(id, screen);
        } else {
            fillLightAffine(frame, lightMap, id, screen);
        }
    } else if (clipScreenXPerspective(frame, screen, 3)) {
        if (queue != nullptr) {
            queue->lightPerspective(id, screen);
        } else {
            fillLightPerspective(frame, lightMap, id, screen);
        }
    }
}

void lightPolygonShaded(SceneState& scene, LightPolygon polygon, std::int32_t id) {
    ClipPolygon screen;
    if (!toScreen(scene, polygon, 4, screen)) {
        return;
    }
    toLightCoordinates(screen);
    if (!clipScreenX(scene.frame, screen, 3)) {
        return;
    }
    if (scene.lightQueue != nullptr) {
        scene.lightQueue->lightShaded(scene.lighting.lightRamp, id, screen);
    } else {
        fillLightShaded(scene.frame, scene.lighting.lightMap, scene.lighting.lightRamp, id, screen);
    }
}

void lightSpot(SceneState& scene, const SpotLight& spot) {
    SceneLighting& lighting = scene.lighting;
    ViewCamera& light = lighting.camera;
    const std::uint32_t viewStamp = scene.view.viewPassStamp;
    if ((spot.flags & kSpotBeam) != 0) {
        resetBeamDepth(lighting.beamDepth);
    }
    aimCamera(spot, light);
    scaleLightFrustum(spot, light);
    if ((spot.flags & kSpotFlare) != 0) {
        drawFlare(scene);
    }
    const std::uint8_t* pattern = spot.pattern;
    if ((spot.flags & kSpotAnimatedPattern) != 0) {
        pattern = animatedPatternFrame(scene.world.animatedPattern, scene.time);
    }
    if (scene.lightQueue != nullptr) {
        scene.lightQueue->loadMap(pattern);
    } else {
        std::memcpy(lighting.lightMap, pattern, kLightPatternBytes);
    }
    findVisibleCells(scene.view, light, kLightMaxCells);
    for (std::int32_t e = 0; e < light.visitCount; ++e) {
        lightCell(scene, light.visitList[e], viewStamp);
    }
    if ((spot.flags & kSpotBeam) != 0) {
        drawBeam(scene, spot.flags, viewStamp);
    }
}

void lightSpots(SceneState& scene) {
    // Every lamp's pass takes its scratch after what the view pass left there: the view's visit
    // list and the objects' view vertices stay valid for all of them.
    PassScratch& scratch = scene.view.scratch;
    const std::uint32_t afterView = scratch.used;
    for (std::int32_t s = 0; s < scene.world.spotCount; ++s) {
        const SpotLight& spot = scene.world.spots[s];
        if (spot.off != 0 || spot.cell == nullptr) {
            continue;
        }
        scratch.used = afterView;
        lightSpot(scene, spot);
    }
    scratch.used = afterView;
    if (scene.lightQueue != nullptr) {
        scene.lightQueue->drawAll(scene);
    }
    if (scene.beamQueue != nullptr) {
        scene.beamQueue->drawAll(scene);
    }
}

}  // namespace veldrin
