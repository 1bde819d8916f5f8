// The portal walk with its windows and rings, the per-cell draw lists, and mesh transformation.
#include "scene/visibility.h"

#include <algorithm>
#include <cmath>

#include "shell/rounding.h"

namespace veldrin {

using tracks::Mat3;
using tracks::Vec3;
using tracks::vec3From;

namespace {

// Depth range markers before the first vertex is seen.
constexpr float kNoDepthYet = 10000000000.0f;
// The camera's near plane: camera-space z = 1.
constexpr float kNearPlane = 1.0f;

// Bounds on the projected x / z and y / z of a cell's corners; a reversed pair, with min above
// max, holds no corner yet.
struct Window {
    float xMin, xMax, yMin, yMax;
};

// Walks outwards from the camera's start cell through each cell's planes to their neighbours, in
// rounds. Each round enters the unvisited neighbours of the cells kept in the round before and
// drops any cell lying wholly outside the current window. Between rounds the window shrinks to
// what the new round covered.
class PortalWalk {
  public:
    PortalWalk(ViewPass& pass, ViewCamera& camera, VisitEntry* out, std::int32_t maxEntries)
        : pass_(pass), camera_(camera), out_(out), maxEntries_(maxEntries) {}

    std::int32_t run() {
        if (camera_.startCell == nullptr || maxEntries_ <= 0) {
            return 0;
        }
        // The start cell is kept whatever the window. It and the first round of neighbours both
        // get level 0, because the level rises only after a round ends.
        enter(*camera_.startCell, true);
        std::int32_t roundStart = 0;
        std::int32_t roundEnd = kept_;
        // The walk ends when the list is full or when a round keeps no new cell.
        while (kept_ < maxEntries_) {
            for (std::int32_t source = roundStart; source < roundEnd; ++source) {
                const Cell& cell = *out_[source].cell;
                for (std::int32_t p = 0; p < cell.planeCount; ++p) {
                    Cell& neighbour = *cell.planes[p].neighbour;
                    // A cell dropped by the window is stamped too, so no later round tries it
                    // again in this pass.
                    if (neighbour.visitStamp != pass_.passStamp) {
                        enter(neighbour, false);
                        // enter writes out_[kept_] before deciding whether to keep the cell, so
                        // stopping at a full list keeps it from writing past maxEntries_.
                        if (kept_ == maxEntries_) {
                            return kept_;
                        }
                    }
                }
            }
            if (kept_ == roundEnd) {
                break;
            }
            roundStart = roundEnd;
            roundEnd = kept_;
            level_ += 1;
            // Example: a window of x -1..1 and a round whose corners span -0.4..2 leave the next
            // round x -0.4..1. Corners behind the near plane add their raw x and y to seen_, not x
            // / z.
            window_.xMax = std::min(window_.xMax, seen_.xMax);
            window_.xMin = std::max(window_.xMin, seen_.xMin);
            window_.yMax = std::min(window_.yMax, seen_.yMax);
            window_.yMin = std::max(window_.yMin, seen_.yMin);
            seen_ = kNothingSeen;
        }
        return kept_;
    }

  private:
    // Reversed bounds, so the first corner seen sets both min and max.
    static constexpr Window kNothingSeen = {1.0f, -1.0f, 1.0f, -1.0f};

    void enter(Cell& cell, bool first) {
        // The entry is filled in the next free slot. A dropped cell leaves kept_ unchanged, so the
        // next cell entered overwrites it.
        VisitEntry& entry = out_[kept_];
        entry.level = level_;
        entry.cell = &cell;
        entry.drawList = nullptr;
        entry.surfaceId = 0;
        cell.visitStamp = pass_.passStamp;
        for (int j = 0; j < kCellCorners; ++j) {
            const Vec3 c = toCameraSpace(camera_, cell.corner(j));
            entry.corners[j].x = c.x;
            entry.corners[j].y = c.y;
            entry.corners[j].z = c.z;
        }
        if (!first && outsideWindow(entry)) {
            return;
        }
        for (CornerView& corner : entry.corners) {
            if (corner.z >= kNearPlane) {
                corner.px = corner.x / corner.z;
                corner.py = corner.y / corner.z;
                corner.inFront = 1;
            } else {
                // Corners behind the near plane are not divided; inFront 0 marks them for the
                // clips that read these corners.
                corner.px = corner.x;
                corner.py = corner.y;
                corner.inFront = 0;
            }
            seen_.xMin = std::min(seen_.xMin, corner.px);
            seen_.xMax = std::max(seen_.xMax, corner.px);
            seen_.yMin = std::min(seen_.yMin, corner.py);
            seen_.yMax = std::max(seen_.yMax, corner.py);
        }
        kept_ += 1;
    }

    // All eight corners beyond one side of the window.
    bool outsideWindow(const VisitEntry& entry) const {
        bool right = true, left = true, top = true, bottom = true;
        for (const CornerView& c : entry.corners) {
            // The tests compare x with xMax times z instead of dividing, so no corner is divided
            // here, whatever its z.
            right = right && c.x > window_.xMax * c.z;
            left = left && c.x <= window_.xMin * c.z;
            top = top && c.y > window_.yMax * c.z;
            bottom = bottom && c.y <= window_.yMin * c.z;
        }
        return right || left || top || bottom;
    }

