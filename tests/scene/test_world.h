// A small world of box cells in a row, built as a "scene.bin" file, for the scene tests.
#pragma once

#include "scene_file_builder.h"

namespace veldrin::test {

inline constexpr int kMesh = 0, kCamera = 1, kSpot = 2, kTarget = 3, kPoint = 4;

// A file with `cells` closed boxes side by side along x (10 units each, joined by portals), a
// camera in cell 0 looking along +x at target 0; further nodes are appended by each test.
struct WorldFile {
    SceneFileSpec spec;
    explicit WorldFile(int cells = 1) {
        for (int c = 0; c < cells; ++c) {
            CellSpec cell;
            cell.corners = boxCorners(spec.pool, {10.0f * c, 0, 0}, {10.0f * c + 10, 10, 10});
            for (CellFaceSpec& face : cell.faces) {
                face.flags = 0x8;
            }
            if (c > 0) {
                cell.faces[1] = CellFaceSpec{0x10, 0, {}, c - 1};  // face 1 is x = lo
            }
            if (c + 1 < cells) {
                cell.faces[3] = CellFaceSpec{0x10, 0, {}, c + 1};  // face 3 is x = hi
            }
            spec.cells.push_back(cell);
        }
        CameraSpec camera;
        camera.position = constantTrack({1, 5, 5});
        addCamera(camera, 0);
        addTarget(constantTrack({9, 5, 5}), 0);
    }
    void addCamera(const CameraSpec& camera, std::int32_t cell, std::int32_t children = 0) {
        nodeHeader(spec.nodes, kCamera, cell, children);
        cameraData(spec.nodes, camera);
        spec.counts[kCamera] += 1;
        spec.rootCount += 1;
    }
    void addTarget(const std::vector<std::uint8_t>& position, std::int32_t cell, bool root = true) {
        nodeHeader(spec.nodes, kTarget, cell, 0);
        targetData(spec.nodes, position);
        spec.counts[kTarget] += 1;
        spec.rootCount += root ? 1 : 0;
    }
    void addMesh(const MeshSpec& mesh, std::int32_t cell, std::int32_t children = 0, bool root = true) {
        nodeHeader(spec.nodes, kMesh, cell, children);
        meshData(spec.nodes, mesh);
        spec.counts[kMesh] += 1;
        spec.rootCount += root ? 1 : 0;
    }
    void addPoint(std::int32_t flags, const std::vector<std::uint8_t>& position, std::int32_t cell,
                  std::int32_t children = 0, bool root = true) {
        nodeHeader(spec.nodes, kPoint, cell, children);
        spec.nodes.i32(flags);
        if ((flags & 0x4) != 0) {
            spec.nodes.raw(position);
        } else {
            spec.nodes.block(position);
        }
        spec.counts[kPoint] += 1;
        spec.rootCount += root ? 1 : 0;
    }
    void addSpot(const SpotSpec& spot, std::int32_t cell) {
        nodeHeader(spec.nodes, kSpot, cell, 0);
        spotData(spec.nodes, spot);
        spec.counts[kSpot] += 1;
        spec.rootCount += 1;
    }
};

}  // namespace veldrin::test
