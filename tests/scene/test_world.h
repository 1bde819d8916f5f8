// A small world of box cells in a row, built as a "scene.bin" file, for the scene tests.
#pragma once

#include "scene_file_builder.h"

namespace veldrin::test {

inline constexpr int kMesh = 0, kCamera = 1, kSpot = 2, kTarget = 3, kPoint = 4;

// A file with `cells` closed boxes side by side along x (10 units each, joined by portals), a
// camera in cell 0 looking along +x at target 0; further nodes are appended by each test.
struct WorldFile {
    SceneFileParts file;
    explicit WorldFile(int cells = 1) {
        for (int c = 0; c < cells; ++c) {
            CellEntry cell;
            cell.corners = boxCorners(file.pool, {10.0f * c, 0, 0}, {10.0f * c + 10, 10, 10});
            for (CellFaceEntry& face : cell.faces) {
                face.flags = 0x8;
            }
            if (c > 0) {
                cell.faces[1] = CellFaceEntry{0x10, 0, {}, c - 1};  // face 1 is x = lo
            }
            if (c + 1 < cells) {
                cell.faces[3] = CellFaceEntry{0x10, 0, {}, c + 1};  // face 3 is x = hi
            }
            file.cells.push_back(cell);
        }
        CameraEntry camera;
        camera.position = constantTrack({1, 5, 5});
        addCamera(camera, 0);
        addTarget(constantTrack({9, 5, 5}), 0);
    }
    void addCamera(const CameraEntry& camera, std::int32_t cell, std::int32_t children = 0) {
        nodeHeader(file.nodes, kCamera, cell, children);
        cameraData(file.nodes, camera);
        file.counts[kCamera] += 1;
        file.rootCount += 1;
    }
    void addTarget(const std::vector<std::uint8_t>& position, std::int32_t cell, bool root = true) {
        nodeHeader(file.nodes, kTarget, cell, 0);
        targetData(file.nodes, position);
        file.counts[kTarget] += 1;
        file.rootCount += root ? 1 : 0;
    }
    void addMesh(const MeshEntry& mesh, std::int32_t cell, std::int32_t children = 0, bool root = true) {
        nodeHeader(file.nodes, kMesh, cell, children);
        meshData(file.nodes, mesh);
        file.counts[kMesh] += 1;
        file.rootCount += root ? 1 : 0;
    }
    void addPoint(std::int32_t flags, const std::vector<std::uint8_t>& position, std::int32_t cell,
                  std::int32_t children = 0, bool root = true) {
        nodeHeader(file.nodes, kPoint, cell, children);
        file.nodes.i32(flags);
        if ((flags & 0x4) != 0) {
            file.nodes.raw(position);
        } else {
            file.nodes.block(position);
        }
        file.counts[kPoint] += 1;
        file.rootCount += root ? 1 : 0;
    }
    void addSpot(const SpotEntry& spot, std::int32_t cell) {
        nodeHeader(file.nodes, kSpot, cell, 0);
        spotData(file.nodes, spot);
        file.counts[kSpot] += 1;
        file.rootCount += 1;
    }
};

}  // namespace veldrin::test
