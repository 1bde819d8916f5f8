// Writing the records and sections of "scene.bin" in the order the loader reads them.
#include "tools/formats/scene_writer.h"

#include "tools/formats/track_writers.h"

namespace veldrin::formats {
namespace {

// Writes each point as three f32 with no count before them; the caller writes the count where the
// reader expects it.
void writePoints(ByteSink& sink, const std::vector<Point3>& points) {
    for (const Point3& p : points) {
        sink.f32(p[0]).f32(p[1]).f32(p[2]);
    }
}

}  // namespace

// The kind goes out as a u32, then the cell and the child count as i32; no record bytes are
// written here.
void nodeHeader(ByteSink& sink, NodeKind kind, std::int32_t cell, std::int32_t children) {
    sink.u32(static_cast<std::uint32_t>(kind)).i32(cell).i32(children);
}

// The total face count is summed over all groups and written before any group, so groups of 3 and
// 5 faces give 8; each group then writes its own count and material, and each corner its scaled
// vertex index followed by u and v.
void writeMeshRecord(ByteSink& sink, const MeshRecord& mesh) {
    std::int32_t faceCount = 0;
    for (const MeshFaceGroup& group : mesh.groups) {
        faceCount += static_cast<std::int32_t>(group.faces.size());
    }
    sink.u32(mesh.flags).i32(faceCount);
    for (const MeshFaceGroup& group : mesh.groups) {
        sink.i32(static_cast<std::int32_t>(group.faces.size())).i32(group.material);
        for (const MeshFaceRecord& face : group.faces) {
            for (int k = 0; k < 3; ++k) {
                sink.i32(face.vertices[k] * static_cast<std::int32_t>(kVertexReferenceScale));
                sink.f32(face.uv[k * 2]).f32(face.uv[k * 2 + 1]);
            }
        }
    }
    // The end marker after the last group is what stops the reader's group loop, since no group
    // count is written.
    sink.i32(kFaceGroupEnd);
    // The position count is written even when vertex animation leaves out the positions and
    // normals that follow.
    sink.i32(static_cast<std::int32_t>(mesh.positions.size()));
    // Normals are written as many as the vector holds; nothing here checks that there is one per
    // position.
    if ((mesh.flags & kMeshVertexAnimation) == 0) {
        writePoints(sink, mesh.positions);
        writePoints(sink, mesh.normals);
    }
    // Without kNodeAbsolute both tracks are length-prefixed blocks; with it the position delta
    // block goes raw, with no rotation, and the vertex delta blocks follow only when vertex
    // animation is also set.
    if ((mesh.flags & kNodeAbsolute) == 0) {
        sink.block(mesh.position).block(mesh.rotation);
    } else {
        sink.raw(mesh.position);
        if ((mesh.flags & kMeshVertexAnimation) != 0) {
            sink.raw(mesh.vertexPositions).raw(mesh.vertexNormals);
        }
    }
    toggleBlock(sink, mesh.togglesFirstRun);
    toggleBlock(sink, mesh.togglesSecondRun);
}

// Camera layout: target, three length-prefixed tracks, then the event count and each event as a
// u32 time and an i32 cell.
void writeCameraRecord(ByteSink& sink, const CameraRecord& camera) {
    sink.i32(camera.target).block(camera.position).block(camera.fov).block(camera.roll);
    sink.i32(static_cast<std::int32_t>(camera.cellEvents.size()));
    for (const auto& [time, cell] : camera.cellEvents) {
        sink.u32(time).i32(cell);
    }
}

void writeSpotRecord(ByteSink& sink, const SpotRecord& spot) {
    sink.i32(spot.target).block(spot.position).block(spot.cone).block(spot.roll);
    toggleBlock(sink, spot.togglesFirstRun);
    toggleBlock(sink, spot.togglesSecondRun);
    // Unlike the point record, a spot's flags and pattern kind come last, after both toggle
    // blocks.
    sink.u32(spot.flags).i32(spot.patternKind);
}

void writeTargetRecord(ByteSink& sink, const std::vector<std::uint8_t>& position) {
    sink.block(position);
}

void writePointRecord(ByteSink& sink, const PointRecord& point) {
    // Flags come first because they decide whether the position that follows is raw or
    // length-prefixed.
    sink.u32(point.flags);
    if ((point.flags & kNodeAbsolute) != 0) {
        sink.raw(point.position);
    } else {
        sink.block(point.position);
    }
}

// No face or corner count is written: the reader takes exactly kCellFaces faces and kCellCorners
// corners. A face with both bits writes material, uv and neighbour; with neither it writes only
// its flags.
void writeCell(ByteSink& sink, const CellRecord& cell) {
    for (const CellFaceRecord& face : cell.faces) {
        sink.i32(face.flags);
        if ((face.flags & kFaceWall) != 0) {
            sink.i32(face.material);
            for (float f : face.uv) {
                sink.f32(f);
            }
        }
        if ((face.flags & kFacePortal) != 0) {
            sink.i32(face.neighbour);
        }
    }
    for (std::int32_t corner : cell.corners) {
        sink.i32(corner);
    }
}

void beginNode(SceneFile& file, NodeKind kind, std::int32_t cell, std::int32_t children, bool root) {
    nodeHeader(file.nodes, kind, cell, children);
    // Counts are kept per kind as nodes are begun; the child count is written but not checked
    // against the entries that follow.
    file.counts[static_cast<std::size_t>(kind)] += 1;
    file.rootCount += root ? 1 : 0;
}

// Section order: per-kind counts, cell count, raw palette, texels, materials, two lights, node
// entries, corner pool, then the cells.
std::vector<std::uint8_t> writeSceneFile(const SceneFile& file) {
    ByteSink sink;
    for (std::int32_t count : file.counts) {
        sink.i32(count);
    }
    sink.i32(static_cast<std::int32_t>(file.cells.size()));
    sink.raw(file.palette);
    sink.i32(static_cast<std::int32_t>(file.texels.size())).raw(file.texels);
    sink.i32(static_cast<std::int32_t>(file.materials.size()));
    for (const MaterialRecord& material : file.materials) {
        sink.i32(material.texelOffset).u32(material.mask);
    }
    sink.block(file.light).block(file.alternateLight);
    // Node entries go raw with no byte length, only the root count before them.
    sink.i32(file.rootCount).raw(file.nodes.bytes());
    sink.i32(static_cast<std::int32_t>(file.cornerPool.size()));
    for (float f : file.cornerPool) {
        sink.f32(f);
    }
    // Unless set, the restated count equals cells.size(); any other value disagrees with the
    // number of cells written after it.
    sink.i32(file.restatedCellCount.value_or(static_cast<std::int32_t>(file.cells.size())));
    for (const CellRecord& cell : file.cells) {
        writeCell(sink, cell);
    }
    return sink.take();
}

}  // namespace veldrin::formats
