// Writing "scene.bin": the sections, node entries and their records, and the cells.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "scene/scene_format.h"
#include "tools/formats/byte_sink.h"

namespace veldrin::formats {

using Point3 = std::array<float, 3>;

struct MeshFaceRecord {
    std::array<std::int32_t, 3> vertices;  // vertex indices (stored scaled by kVertexReferenceScale)
    std::array<float, 6> uv;               // u, v per corner, 1/256 texel
};

struct MeshFaceGroup {
    std::int32_t material;
    std::vector<MeshFaceRecord> faces;
};

struct MeshRecord {
    std::uint32_t flags = 0;
    std::vector<MeshFaceGroup> groups;
    std::vector<Point3> positions;
    std::vector<Point3> normals;         // one per position; not written with kMeshVertexAnimation
    std::vector<std::uint8_t> position;  // smooth track, or a delta block with kNodeAbsolute
    std::vector<std::uint8_t> rotation;  // rotation track, without kNodeAbsolute
    std::vector<std::uint8_t> vertexPositions, vertexNormals;  // delta blocks, with kMeshVertexAnimation
    std::vector<std::uint32_t> togglesFirstRun, togglesSecondRun;
};

struct CameraRecord {
    std::int32_t target = 0;
    std::vector<std::uint8_t> position, fov, roll;                   // smooth tracks of 3, 1 and 1 components
    std::vector<std::pair<std::uint32_t, std::int32_t>> cellEvents;  // time, cell
};

struct SpotRecord {
    std::int32_t target = 0;
    std::vector<std::uint8_t> position, cone, roll;  // smooth tracks of 3, 1 and 1 components
    std::vector<std::uint32_t> togglesFirstRun, togglesSecondRun;
    std::uint32_t flags = 0;
    std::int32_t patternKind = 0;
};

struct PointRecord {
    std::uint32_t flags = 0;
    std::vector<std::uint8_t> position;  // delta block with kNodeAbsolute, else a smooth track
};

// Node entry header: kind, cell, child count; the kind's record and the children follow.
void nodeHeader(ByteSink& sink, NodeKind kind, std::int32_t cell, std::int32_t children);

void writeMeshRecord(ByteSink& sink, const MeshRecord& mesh);
void writeCameraRecord(ByteSink& sink, const CameraRecord& camera);
void writeSpotRecord(ByteSink& sink, const SpotRecord& spot);
void writeTargetRecord(ByteSink& sink, const std::vector<std::uint8_t>& position);
void writePointRecord(ByteSink& sink, const PointRecord& point);

struct CellFaceRecord {
    std::int32_t flags = 0;
    std::int32_t material = 0;
    std::array<float, 2 * kFaceCornerCount> uv{};  // u, v of the face's corners, 1/256 texel
    std::int32_t neighbour = 0;
};

struct CellRecord {
    std::array<CellFaceRecord, kCellFaces> faces;
    std::array<std::int32_t, kCellCorners> corners;  // references into the corner pool
};

void writeCell(ByteSink& sink, const CellRecord& cell);

struct MaterialRecord {
    std::int32_t texelOffset;
    std::uint32_t mask;
};

// The whole file. Node entries are written into `nodes` as they are made (beginNode and the
// record writers), which also keeps the record counts and the root count.
struct SceneFile {
    std::array<std::int32_t, kNodeKindCount> counts{};
    std::vector<std::uint8_t> palette;  // kScenePaletteBytes
    std::vector<std::uint8_t> texels;
    std::vector<MaterialRecord> materials;
    std::vector<std::uint8_t> light, alternateLight;  // smooth tracks of 2 components
    std::int32_t rootCount = 0;
    ByteSink nodes;
    std::vector<float> cornerPool;
    std::vector<CellRecord> cells;
    // The cell count stated again before the cells; only a corrupt file has another than cells.size().
    std::optional<std::int32_t> restatedCellCount;
};

// Writes a node's header and counts it; its record and then `children` entries must follow.
void beginNode(SceneFile& file, NodeKind kind, std::int32_t cell, std::int32_t children, bool root);

std::vector<std::uint8_t> writeSceneFile(const SceneFile& file);

}  // namespace veldrin::formats
