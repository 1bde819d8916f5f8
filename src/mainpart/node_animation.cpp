// The model tree through time: animate routines, world frames, the camera's view, the global light, the draw
// pass.
#include "mainpart/node_animation.h"

#include <algorithm>
#include <cmath>

#include "fillers/shading_tables.h"
#include "mainpart/model_rendering.h"
#include "tracks/keyframe_tracks.h"

namespace veldrin::mainpart {

using tracks::Vec3;

namespace {

// The view's scale is tan(this - fov): the camera's fov is the angle from its axis to the frame's side edges.
constexpr float kQuarterTurn = 1.5707963f;
// The vertical scale of a 4:3 picture (the float 1.33333325).
constexpr float kAspectScale = 1.3333333f;
constexpr std::uint32_t kVectorComponents = 3;

std::uint32_t trackTime(std::int32_t sceneTime) {
    return static_cast<std::uint32_t>(sceneTime);
}

// Visits every node of the tree in the order the show has always walked it: a node, then its subtree, then
// its next sibling. Climbing the parent links keeps even a very deep tree off the call stack.
template <typename Visit>
void forEachNode(ModelNode* first, Visit visit) {
    if (first == nullptr) {
        return;
    }
    ModelNode* const top = first->parent;
    ModelNode* node = first;
    while (node != nullptr) {
        visit(*node);
        if (node->firstChild != nullptr) {
            node = node->firstChild;
            continue;
        }
        while (node != nullptr && node->nextSibling == nullptr) {
            node = node->parent == top ? nullptr : node->parent;
        }
        if (node != nullptr) {
            node = node->nextSibling;
        }
    }
}

Vec3 evalPosition(TrackRef& track, std::uint32_t time) {
    float values[kVectorComponents];
    tracks::evalSmoothTrack(kVectorComponents, track, time, values);
    return tracks::vec3From(values);
}

float evalScalar(TrackRef& track, std::uint32_t time) {
    float value = 0.0f;
    tracks::evalSmoothTrack(1, track, time, &value);
    return value;
}

// A delta track of three values per vertex, evaluated into the scratch space; false when the scratch
// cannot hold it (it is sized for every mesh of the model, so only a mesh from elsewhere can miss).
bool evalPerVertexTrack(DeltaTrack& track, const MeshNode& mesh, std::uint32_t time,
                        const TrackScratch& scratch) {
    const std::uint32_t components =
        kVectorComponents * static_cast<std::uint32_t>(std::max(mesh.vertexCount, 0));
    if (components > scratch.count) {
        return false;
    }
    tracks::evalDeltaTrack(components, track, time, scratch.values);
    return true;
}

void updateNode(ModelNode& node, std::int32_t sceneTime, const TrackScratch& scratch) {
    switch (node.kind) {
        case ModelNodeKind::kMesh:
            animateMesh(static_cast<MeshNode&>(node), sceneTime, scratch);
            break;
        case ModelNodeKind::kCamera:
            animateCamera(static_cast<CameraNode&>(node), sceneTime);
            break;
        case ModelNodeKind::kTarget:
            animateTarget(static_cast<TargetNode&>(node), sceneTime);
            break;
        case ModelNodeKind::kMarker:
            animateMarker(static_cast<MarkerNode&>(node), sceneTime);
            break;
        case ModelNodeKind::kEmitter:
            animateEmitter(static_cast<EmitterNode&>(node), sceneTime);
            break;
    }
    // The transform applies to what the animate routine has just written; a field no track rewrites (an
    // emitter's position, say) is carried into the parent's frame again every frame.
    const ModelNode* parent = node.parent;
    if (parent == nullptr || (node.flags & kMeshDeltaTracked) != 0) {
        return;
    }
    if ((node.flags & kMeshInheritsRotation) != 0) {
        node.rotation = tracks::multiply(parent->rotation, node.rotation);
    }
    node.position = tracks::rotate(parent->rotation, node.position) + parent->position;
}

}  // namespace

TrackScratch allocateTrackScratch(Arena& arena, const ModelFile& model) {
    const NodePool& meshes = model.pool(ModelNodeKind::kMesh);
    std::uint32_t largest = 0;
    for (std::int32_t i = 0; i < meshes.filled; ++i) {
        const MeshNode& mesh = *meshes.record<MeshNode>(i);
        const bool perVertexTrack = (mesh.flags & (kMeshVertexTrack | kMeshShadeTrack)) != 0;
        if (perVertexTrack && mesh.vertexCount > 0) {
            largest = std::max(largest, static_cast<std::uint32_t>(mesh.vertexCount));
        }
    }
    const std::uint32_t count = arenaCheckedSize(std::uint64_t{largest} * kVectorComponents * sizeof(float)) /
                                static_cast<std::uint32_t>(sizeof(float));
    return TrackScratch{arenaArray<float>(arena, count), count};
}

void updateTree(ModelNode* first, std::int32_t sceneTime, const TrackScratch& scratch) {
    forEachNode(first, [&](ModelNode& node) { updateNode(node, sceneTime, scratch); });
}

void animateMesh(MeshNode& mesh, std::int32_t sceneTime, const TrackScratch& scratch) {
    const std::uint32_t time = trackTime(sceneTime);
    tracks::applyToggles(mesh.visibility, mesh.hidden, time);
    if ((mesh.flags & kMeshDeltaTracked) == 0) {
        mesh.rotation = tracks::evalRotationTrack(*mesh.rotationTrack, time);
        mesh.position = evalPosition(*mesh.positionTrack, time);
        if (mesh.hidden != 0) {
            return;
        }
    } else {
        // Delta tracks only move forward and stand still while the mesh is hidden; shown again, they catch up
        // key by key in one evaluation.
        if (mesh.hidden != 0) {
            return;
        }
        float position[kVectorComponents];
        tracks::evalDeltaTrack(kVectorComponents, *mesh.positionDeltaTrack, time, position);
        mesh.position = tracks::vec3From(position);
        if ((mesh.flags & kMeshVertexTrack) != 0 &&
            evalPerVertexTrack(*mesh.vertexTrack, mesh, time, scratch)) {
            for (std::int32_t i = 0; i < mesh.vertexCount; ++i) {
                FillVertex& vertex = mesh.vertices[i];
                vertex.objX = scratch.values[3 * i];
                vertex.objY = scratch.values[3 * i + 1];
                vertex.objZ = scratch.values[3 * i + 2];
            }
        }
    }
    if ((mesh.flags & kMeshShadeTrack) != 0 && evalPerVertexTrack(*mesh.shadeTrack, mesh, time, scratch)) {
        for (std::int32_t i = 0; i < mesh.vertexCount; ++i) {
            FillVertex& vertex = mesh.vertices[i];
            vertex.shade0 = scratch.values[3 * i];
            vertex.shade1 = scratch.values[3 * i + 1];
            vertex.shade2 = scratch.values[3 * i + 2];
        }
    }
}

void animateCamera(CameraNode& camera, std::int32_t sceneTime) {
    const std::uint32_t time = trackTime(sceneTime);
    camera.position = evalPosition(*camera.positionTrack, time);
    camera.fov = evalScalar(*camera.fovTrack, time);
    camera.roll = evalScalar(*camera.rollTrack, time);
}

void animateTarget(TargetNode& target, std::int32_t sceneTime) {
    target.position = evalPosition(*target.positionTrack, trackTime(sceneTime));
}

void animateMarker(MarkerNode& marker, std::int32_t sceneTime) {
    const std::uint32_t time = trackTime(sceneTime);
    marker.position = evalPosition(*marker.positionTrack, time);
    marker.value = evalPosition(*marker.valueTrack, time);
    tracks::applyToggles(marker.visibility, marker.hidden, time);
}

void animateEmitter(EmitterNode& emitter, std::int32_t sceneTime) {
    tracks::applyToggles(emitter.visibility, emitter.hidden, trackTime(sceneTime));
}

void buildView(const CameraNode& camera, ViewRecord& view) {
    // The axes are worked out in double, as the wider registers did, and each is rounded once where it is
    // stored.
    const Vec3& eye = camera.position;
    const Vec3& aim = camera.target->position;
    const double dx = static_cast<double>(aim.x) - eye.x;
    const double dy = static_cast<double>(aim.y) - eye.y;
    const double dz = static_cast<double>(aim.z) - eye.z;
    const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
    const double forward[3] = {dx / length, dy / length, dz / length};
    const double h = std::sqrt(dx * dx + dy * dy);
    const double right[3] = {dy / h, -dx / h, 0.0};
    const double up[3] = {right[1] * forward[2], -right[0] * forward[2],
                          right[0] * forward[1] - right[1] * forward[0]};
    const double t = std::tan(static_cast<double>(kQuarterTurn) - camera.fov);
    const double ta = t * static_cast<double>(kAspectScale);
    const double c = std::cos(static_cast<double>(camera.roll));
    const double s = std::sin(static_cast<double>(camera.roll));
    float rows[2][3];
    for (int k = 0; k < 3; ++k) {
        rows[0][k] = static_cast<float>((right[k] * c + up[k] * s) * t);
        // Negated, since screen rows grow downward.
        rows[1][k] = static_cast<float>((right[k] * s - up[k] * c) * ta);
    }
    view.translation = eye;
    view.rotation[0] = Vec3{rows[0][0], rows[0][1], rows[0][2]};
    view.rotation[1] = Vec3{rows[1][0], rows[1][1], rows[1][2]};
    view.rotation[2] =
        Vec3{static_cast<float>(forward[0]), static_cast<float>(forward[1]), static_cast<float>(forward[2])};
}

void updateGlobalLight(GlobalLight& light, std::int32_t sceneTime) {
    const std::uint32_t time = trackTime(sceneTime);
    light.colour = evalPosition(*light.colourTrack, time);
    light.intensity = evalScalar(*light.intensityTrack, time);
    tracks::applyToggles(light.frozenList, light.frozen, time);
}

void refreshLightRamp(const GlobalLight& light, LightRamp& ramp) {
    if (light.frozen == 0) {
        buildGlobalLightRamp(ramp, light.colour, light.intensity);
    }
}

void drawPass(ModelNode* first, std::int32_t sceneTime, const DrawPassTargets& targets) {
    // A mesh's object view is built over the one before it, and the last stays behind. The projections
    // wait, so that the vertices of many meshes can be shared among the workers.
    PendingMeshes pending;
    forEachNode(first, [&](ModelNode& node) {
        if (node.hidden != 0) {
            return;
        }
        if (node.kind == ModelNodeKind::kMesh) {
            if (pending.full()) {
                queuePendingMeshes(*targets.context, pending);
            }
            const auto& mesh = static_cast<const MeshNode&>(node);
            buildObjectView(*targets.cameraView, mesh, *targets.objectView);
            pending.meshes[pending.count] = &mesh;
            pending.views[pending.count] = *targets.objectView;
            pending.count += 1;
        } else if (node.kind == ModelNodeKind::kEmitter) {
            triggerBurst(static_cast<EmitterNode&>(node), *targets.cameraView, *targets.burst, sceneTime);
        }
    });
    queuePendingMeshes(*targets.context, pending);
}

void triggerBurst(const EmitterNode& emitter, const ViewRecord& cameraView, ParticleBurst& burst,
                  std::int32_t sceneTime) {
    if (emitter.disabled != 0) {
        return;
    }
    burst.view = cameraView;
    burst.view.translation -= emitter.origin;
    burst.active = 1;
    // Times wrap like every clock time.
    burst.burstTime = static_cast<std::int32_t>(static_cast<std::uint32_t>(sceneTime) -
                                                static_cast<std::uint32_t>(emitter.burstStart));
}

}  // namespace veldrin::mainpart
