// drawScene and its steps: walls of each visited cell, then its objects, face by face.
#include "scene/scene_drawing.h"

#include "scene/fill_queue.h"
#include "scene/light_tables.h"
#include "scene/polygon_clip.h"
#include "scene/scene_fills.h"
#include "scene/scene_pixel.h"
#include "scene/visibility.h"

namespace veldrin {
namespace {

// Far walls (beyond this ring) take the cheaper affine fill.
constexpr std::int32_t kLastPerspectiveLevel = 4;
constexpr int kTextureExtras = 2;  // u, v

// Full-bright meshes ignore the scene's global shade.
std::int32_t shadeFor(const SceneState& scene, const MeshObject& node) {
    return (node.flags & kMeshFullBright) != 0 ? kShadeFullBright : scene.lighting.globalShade;
}

// The face's three corners in camera space with their texture coordinates; false when the node's
// vertices did not fit this pass's scratch.
bool faceCorners(const MeshFace& face, const MeshObject& node, ClipPolygon& out) {
    if (node.passVertices == nullptr) {
        return false;
    }
    out.clear();
    for (const FaceCorner& corner : face.corners) {
        // Reads three floats per vertex from the pass's transformed copy, indexed by the corner's
        // vertex number.
        const float* p = node.passVertices + corner.vertex * 3;
        out.push(ClipVertex{p[0], p[1], p[2], {corner.u, corner.v}});
    }
    return true;
}

// A surface polygon drawn at once, or queued for the frame's workers; true when a row of it had a
// span to draw.
bool fillSurface(SceneState& scene, QueuedFillKind kind, std::uint32_t pixel, const Material& material,
                 const ClipPolygon& polygon) {
    // When queued, the span test is run now, so the caller can set the face's drawnId before the
    // queue is drawn.
    if (scene.fillQueue != nullptr) {
        scene.fillQueue->addSurface(kind, pixel, material, polygon);
        return polygonHasSpan(scene.frame, polygon);
    }
    if (kind == QueuedFillKind::kPerspective) {
        return fillPerspective(scene.frame, pixel, material, polygon);
    }
    return fillAffine(scene.frame, pixel, material, polygon);
}

// A wall: queued without asking whether it had a span, which no one needs to know.
void fillWall(SceneState& scene, QueuedFillKind kind, std::uint32_t pixel, const Material& material,
              const ClipPolygon& polygon) {
    if (scene.fillQueue != nullptr) {
        scene.fillQueue->addSurface(kind, pixel, material, polygon);
    } else {
        fillSurface(scene, kind, pixel, material, polygon);
    }
}

template <bool kPerspective>
void drawFace(SceneState& scene, MeshFace& face, const MeshObject& node, std::int32_t id,
              std::int32_t shade) {
    face.drawnId = id;
    bool wrote = false;
    ClipPolygon corners;
    ClipPolygon polygon;
    if (faceCorners(face, node, corners)) {
        // The order is near-plane clip with projection, then the facing test on screen, then the
        // screen-x clip. Faces fully behind the camera, back-facing or off the sides leave wrote
        // false.
        clipNearAndProject(scene.frame, corners, kTextureExtras, polygon);
        if (polygon.count >= 3 && isFrontFacing(polygon)) {
            // The pixel template carries the shade, the global light and the surface id that the
            // light fills match against.
            const std::uint32_t pixel = pixelTemplate(shade, scene.lighting.globalLight, id);
            if constexpr (kPerspective) {
                if (clipScreenXPerspective(scene.frame, polygon, kTextureExtras)) {
                    wrote = fillSurface(scene, QueuedFillKind::kPerspective, pixel, *face.material, polygon);
                }
            } else {
                if (clipScreenX(scene.frame, polygon, kTextureExtras)) {
                    wrote = fillSurface(scene, QueuedFillKind::kAffine, pixel, *face.material, polygon);
                }
            }
        }
    }
    // A face none of whose rows had a span keeps -1: no light can find its pixels.
    face.drawnId = wrote ? id : -1;
}

}  // namespace

// Keeps the list sorted by falling depth. The new pair goes after every pair at least as deep, so
// equal depths keep their arrival order; for example, inserting 5 into [9, 5, 2] gives [9, 5,
// 5(new), 2]. A full list drops the new pair.
void addDepthPair(DepthList& list, float depth, std::int32_t id) {
    if (list.count >= kDepthListCapacity) {
        return;
    }
    std::int32_t at = 0;
    while (at < list.count && list.pairs[at].depth >= depth) {
        ++at;
    }
    for (std::int32_t i = list.count; i > at; --i) {
        list.pairs[i] = list.pairs[i - 1];
    }
    list.pairs[at] = DepthPair{depth, id};
    list.count += 1;
}

// Visited cells are drawn from the last visit entry back to the first. Wall ids count down from
// kFirstWallId, one per cell. Object ids count up by 1 for a plain object or by kDepthBuckets for
// a bucketed one, and light volumes take no id.
void drawScene(SceneState& scene) {
    std::int32_t wallId = kFirstWallId;
    std::int32_t objectId = 0;
    for (std::int32_t e = scene.view.camera.visitCount - 1; e >= 0; --e) {
        VisitEntry& entry = scene.view.camera.visitList[e];
        drawCellWalls(scene, entry, wallId);
        wallId -= 1;
        for (MeshObject* object = entry.drawList; object != nullptr; object = object->nextDrawn) {
            // Each object is transformed into this pass's scratch before drawing; faceCorners
            // reads the vertices that this call places in passVertices.
            transformMesh(scene.view, scene.view.camera, *object);
            if ((object->flags & kMeshLightVolume) != 0) {
                drawLightVolume(scene, *object);
            } else {
                objectId += drawObject(scene, *object, objectId);
            }
            if ((object->flags & kMeshFlareMarker) != 0) {
                // Records the running id count after this object, which is the next object's first
                // id.
                scene.lighting.flareMarker = static_cast<std::uint32_t>(objectId);
            }
        }
    }
    // Queued fills from every cell are drawn only once, after all cells have queued theirs.
    if (scene.fillQueue != nullptr) {
        scene.fillQueue->drawAll(scene.frame);
    }
}

// Stores the cell's wall id in its visit entry, and marks the cell with this pass's stamp and the
// entry that drew it.
void drawCellWalls(SceneState& scene, VisitEntry& entry, std::int32_t wallId) {
    entry.surfaceId = wallId;
    const std::uint32_t pixel = pixelTemplate(scene.lighting.globalShade, scene.lighting.globalLight, wallId);
    Cell& cell = *entry.cell;
    cell.drawStamp = scene.view.passStamp;
    cell.drawEntry = &entry;
    ClipPolygon polygon;
    for (std::int32_t p = 0; p < cell.polygonCount; ++p) {
        const CellPolygon& wall = cell.polygons[p];
        projectCellPolygon(scene.frame, entry, wall, polygon);
        if (polygon.count < 3 || !isFrontFacing(polygon)) {
            continue;
        }
        // Walls beyond level 4 are clipped and filled affinely; nearer ones use the perspective
        // clip and fill.
        if (entry.level > kLastPerspectiveLevel) {
            if (clipScreenX(scene.frame, polygon, kTextureExtras)) {
                fillWall(scene, QueuedFillKind::kAffine, pixel, *wall.material, polygon);
            }
        } else if (clipScreenXPerspective(scene.frame, polygon, kTextureExtras)) {
            fillWall(scene, QueuedFillKind::kPerspective, pixel, *wall.material, polygon);
        }
    }
}

// A plain object gets one depth pair at the middle of its view z range and one id for all its
// faces. A bucketed object gets one pair and one id per bucket.
std::int32_t drawObject(SceneState& scene, MeshObject& root, std::int32_t firstId) {
    const ViewCamera& view = scene.view.camera;
    if ((root.flags & kMeshDepthBuckets) == 0) {
        addDepthPair(*scene.lighting.depthList, (view.zMin + view.zMax) / 2.0f, firstId);
        for (MeshObject* node = &root; node != nullptr; node = nextDrawable(node)) {
            const std::int32_t shade = shadeFor(scene, *node);
            const bool perspective = (node->flags & kMeshPerspective) != 0;
            for (std::int32_t f = 0; f < node->faceCount; ++f) {
                if (perspective) {
                    drawFacePerspective(scene, node->faces[f], *node, firstId, shade);
                } else {
                    drawFaceAffine(scene, node->faces[f], *node, firstId, shade);
                }
            }
        }
        return 1;
    }
    for (std::int32_t b = kDepthBuckets - 1; b >= 0; --b) {
        // With zMin = 0 and zMax = 32, bucket kDepthBuckets - 1 gets depth 31, the next one 29,
        // and so on. Each bucket lower moves the depth by (zMax - zMin) / 16.
        const float depth =
            view.zMax - static_cast<float>(2 * (kDepthBuckets - 1 - b) + 1) * (view.zMax - view.zMin) / 32.0f;
        addDepthPair(*scene.lighting.depthList, depth, firstId + b);
    }
    // Buckets are drawn from the highest index down. Their faces always take the affine fill,
    // whatever kMeshPerspective says.
    for (std::int32_t b = kDepthBuckets - 1; b >= 0; --b) {
        for (BucketEntry* entry = view.buckets[b]; entry != nullptr; entry = entry->next) {
            drawFaceAffine(scene, *entry->face, *entry->node, firstId + b, shadeFor(scene, *entry->node));
        }
    }
    return kDepthBuckets;
}

void drawFaceAffine(SceneState& scene, MeshFace& face, const MeshObject& node, std::int32_t id,
                    std::int32_t shade) {
    drawFace<false>(scene, face, node, id, shade);
}

void drawFacePerspective(SceneState& scene, MeshFace& face, const MeshObject& node, std::int32_t id,
                         std::int32_t shade) {
    drawFace<true>(scene, face, node, id, shade);
}

void drawLightVolume(SceneState& scene, MeshObject& root) {
    // One pattern frame, chosen by scene time, serves every face of the volume. The faces get no
    // surface id.
    const std::uint8_t* pattern = animatedPatternFrame(scene.world.animatedPattern, scene.time);
    ClipPolygon corners;
    ClipPolygon polygon;
    for (MeshObject* node = &root; node != nullptr; node = nextDrawable(node)) {
        for (std::int32_t f = 0; f < node->faceCount; ++f) {
            if (!faceCorners(node->faces[f], *node, corners)) {
                // Without transformed vertices no face of this node can be drawn, so the loop
                // moves on to the next node.
                break;
            }
            clipNearAndProject(scene.frame, corners, kTextureExtras, polygon);
            if (polygon.count >= 3 && isFrontFacing(polygon) &&
                clipScreenX(scene.frame, polygon, kTextureExtras)) {
                if (scene.fillQueue != nullptr) {
                    scene.fillQueue->addLightVolume(pattern, polygon);
                } else {
                    fillLightVolume(scene.frame, pattern, polygon);
                }
            }
        }
    }
}

}  // namespace veldrin