    ViewPass& pass_;
    ViewCamera& camera_;
    VisitEntry* out_;
    std::int32_t maxEntries_;
    std::int32_t kept_ = 0;
    std::int32_t level_ = 0;
    Window window_ = {-1.0f, 1.0f, -1.0f, 1.0f};
    Window seen_ = kNothingSeen;
};

SceneNode* topmostAncestor(SceneNode* node) {
    while (node->parent != nullptr) {
        node = node->parent;
    }
    return node;
}

// Inserts far to near for the view (a new object before equal ones), near to far for a light
// (after equal ones).
void insertIntoDrawList(VisitEntry& entry, MeshObject& root, bool frontToBack) {
    MeshObject** link = &entry.drawList;
    while (*link != nullptr) {
        const float other = (*link)->sortDepth;
        // The view's list (frontToBack 0) runs from the largest depth down, and a light's from the
        // smallest up. Example for the view: with depths 9, 5, 5, a new 5 stops at the first 5 and
        // goes before it.
        if (frontToBack ? other > root.sortDepth : other <= root.sortDepth) {
            break;
        }
        link = &(*link)->nextDrawn;
    }
    root.nextDrawn = *link;
    *link = &root;
}

void buildDrawLists(ViewPass& pass, ViewCamera& camera) {
    for (std::int32_t e = 0; e < camera.visitCount; ++e) {
        VisitEntry& entry = camera.visitList[e];
        for (SceneNode* node = entry.cell->nodes; node != nullptr; node = node->nextInCell) {
            SceneNode* top = topmostAncestor(node);
            // Only meshes are drawn; a subtree under any other kind of root is not.
            if (top->kind() != NodeKind::kMesh) {
                continue;
            }
            auto& root = static_cast<MeshObject&>(*top);
            // The stamp puts each root into at most one list per pass: that of the first visited
            // entry whose cell holds a node of its tree. Roots without kMeshDrawable are stamped
            // too, but never listed.
            if (root.hidden != 0 || root.sortStamp == pass.passStamp) {
                continue;
            }
            root.sortStamp = pass.passStamp;
            if ((root.flags & kMeshDrawable) != 0) {
                // The camera position is not subtracted; doing so would lower every depth by the
                // same amount and leave the order unchanged.
                root.sortDepth = dot(root.position, camera.forward);
                insertIntoDrawList(entry, root, camera.frontToBack != 0);
            }
        }
    }
}

bool isDrawable(const SceneNode& node) {
    return node.kind() == NodeKind::kMesh && (node.flags & kMeshDrawable) != 0;
}

// Pre-order step: the first child, else the next sibling of the node or of its nearest ancestor
// that has one. A node without a parent ends the walk, so the walk covers the whole tree under the
// top node.
SceneNode* nextInSubtree(SceneNode* node) {
    if (node->firstChild != nullptr) {
        return node->firstChild;
    }
    while (node->parent != nullptr) {
        if (node->nextSibling != nullptr) {
            return node->nextSibling;
        }
        node = node->parent;
    }
    return nullptr;
}

// The row of the transform for camera axis `axis`: the axis through the node's rotation.
Vec3 transformRow(const Vec3& axis, const Mat3& r) {
    // Component j is axis · column j of the rotation, so dot(row, p) equals axis · (rotation p):
    // the rotated vertex measured along that camera axis.
    return {axis.x * r.m[0][0] + axis.y * r.m[1][0] + axis.z * r.m[2][0],
            axis.x * r.m[0][1] + axis.y * r.m[1][1] + axis.z * r.m[2][1],
            axis.x * r.m[0][2] + axis.y * r.m[1][2] + axis.z * r.m[2][2]};
}

// Bucket of a face whose depth key runs 0..16 over the object's depth range. Kept within the 16
// lists: a key of 0 goes to bucket 0, a key just above 16 from rounding to 15, and a subtree
// without depth range (the key is not a number) puts every face into bucket 15.
int bucketOf(float key) {
    if (std::isnan(key)) {
        return kDepthBuckets - 1;
    }
    // Example: a key of 6.4 rounds up to 7, giving bucket 6; a key of 16 gives bucket 15.
    return std::clamp(ceilToInt(key) - 1, 0, kDepthBuckets - 1);
}

void sortIntoBuckets(ViewPass& pass, ViewCamera& camera, MeshObject& root, float zMin, float zMax) {
    for (BucketEntry*& head : camera.buckets) {
        head = nullptr;
    }
    // With the 3 folded in, a face's key is 16 (mean z - zMin) / (zMax - zMin). Example: zMin 10,
    // zMax 20 and corner z 12, 14, 16 give (42 - 30) x 16 / 30 = 6.4, so bucket 6. When zMax
    // equals zMin, every key is 0 times infinity, which is not a number, so every face lands in
    // bucket 15.
    const float scale = 16.0f / (3.0f * zMax - 3.0f * zMin);
    for (MeshObject* node = &root; node != nullptr; node = nextDrawable(node)) {
        if (node->passVertices == nullptr) {
            continue;
        }
        for (std::int32_t f = 0; f < node->faceCount; ++f) {
            MeshFace& face = node->faces[f];
            BucketEntry* entry = pass.scratch.take<BucketEntry>(1);
            if (entry == nullptr) {
                // Once the scratch runs out, the remaining faces stay out of every bucket.
                return;
            }
            const float* v = node->passVertices;
            const float zSum = v[face.corners[0].vertex * 3 + 2] + v[face.corners[1].vertex * 3 + 2] +
                               v[face.corners[2].vertex * 3 + 2];
            const int bucket = bucketOf((zSum - 3.0f * zMin) * scale);
            *entry = BucketEntry{&face, node, camera.buckets[bucket]};
            camera.buckets[bucket] = entry;
        }
    }
}

}  // namespace

void findVisibleCells(ViewPass& pass, ViewCamera& camera, std::int32_t maxEntries) {
    // A new stamp makes every cell's visitStamp and every root's sortStamp from earlier passes
    // stale, so the walk and the draw lists start afresh without clearing them.
    pass.passStamp += 1;
    const std::uint32_t start = pass.scratch.used;
    const auto room =
        static_cast<std::int32_t>(std::min<std::uint32_t>(pass.scratch.room<VisitEntry>(), 0x7FFFFFFF));
    const std::int32_t capacity = std::min(maxEntries, room);
    // All the room up to maxEntries is taken for the walk. Afterwards the free point moves back to
    // just after the kept entries, handing the rest back.
    VisitEntry* out = pass.scratch.take<VisitEntry>(static_cast<std::uint32_t>(std::max(capacity, 0)));
    camera.visitList = out;
    camera.visitCount = out == nullptr ? 0 : PortalWalk(pass, camera, out, capacity).run();
    // The free pointer follows the last kept entry.
    if (out != nullptr) {
        pass.scratch.used = static_cast<std::uint32_t>(
            reinterpret_cast<std::uint8_t*>(out + camera.visitCount) - pass.scratch.base);
    } else {
        pass.scratch.used = start;
    }
    buildDrawLists(pass, camera);
}

MeshObject* nextDrawable(SceneNode* node) {
    for (SceneNode* next = nextInSubtree(node); next != nullptr; next = nextInSubtree(next)) {
        if (isDrawable(*next)) {
            return static_cast<MeshObject*>(next);
        }
    }
    return nullptr;
}

void transformMesh(ViewPass& pass, ViewCamera& camera, MeshObject& root) {
    // A light camera (frontToBack set) keeps four floats per vertex: the positions as x, y, z
    // triples, then one normal z per vertex after all of them. The view camera keeps three.
    const bool lightView = camera.frontToBack != 0;
    float zMin = kNoDepthYet;
    float zMax = -kNoDepthYet;
    for (MeshObject* node = &root; node != nullptr; node = nextDrawable(node)) {
        Vec3 rows[3];
        if ((node->flags & kNodeAbsolute) == 0) {
            rows[0] = transformRow(camera.right, node->rotation);
            rows[1] = transformRow(camera.up, node->rotation);
            rows[2] = transformRow(camera.forward, node->rotation);
        } else {
            rows[0] = camera.right;
            rows[1] = camera.up;
            rows[2] = camera.forward;
        }
        const Vec3 t = toCameraSpace(camera, node->position);
        const auto count = static_cast<std::uint32_t>(node->vertexCount);
        float* out = pass.scratch.take<float>(count * (lightView ? 4 : 3));
        node->passVertices = out;
        // The view pass also records its vertices and its stamp, which the light passes later
        // check through viewStamp and viewVertices. A failed take leaves viewVertices null while
        // the stamp is still set.
        if (!lightView) {
            node->viewVertices = out;
            node->viewStamp = pass.passStamp;
        }
        if (out == nullptr) {
            continue;
        }
        const float* positions = node->vertices;
        for (std::uint32_t i = 0; i < count; ++i) {
            const Vec3 p = vec3From(positions + i * 3);
            const float z = dot(rows[2], p) + t.z;
            out[i * 3] = dot(rows[0], p) + t.x;
            out[i * 3 + 1] = dot(rows[1], p) + t.y;
            out[i * 3 + 2] = z;
            zMin = std::min(zMin, z);
            zMax = std::max(zMax, z);
        }
        if (lightView) {
            // The mesh's normals follow its count positions in the same array, and only the
            // camera-space z of each normal is kept.
            const float* normals = positions + count * 3;
            for (std::uint32_t i = 0; i < count; ++i) {
                out[count * 3 + i] = dot(rows[2], vec3From(normals + i * 3));
            }
        }
    }
    // zMin and zMax span every vertex of the tree that got room, so one depth range serves all of
    // its faces.
    if ((root.flags & kMeshDepthBuckets) != 0) {
        sortIntoBuckets(pass, camera, root, zMin, zMax);
    }
    // When no vertex was transformed, the range stays reversed at plus and minus kNoDepthYet.
    camera.zMin = zMin;
    camera.zMax = zMax;
}

}  // namespace veldrin
