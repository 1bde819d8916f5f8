// A small world of box cells in a row, built as a "scene.bin" file, for the scene tests.
#pragma once

#include "scene_file_builder.h"

namespace veldrin::test {

// Indices of the loaded type table, by node kind.
inline constexpr int kMesh = static_cast<int>(NodeKind::kMesh), kCamera = static_cast<int>(NodeKind::kCamera),
                     kSpot = static_cast<int>(NodeKind::kSpotLight),
                     kTarget = static_cast<int>(NodeKind::kTarget),
                     kPoint = static_cast<int>(NodeKind::kPoint);

// A file with `cells` closed boxes side by side along x (10 units each, joined by portals), a
// camera in cell 0 looking along +x at target 0; further nodes are appended by each test.
struct WorldFile {
    SceneFileParts file;
    explicit WorldFile(int cells = 1) {
        for (int c = 0; c < cells; ++c) {
            CellEntry cell;
            cell.corners = boxCorners(file.cornerPool, {10.0f * c, 0, 0}, {10.0f * c + 10, 10, 10});
            for (CellFaceEntry& face : cell.faces) {
                face.flags = kFaceWall;
                face.uv = kWallUv;
            }
            if (c > 0) {
                cell.faces[1] = CellFaceEntry{kFacePortal, 0, {}, c - 1};  // face 1 is x = lo
            }
            if (c + 1 < cells) {
                cell.faces[3] = CellFaceEntry{kFacePortal, 0, {}, c + 1};  // face 3 is x = hi
            }
            file.cells.push_back(cell);
        }
        CameraEntry camera;
        camera.position = constantTrack({1, 5, 5});
        addCamera(camera, 0);
        addTarget(constantTrack({9, 5, 5}), 0);
    }
    void addCamera(const CameraEntry& camera, std::int32_t cell, std::int32_t children = 0) {
        formats::beginNode(file, NodeKind::kCamera, cell, children, true);
        formats::writeCameraRecord(file.nodes, cameraRecord(camera));
    }
    void addTarget(const std::vector<std::uint8_t>& position, std::int32_t cell, bool root = true) {
        formats::beginNode(file, NodeKind::kTarget, cell, 0, root);
        writeTargetRecord(file.nodes, position);
    }
    void addMesh(const MeshEntry& mesh, std::int32_t cell, std::int32_t children = 0, bool root = true) {
        formats::beginNode(file, NodeKind::kMesh, cell, children, root);
        formats::writeMeshRecord(file.nodes, meshRecord(mesh));
    }
    void addPoint(std::uint32_t flags, const std::vector<std::uint8_t>& position, std::int32_t cell,
                  std::int32_t children = 0, bool root = true) {
        formats::beginNode(file, NodeKind::kPoint, cell, children, root);
        formats::writePointRecord(file.nodes, {flags, position});
    }
    void addMeshRecord(const formats::MeshRecord& record, std::int32_t cell) {
        formats::beginNode(file, NodeKind::kMesh, cell, 0, true);
        formats::writeMeshRecord(file.nodes, record);
    }
    void addSpot(const SpotEntry& spot, std::int32_t cell) {
        formats::beginNode(file, NodeKind::kSpotLight, cell, 0, true);
        formats::writeSpotRecord(file.nodes, spotRecord(spot));
    }
};

}  // namespace veldrin::test
