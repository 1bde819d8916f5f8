// Node animation of the model's tree, the camera's view, the global light and the draw pass over the tree.
#pragma once

#include <cstdint>

#include "fillers/view_record.h"
#include "mainpart/effect_records.h"
#include "mainpart/model_records.h"
#include "mainpart/render_context.h"
#include "shell/arena.h"

namespace veldrin::mainpart {

// Where per-vertex delta tracks are evaluated before their values are spread over the vertices:
// three floats for every vertex of the largest mesh that has such a track.
struct TrackScratch {
    float* values = nullptr;
    std::uint32_t count = 0;
};

// Sized for the meshes of the model's pool; taken from the arena once, before the first frame.
TrackScratch allocateTrackScratch(Arena& arena, const ModelFile& model);

// What the draw pass draws into and with.
struct DrawPassTargets {
    RenderContext* context = nullptr;
    const ViewRecord* cameraView = nullptr;
    ViewRecord* objectView = nullptr;  // rebuilt for every mesh
    ParticleBurst* burst = nullptr;    // armed by a visible emitter
};

// Animates every node of the tree whose top-level list starts at first, parents before children, and
// carries each node into its parent's frame: a mesh without its own delta tracks takes the parent's
// position (and with kMeshInheritsRotation its rotation); the other kinds take only the position.
void updateTree(ModelNode* first, std::int32_t sceneTime, const TrackScratch& scratch);

// The animate routines, one per kind.
void animateMesh(MeshNode& mesh, std::int32_t sceneTime, const TrackScratch& scratch);
void animateCamera(CameraNode& camera, std::int32_t sceneTime);
void animateTarget(TargetNode& target, std::int32_t sceneTime);
void animateMarker(MarkerNode& marker, std::int32_t sceneTime);
void animateEmitter(EmitterNode& emitter, std::int32_t sceneTime);

// The camera's view: its position, and its axes aimed at its target, rolled and scaled for projection
// (right by the field of view, down by the field of view times 4/3, forward unscaled). The world is z-up, so
// the right axis is horizontal. Leaves the viewport.
void buildView(const CameraNode& camera, ViewRecord& view);

// The global light's colour, intensity and frozen flag at the time.
void updateGlobalLight(GlobalLight& light, std::int32_t sceneTime);
// While the light is not frozen the ramp follows its colour and intensity; frozen, it keeps its last colours.
void refreshLightRamp(const GlobalLight& light, LightRamp& ramp);

// Calls the draw routine of every visible node of the tree: meshes are queued, emitters arm the burst.
// A hidden node's children are still drawn.
void drawPass(ModelNode* first, std::int32_t sceneTime, const DrawPassTargets& targets);

// An emitter's draw routine: unless disabled, the burst is armed for this frame, seen from the camera in the
// emitter's frame of reference, at its time since the emitter was shown.
void triggerBurst(const EmitterNode& emitter, const ViewRecord& cameraView, ParticleBurst& burst,
                  std::int32_t sceneTime);

}  // namespace veldrin::mainpart
