// The model file's records in memory: node kinds and their pools, meshes, cameras, targets, markers,
// emitters, materials, the global light, and the pages every texture and bump index resolves to.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fillers/fill_records.h"
#include "tracks/track_records.h"
#include "tracks/vector_math.h"

namespace veldrin::mainpart {

using tracks::DeltaTrack;
using tracks::Mat3;
using tracks::ToggleList;
using tracks::TrackRef;
using Vector3 = tracks::Vec3;

inline constexpr const char* kModelMember = "mainpart.mv2";

// Kind numbers as stored in the file.
enum class ModelNodeKind : std::int32_t {
    kMesh = 0,
    kCamera = 1,
    kTarget = 2,
    kMarker = 3,
    kEmitter = 4,
};
inline constexpr std::int32_t kModelNodeKindCount = 5;

// Mesh flags, as stored in memory: the file's value plus 3, so bits 0 and 1 are normally set and the
// low bits of the file's value may carry into bit 2.
inline constexpr std::int32_t kMeshStoredFlagsBias = 3;
inline constexpr std::int32_t kMeshInheritsRotation = 0x1;  // world rotation = parent's x own
inline constexpr std::int32_t kMeshDeltaTracked = 0x4;      // delta tracks; parent's frame ignored
inline constexpr std::int32_t kMeshVertexTrack = 0x8;       // vertices come from a delta track
inline constexpr std::int32_t kMeshShadeTrack = 0x30;       // either bit: per-vertex shading track
inline constexpr std::int32_t kMeshDepthBias = 0x40;        // every triangle drawn as if farther away
inline constexpr float kMeshDepthBiasAmount = 20.0f;

// Texture pages hold 32-bit texels (bytes blue, green, red, 0) and sit aligned to their own size, as do
// bump pages, so that a filler addresses a texel by adding its offset to the page address.
inline constexpr std::uint32_t kTexturePageBytes = 256 * 256 * 4;
inline constexpr std::uint32_t kBumpPageBytes = 256 * 256 * 2;
inline constexpr std::uint32_t kPaletteBytes = 768;

// The header every node record starts with. position and rotation are local values after the node's
// animation and world values after the tree update.
struct ModelNode {
    ModelNodeKind kind;
    std::int32_t flags;  // meshes only (stored value); 0 for the other kinds
    ModelNode* parent;
    ModelNode* nextSibling;
    ModelNode* firstChild;
    Vector3 position;
    Mat3 rotation;
    std::uint32_t hidden;  // bit 0 flipped by the node's visibility toggles; 0 = visible
};

struct MeshNode : ModelNode {
    FillTriangle* polygons;
    FillTriangle** polygonList;
    std::int32_t polygonCount;  // triangles the file defined (at most the capacity it announced)
    FillVertex* vertices;
    FillVertex** vertexList;
    std::int32_t vertexCount;
    FillCorner* corners;
    std::int32_t cornerCount;        // 3 x the triangle capacity
    TrackRef* positionTrack;         // smooth track of 3; without kMeshDeltaTracked
    TrackRef* rotationTrack;         // without kMeshDeltaTracked
    DeltaTrack* positionDeltaTrack;  // with kMeshDeltaTracked
    DeltaTrack* vertexTrack;         // 3 per vertex; with kMeshDeltaTracked and kMeshVertexTrack
    DeltaTrack* shadeTrack;          // 3 per vertex; with kMeshShadeTrack
    ToggleList visibility;
};

struct TargetNode : ModelNode {
    TrackRef* positionTrack;  // 3 components
};

struct CameraNode : ModelNode {
    TargetNode* target;
    TrackRef* positionTrack;  // 3 components
    TrackRef* fovTrack;       // 1 component
    float fov;                // radians from the view axis to the left and right frame edges
    TrackRef* rollTrack;      // 1 component
    float roll;               // radians
};

// An animated parent; its value is animated but nothing reads it.
struct MarkerNode : ModelNode {
    TrackRef* positionTrack;  // 3 components
    TrackRef* valueTrack;     // 3 components
    Vector3 value;
    ToggleList visibility;
};

// Arms the particle burst while it is visible.
struct EmitterNode : ModelNode {
    std::int32_t disabled;
    Vector3 origin;  // the burst's particles are positioned relative to it
    ToggleList visibility;
    std::int32_t burstStart;  // ms: the time the emitter is shown again, when the burst starts
};

// The records of one kind, numbered in file order: the k-th node of a kind is record k.
struct NodePool {
    void* base;
    std::uint32_t recordSize;
    std::int32_t count;   // records the file announced
    std::int32_t filled;  // records the node tree used

    template <typename Record>
    Record* record(std::int32_t index) const {
        return reinterpret_cast<Record*>(static_cast<std::uint8_t*>(base) + std::size_t{recordSize} * index);
    }
};

// Material kinds: kTexturedMaterial names its pages; any other kind is the flame, drawn from the dynamic
// page without bumps.
inline constexpr std::int32_t kTexturedMaterial = 0;
inline constexpr std::int32_t kNoBumpPage = -1;

struct ModelMaterial {
    std::int32_t kind;
    const std::uint32_t* texture;  // a texture page
    const std::uint16_t* bumpMap;  // a bump page, or nullptr
};

struct GlobalLight {
    TrackRef* colourTrack;  // 3 components
    Vector3 colour;
    TrackRef* intensityTrack;  // 1 component
    float intensity;
    ToggleList frozenList;
    std::uint32_t frozen;  // bit 0 set: the light ramp keeps its last colours
};

// Everything "mainpart.mv2" holds, with every index resolved to a pointer.
struct ModelFile {
    NodePool pools[kModelNodeKindCount];
    std::uint32_t* textureBlock;  // texturePageCount file pages, then the dynamic page
    std::uint32_t* dynamicPage;   // the flame is drawn into its top-left quarter
    std::int32_t texturePageCount;
    std::uint16_t* bumpBlock;
    std::int32_t bumpPageCount;
    ModelMaterial* materials;
    std::int32_t materialCount;
    GlobalLight* light;
    ModelNode* root;  // head of the top-level sibling list (reverse file order)

    const NodePool& pool(ModelNodeKind kind) const { return pools[static_cast<std::int32_t>(kind)]; }
    // The viewing camera: the first camera of the file, which every valid file has.
    CameraNode* firstCamera() const { return pool(ModelNodeKind::kCamera).record<CameraNode>(0); }
};

}  // namespace veldrin::mainpart
