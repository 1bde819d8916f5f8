// The scene's in-memory records: the node header and its five types, materials, cells, planes, polygons.
#pragma once

#include <cstdint>

#include "scene/scene_format.h"
#include "tracks/keyframe_tracks.h"
#include "tracks/track_records.h"
#include "tracks/vector_math.h"

namespace veldrin {

struct Cell;
struct NodeType;
struct SceneState;
struct SceneWorld;
struct VisitEntry;

// Times at which a camera moves into another cell.
using CellEvent = tracks::TimedEvent<Cell>;
using CellEventList = tracks::EventList<Cell>;

// A texture: rows are 256 bytes apart; a 16-bit index (row * 256 + column) is ANDed with mask. The
// storage has kTexelReadPadding readable bytes after its last texel.
struct Material {
    const std::uint8_t* texels;
    std::uint32_t mask;
};

// The header every node record starts with. Positions and rotations are world values after the
// hierarchy step; records without a rotation track keep the all-zero rotation they were made with.
struct SceneNode {
    const NodeType* type;
    std::uint32_t flags;
    SceneNode* parent;
    SceneNode* nextSibling;
    SceneNode* firstChild;
    SceneNode* nextInCell;
    Cell* cell;
    tracks::Vec3 position;
    tracks::Mat3 rotation;

    NodeKind kind() const;
};

struct FaceCorner {
    std::int32_t vertex;  // index of a mesh vertex
    float u, v;           // 1/256 texel
};

struct MeshFace {
    FaceCorner corners[3];
    const Material* material;
    std::int32_t drawnId;  // surface id of the last drawing in the view pass, -1 when nothing was drawn
};

struct MeshObject : SceneNode {
    std::uint32_t hidden;  // bit 0 flipped by the toggles; a root is drawn only while this is 0
    std::uint32_t sortStamp;
    std::int32_t faceCount;
    MeshFace* faces;
    std::int32_t vertexCount;
    float* vertices;                  // vertexCount positions x, y, z, then vertexCount normals
    tracks::TrackRef* positionTrack;  // without kNodeAbsolute
    tracks::TrackRef* rotationTrack;
    tracks::DeltaTrack* positionDelta;        // with kNodeAbsolute
    tracks::DeltaTrack* vertexPositionTrack;  // with kMeshVertexAnimation
    tracks::DeltaTrack* vertexNormalTrack;
    tracks::ToggleList toggles;
    float sortDepth;
    MeshObject* nextDrawn;
    float* passVertices;  // camera-space vertices of the current pass
    float* viewVertices;  // camera-space vertices of this frame's view pass
    std::uint32_t viewStamp;
};

struct TargetPoint : SceneNode {
    tracks::TrackRef* positionTrack;
};

struct CameraObject : SceneNode {
    TargetPoint* target;
    tracks::TrackRef* positionTrack;
    tracks::TrackRef* fovTrack;
    float fov;  // radians, horizontal half-angle
    tracks::TrackRef* rollTrack;
    float roll;
    CellEventList cellEvents;
};

struct SpotLight : SceneNode {
    std::uint32_t off;  // bit 0 flipped by the toggles; the light works only while this is 0
    TargetPoint* target;
    tracks::TrackRef* positionTrack;
    tracks::TrackRef* coneTrack;
    float cone;  // radians, half-angle of the square frustum
    tracks::TrackRef* rollTrack;
    float roll;
    tracks::ToggleList toggles;
    const std::uint8_t* pattern;  // 256 x 256 light pattern
};

struct PointObject : SceneNode {
    tracks::TrackRef* positionTrack;
    tracks::DeltaTrack* positionDelta;  // with kNodeAbsolute
};

// A portal: the neighbour lies on the side the normal points away from.
struct CellPlane {
    tracks::Vec3 point;
    tracks::Vec3 normal;  // not normalised, into the cell
    Cell* neighbour;
};

struct PolygonCorner {
    std::int32_t corner;  // 0..7, a corner of the cell
    float u, v;
};

inline constexpr int kMaxCellPolygonCorners = 4;

struct CellPolygon {
    std::int32_t vertexCount;  // 3 or 4
    const Material* material;
    tracks::Vec3 point;   // its first vertex
    tracks::Vec3 normal;  // into the cell
    PolygonCorner corners[kMaxCellPolygonCorners];
};

struct Cell {
    std::int32_t planeCount;
    CellPlane* planes;
    std::int32_t polygonCount;
    CellPolygon* polygons;
    const float* corners[kCellCorners];  // x, y, z triples in the corner pool
    SceneNode* nodes;
    std::uint32_t visitStamp;
    std::uint32_t drawStamp;
    VisitEntry* drawEntry;

    tracks::Vec3 corner(int j) const { return tracks::vec3From(corners[j]); }
};

}  // namespace veldrin
