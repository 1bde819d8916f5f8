// The five record loaders: each reads exactly its type's data from "scene.bin" after the node header.
#include "scene/scene_reader.h"
#include "shell/arena.h"

namespace veldrin {
namespace {

// ORed into every mesh's stored flags, so these two bits are set whatever the file says.
constexpr std::uint32_t kMeshForcedFlags = kMeshInheritsRotation | kMeshDrawable;
// Three corners of vertex reference, u and v.
constexpr std::uint32_t kStoredMeshFaceBytes = 3 * 12;
// Time and cell index.
constexpr std::uint32_t kStoredCellEventBytes = 8;

// The index is read against the count of target records already in the world, and the matching
// record is returned. Targets therefore need their records in place before cameras and spotlights
// are read.
TargetPoint* readTarget(SceneReader& reader) {
    const NodeType& targets = reader.world().types[static_cast<int>(NodeKind::kTarget)];
    const std::int32_t index = reader.readIndex(targets.count, "target");
    return static_cast<TargetPoint*>(targets.record(index));
}

}  // namespace

void loadMeshRecord(SceneReader& reader, SceneNode& node) {
    auto& mesh = static_cast<MeshObject&>(node);
    SceneWorld& world = reader.world();
    mesh.flags = static_cast<std::uint32_t>(reader.readI32()) | kMeshForcedFlags;
    // Animated vertex tracks are read only in the absolute branch below, and the vertex buffer is
    // not filled for animated meshes. Without kNodeAbsolute such a mesh would get neither, so it
    // is rejected.
    if ((mesh.flags & kMeshVertexAnimation) != 0 && (mesh.flags & kNodeAbsolute) == 0) {
        SceneReader::corrupt("mesh flags 0x%x: vertex animation without a delta-coded position", mesh.flags);
    }
    // The face count is read with both the in-memory size of MeshFace and the 36 stored bytes per
    // face.
    mesh.faceCount = reader.readCount(sizeof(MeshFace), "mesh face", kStoredMeshFaceBytes);
    mesh.faces = arenaArray<MeshFace>(reader.arena(), static_cast<std::uint32_t>(mesh.faceCount));
    std::int32_t facesRead = 0;
    // Faces arrive in groups that each share one material, ended by kFaceGroupEnd. Every other
    // negative size is rejected below.
    for (;;) {
        const std::int32_t groupSize = reader.readI32();
        if (groupSize == kFaceGroupEnd) {
            break;
        }
        // A group may not run past the faces allocated. For example, with faceCount 10 and 7 faces
        // read, a group of 4 is rejected.
        if (groupSize < 0 || groupSize > mesh.faceCount - facesRead) {
            SceneReader::corrupt("mesh face group of %d faces after %d of %d", groupSize, facesRead,
                                 mesh.faceCount);
        }
        const Material* material = &world.materials[reader.readIndex(world.materialCount, "mesh material")];
        for (std::int32_t i = 0; i < groupSize; ++i) {
            MeshFace& face = mesh.faces[facesRead++];
            for (FaceCorner& corner : face.corners) {
                const std::int32_t reference = reader.readI32();
                if (reference < 0) {
                    SceneReader::corrupt("mesh vertex reference %d", reference);
                }
                // The stored reference is a vertex index times kVertexReferenceScale. It is
                // range-checked only after the vertex count is known.
                corner.vertex = reference / static_cast<std::int32_t>(kVertexReferenceScale);
                corner.u = reader.readF32();
                corner.v = reader.readF32();
            }
            face.material = material;
        }
    }
    // The groups must fill every allocated face; fewer would leave faces without corners or a
    // material.
    if (facesRead != mesh.faceCount) {
        SceneReader::corrupt("mesh face groups hold %d of its %d faces", facesRead, mesh.faceCount);
    }
    mesh.vertexCount = reader.readCount(kFloatsPerVertex * 4, "mesh vertex", kFloatsPerVertex * 4);
    // This check waits until here because the vertex count follows the faces in the stream.
    for (std::int32_t f = 0; f < mesh.faceCount; ++f) {
        for (const FaceCorner& corner : mesh.faces[f].corners) {
            if (corner.vertex >= mesh.vertexCount) {
                SceneReader::corrupt("mesh vertex %d of %d", corner.vertex, mesh.vertexCount);
            }
        }
    }
    const auto vertexFloats = static_cast<std::uint32_t>(mesh.vertexCount) * kFloatsPerVertex;
    mesh.vertices = arenaArray<float>(reader.arena(), vertexFloats);
    // Animated meshes get a buffer of the same size, but no base vertices are read into it.
    if ((mesh.flags & kMeshVertexAnimation) == 0) {
        reader.readBytes(mesh.vertices, vertexFloats * 4);
    }
    // Relative meshes read smooth position and rotation tracks. Absolute meshes read a delta-coded
    // position instead, plus per-vertex position and normal blocks when vertex animation is on.
    if ((mesh.flags & kNodeAbsolute) == 0) {
        mesh.positionTrack = reader.readSmoothTrack(3, "mesh position");
        mesh.rotationTrack = reader.readRotationTrack("mesh");
    } else {
        mesh.positionDelta = reader.readDeltaBlock(3, "mesh position");
        if ((mesh.flags & kMeshVertexAnimation) != 0) {
            const auto components = static_cast<std::uint32_t>(mesh.vertexCount) * 3;
            mesh.vertexPositionTrack = reader.readDeltaBlock(components, "mesh vertex position");
            mesh.vertexNormalTrack = reader.readDeltaBlock(components, "mesh vertex normal");
        }
    }
    mesh.toggles = reader.readToggles();
}

void loadCameraRecord(SceneReader& reader, SceneNode& node) {
    auto& camera = static_cast<CameraObject&>(node);
    SceneWorld& world = reader.world();
    camera.target = readTarget(reader);
    camera.positionTrack = reader.readSmoothTrack(3, "camera position");
    camera.fovTrack = reader.readSmoothTrack(1, "camera field-of-view");
    camera.rollTrack = reader.readSmoothTrack(1, "camera roll");
    // Each stored event is a time and a cell index (8 bytes). The index is checked against
    // cellCount and kept as a pointer into world.cells, so the cells must be loaded first.
    const std::int32_t count =
        reader.readCount(sizeof(CellEvent), "camera cell event", kStoredCellEventBytes);
    auto* events = arenaArray<CellEvent>(reader.arena(), static_cast<std::uint32_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        events[i].time = reader.readU32();
        events[i].target = &world.cells[reader.readIndex(world.cellCount, "camera cell event")];
    }
    // The list's third field starts at 0.
    camera.cellEvents = CellEventList{static_cast<std::uint32_t>(count), events, 0};
}

void loadSpotLightRecord(SceneReader& reader, SceneNode& node) {
    auto& spot = static_cast<SpotLight&>(node);
    SceneWorld& world = reader.world();
    spot.target = readTarget(reader);
    spot.positionTrack = reader.readSmoothTrack(3, "spotlight position");
    spot.coneTrack = reader.readSmoothTrack(1, "spotlight cone");
    spot.rollTrack = reader.readSmoothTrack(1, "spotlight roll");
    spot.toggles = reader.readToggles();
    // The stored flags are ORed into the node's flags rather than replacing them.
    spot.flags |= static_cast<std::uint32_t>(reader.readI32());
    const std::int32_t patternKind = reader.readI32();
    // Any pattern kind other than kSpotPatternKindB selects pattern A. The animated flag then
    // overrides either choice.
    spot.pattern = patternKind == kSpotPatternKindB ? world.spotPatternB : world.spotPatternA;
    if ((spot.flags & kSpotAnimatedPattern) != 0) {
        spot.pattern = world.animatedPattern;
    }
}

void loadTargetRecord(SceneReader& reader, SceneNode& node) {
    static_cast<TargetPoint&>(node).positionTrack = reader.readSmoothTrack(3, "target position");
}

void loadPointRecord(SceneReader& reader, SceneNode& node) {
    auto& point = static_cast<PointObject&>(node);
    point.flags = static_cast<std::uint32_t>(reader.readI32());
    // Same split as meshes: absolute points get a delta-coded position, the others a smooth track.
    if ((point.flags & kNodeAbsolute) != 0) {
        point.positionDelta = reader.readDeltaBlock(3, "point position");
    } else {
        point.positionTrack = reader.readSmoothTrack(3, "point position");
    }
}

}  // namespace veldrin
