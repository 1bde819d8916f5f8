// Hand-made "scene.bin" files for the loader and renderer tests: short forms of nodes and box cells.
#pragma once

#include <array>
#include <vector>

#include "tools/formats/scene_writer.h"
#include "tools/formats/track_writers.h"

namespace veldrin::test {

using formats::ByteSink;
using formats::constantTrack;
using formats::nodeHeader;
using formats::toggleBlock;
using formats::writeTargetRecord;

// A two-key track moving linearly from a (at time t0) to b (at time t1).
inline std::vector<std::uint8_t> linearTrack(const std::vector<float>& a, const std::vector<float>& b,
                                             std::uint32_t t0, std::uint32_t t1) {
    // Hermite tangents of a straight line: the whole change, at both ends.
    std::vector<float> change(a.size());
    for (std::size_t c = 0; c < a.size(); ++c) {
        change[c] = b[c] - a[c];
    }
    return formats::hermiteTrack({{t0, a, change, change}, {t1, b, change, change}});
}

inline std::vector<std::uint8_t> identityRotationTrack() {
    return formats::constantRotationTrack(formats::kStoredIdentity);
}

struct MeshFaceEntry {
    std::array<int, 3> vertices;
    std::array<float, 6> uv;  // u, v per corner
};

// A mesh with one face group, placed at a constant position.
struct MeshEntry {
    std::uint32_t flags = 0;
    std::int32_t material = 0;
    std::vector<MeshFaceEntry> faces;
    std::vector<std::array<float, 3>> positions;
    std::vector<std::array<float, 3>> normals;  // defaults to +z
    std::vector<float> position = {0, 0, 0};
    std::vector<std::uint32_t> togglesA, togglesB;
};

inline formats::MeshRecord meshRecord(const MeshEntry& mesh) {
    formats::MeshRecord record;
    record.flags = mesh.flags;
    if (!mesh.faces.empty()) {
        formats::MeshFaceGroup group{mesh.material, {}};
        for (const MeshFaceEntry& face : mesh.faces) {
            group.faces.push_back({{face.vertices[0], face.vertices[1], face.vertices[2]}, face.uv});
        }
        record.groups.push_back(group);
    }
    record.positions = mesh.positions;
    for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
        record.normals.push_back(i < mesh.normals.size() ? mesh.normals[i] : formats::Point3{0, 0, 1});
    }
    if ((mesh.flags & kNodeAbsolute) == 0) {
        record.position = constantTrack(mesh.position);
        record.rotation = identityRotationTrack();
    } else {
        record.position = formats::constantDeltaTrack(mesh.position);
        const std::vector<float> zeros(mesh.positions.size() * 3, 0.0f);
        record.vertexPositions = formats::constantDeltaTrack(zeros);
        record.vertexNormals = formats::constantDeltaTrack(zeros);
    }
    record.togglesFirstRun = mesh.togglesA;
    record.togglesSecondRun = mesh.togglesB;
    return record;
}

struct CameraEntry {
    std::int32_t target = 0;
    std::vector<std::uint8_t> position = constantTrack({0, 0, 0});
    float fov = 0.785398f;
    float roll = 0.0f;
    std::vector<std::pair<std::uint32_t, std::int32_t>> cellEvents;
};

inline formats::CameraRecord cameraRecord(const CameraEntry& camera) {
    return {camera.target, camera.position, constantTrack({camera.fov}), constantTrack({camera.roll}),
            camera.cellEvents};
}

struct SpotEntry {
    std::int32_t target = 0;
    std::uint32_t flags = 0;
    std::int32_t patternKind = 0;
    std::vector<std::uint32_t> togglesA, togglesB;
    std::vector<float> position = {0, 0, 0};
    float cone = 0.5f;
};

inline formats::SpotRecord spotRecord(const SpotEntry& spot) {
    return {spot.target,
            constantTrack(spot.position),
            constantTrack({spot.cone}),
            constantTrack({0.0f}),
            spot.togglesA,
            spot.togglesB,
            spot.flags,
            spot.patternKind};
}

using CellFaceEntry = formats::CellFaceRecord;
using CellEntry = formats::CellRecord;

// A wall face showing material 0 from texel (0, 0) to (16, 16).
inline constexpr std::array<float, 8> kWallUv = {0, 0, 256 * 16, 0, 256 * 16, 256 * 16, 0, 256 * 16};

// Pushes the eight corners of an axis-aligned box into a pool: 0..3 the bottom (z = lo)
// counter-clockwise from (lo, lo), 4..7 the same at z = hi. Returns the references.
inline std::array<std::int32_t, 8> boxCorners(std::vector<float>& pool, std::array<float, 3> lo,
                                              std::array<float, 3> hi) {
    const float xs[4] = {lo[0], hi[0], hi[0], lo[0]};
    const float ys[4] = {lo[1], lo[1], hi[1], hi[1]};
    std::array<std::int32_t, 8> refs{};
    for (int level = 0; level < 2; ++level) {
        for (int k = 0; k < 4; ++k) {
            refs[level * 4 + k] = static_cast<std::int32_t>(pool.size());
            pool.push_back(xs[k]);
            pool.push_back(ys[k]);
            pool.push_back(level == 0 ? lo[2] : hi[2]);
        }
    }
    return refs;
}

// A file with a black palette, one blank texture page as material 0, and steady light.
struct SceneFileParts : formats::SceneFile {
    SceneFileParts() {
        palette.assign(kScenePaletteBytes, 0);
        texels.assign(65536, 0);
        materials = {{0, 0xFFFF}};
        light = constantTrack({64, 0});
        alternateLight = constantTrack({32, 16});
    }
    std::vector<std::uint8_t> bytes() const { return formats::writeSceneFile(*this); }
};

}  // namespace veldrin::test
