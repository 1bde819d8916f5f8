// The hierarchy step, the per-type updates and cell tracking.
#include "scene/scene_hierarchy.h"

namespace veldrin {

using tracks::DeltaTrack;
using tracks::TrackRef;
using tracks::Vec3;
using tracks::vec3From;

namespace {

// These helpers evaluate a smooth or delta track at time into a position or a single value.
Vec3 smoothPosition(TrackRef& track, std::uint32_t time) {
    float xyz[3];
    evalSmoothTrack(3, track, time, xyz);
    return vec3From(xyz);
}

Vec3 deltaPosition(DeltaTrack& track, std::uint32_t time) {
    float xyz[3];
    evalDeltaTrack(3, track, time, xyz);
    return vec3From(xyz);
}

float smoothValue(TrackRef& track, std::uint32_t time) {
    float value;
    evalSmoothTrack(1, track, time, &value);
    return value;
}

}  // namespace

// Walks the whole forest from the roots; each node's world transform is settled before its
// children are visited.
void updateHierarchy(SceneWorld& world, std::uint32_t time) {
    visitNodes(world, world.roots, time);
}

// The order is: local values from the node's update, then combination with the parent's already
// world-space rotation and position, then cell tracking, then children. Reordering this would
// build children from a parent's stale or local transform.
void visitNodes(SceneWorld& world, SceneNode* head, std::uint32_t time) {
    for (SceneNode* node = head; node != nullptr; node = node->nextSibling) {
        node->type->update(world, *node, time);
        const SceneNode* parent = node->parent;
        // An absolute node keeps its evaluated values as world values. Without
        // kMeshInheritsRotation, the parent's rotation turns and moves only the position.
        if (parent != nullptr && (node->flags & kNodeAbsolute) == 0) {
            if ((node->flags & kMeshInheritsRotation) != 0) {
                node->rotation = multiply(parent->rotation, node->rotation);
            }
            node->position = rotate(parent->rotation, node->position) + parent->position;
        }
        trackCell(*node);
        visitNodes(world, node->firstChild, time);
    }
}

// Absolute meshes write vertex positions and then normals into one buffer, with the normals placed
// after all positions. For example, 10 vertices give 30 components, so the normals start at
// vertices + 30.
void updateMesh(SceneWorld&, SceneNode& node, std::uint32_t time) {
    auto& mesh = static_cast<MeshObject&>(node);
    if ((mesh.flags & kNodeAbsolute) == 0) {
        mesh.rotation = evalRotationTrack(*mesh.rotationTrack, time);
        mesh.position = smoothPosition(*mesh.positionTrack, time);
    } else {
        mesh.position = deltaPosition(*mesh.positionDelta, time);
        if ((mesh.flags & kMeshVertexAnimation) != 0) {
            const auto components = static_cast<std::uint32_t>(mesh.vertexCount) * 3;
            evalDeltaTrack(components, *mesh.vertexPositionTrack, time, mesh.vertices);
            evalDeltaTrack(components, *mesh.vertexNormalTrack, time, mesh.vertices + components);
        }
    }
    applyToggles(mesh.toggles, mesh.hidden, time);
}

void updateCamera(SceneWorld&, SceneNode& node, std::uint32_t time) {
    auto& camera = static_cast<CameraObject&>(node);
    camera.position = smoothPosition(*camera.positionTrack, time);
    camera.fov = smoothValue(*camera.fovTrack, time);
    camera.roll = smoothValue(*camera.rollTrack, time);
    // A cell event moves the camera directly; visitNodes still runs plane tracking afterwards.
    if (Cell* target = applyEvents(camera.cellEvents, time)) {
        moveToCell(camera, *target);
    }
}

void updateSpot(SceneWorld&, SceneNode& node, std::uint32_t time) {
    auto& spot = static_cast<SpotLight&>(node);
    spot.position = smoothPosition(*spot.positionTrack, time);
    spot.cone = smoothValue(*spot.coneTrack, time);
    spot.roll = smoothValue(*spot.rollTrack, time);
    applyToggles(spot.toggles, spot.off, time);
}

void updateTarget(SceneWorld&, SceneNode& node, std::uint32_t time) {
    auto& target = static_cast<TargetPoint&>(node);
    target.position = smoothPosition(*target.positionTrack, time);
}

void updatePoint(SceneWorld&, SceneNode& node, std::uint32_t time) {
    auto& point = static_cast<PointObject&>(node);
    if ((point.flags & kNodeAbsolute) != 0) {
        point.position = deltaPosition(*point.positionDelta, time);
    } else {
        point.position = smoothPosition(*point.positionTrack, time);
    }
}

// A node with no cell is never tracked. The first plane the position lies on or behind moves the
// node to that plane's neighbour and stops, so each call crosses at most one cell.
void trackCell(SceneNode& node) {
    Cell* cell = node.cell;
    if (cell == nullptr) {
        return;
    }
    for (std::int32_t p = 0; p < cell->planeCount; ++p) {
        const CellPlane& plane = cell->planes[p];
        if (dot(node.position - plane.point, plane.normal) <= 0.0f) {
            moveToCell(node, *plane.neighbour);
            return;
        }
    }
}

// The node is unlinked from its current cell's singly linked list (found by scanning) and pushed
// onto the head of the target's list. If the node is not found in the list, nothing is unlinked.
void moveToCell(SceneNode& node, Cell& target) {
    if (Cell* current = node.cell) {
        if (current->nodes == &node) {
            current->nodes = node.nextInCell;
        } else {
            for (SceneNode* before = current->nodes; before != nullptr; before = before->nextInCell) {
                if (before->nextInCell == &node) {
                    before->nextInCell = node.nextInCell;
                    break;
                }
            }
        }
    }
    node.cell = &target;
    node.nextInCell = target.nodes;
    target.nodes = &node;
}

}  // namespace veldrin
