// Hand-made "scene.bin" files for the loader and renderer tests: sections, node entries and box cells.
#pragma once

#include <array>
#include <vector>

#include "byte_writer.h"

namespace veldrin::test {

// A track of n components that holds the given values at every time (one key, not looping).
inline std::vector<std::uint8_t> constantTrack(const std::vector<float>& values) {
    ByteWriter w;
    w.i32(0).u32(0).u32(0);
    for (float v : values) {
        w.f32(v);
    }
    for (std::size_t i = 0; i < 2 * values.size(); ++i) {
        w.f32(0.0f);
    }
    return w.bytes();
}

// A two-key track moving linearly from a (at time t0) to b (at time t1).
inline std::vector<std::uint8_t> linearTrack(const std::vector<float>& a, const std::vector<float>& b,
                                             std::uint32_t t0, std::uint32_t t1) {
    ByteWriter w;
    w.i32(0).u32(1).u32(t0).u32(t1);
    for (const auto* key : {&a, &b}) {
        for (float v : *key) {
            w.f32(v);
        }
        // Hermite tangents of a straight line: the whole change, at both ends.
        for (int repeat = 0; repeat < 2; ++repeat) {
            for (std::size_t c = 0; c < a.size(); ++c) {
                w.f32(b[c] - a[c]);
            }
        }
    }
    return w.bytes();
}

inline std::vector<std::uint8_t> identityRotationTrack() {
    ByteWriter w;
    w.i32(0).u32(0).u32(0);
    for (int q = 0; q < 3; ++q) {
        w.floats({1, 0, 0, 0});
    }
    return w.bytes();
}

// A delta block of n components holding constant values.
inline std::vector<std::uint8_t> constantDelta(const std::vector<float>& values) {
    ByteWriter w;
    for (float v : values) {
        w.f32(v);
    }
    w.u32(0).u32(0).u32(0);
    return w.bytes();
}

inline void toggleBlock(ByteWriter& w, const std::vector<std::uint32_t>& times) {
    w.i32(static_cast<std::int32_t>(times.size()));
    for (std::uint32_t t : times) {
        w.u32(t);
    }
}

struct MeshFaceEntry {
    std::array<int, 3> vertices;
    std::array<float, 6> uv;  // u, v per corner
};

struct MeshEntry {
    std::int32_t flags = 0;
    std::int32_t material = 0;
    std::vector<MeshFaceEntry> faces;
    std::vector<std::array<float, 3>> positions;
    std::vector<std::array<float, 3>> normals;  // defaults to +z
    std::vector<float> position = {0, 0, 0};
    std::vector<std::uint32_t> togglesA, togglesB;
};

// Type data of a mesh with one face group.
inline void meshData(ByteWriter& w, const MeshEntry& mesh) {
    w.i32(mesh.flags).i32(static_cast<std::int32_t>(mesh.faces.size()));
    if (!mesh.faces.empty()) {
        w.i32(static_cast<std::int32_t>(mesh.faces.size())).i32(mesh.material);
        for (const MeshFaceEntry& face : mesh.faces) {
            for (int k = 0; k < 3; ++k) {
                w.i32(face.vertices[k] * 3).f32(face.uv[k * 2]).f32(face.uv[k * 2 + 1]);
            }
        }
    }
    w.i32(0);
    w.i32(static_cast<std::int32_t>(mesh.positions.size()));
    if ((mesh.flags & 0x8) == 0) {
        for (const auto& p : mesh.positions) {
            w.floats({p[0], p[1], p[2]});
        }
        for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
            if (i < mesh.normals.size()) {
                w.floats({mesh.normals[i][0], mesh.normals[i][1], mesh.normals[i][2]});
            } else {
                w.floats({0, 0, 1});
            }
        }
    }
    if ((mesh.flags & 0x4) == 0) {
        w.block(constantTrack(mesh.position)).block(identityRotationTrack());
    } else {
        w.raw(constantDelta(mesh.position));
        if ((mesh.flags & 0x8) != 0) {
            std::vector<float> zeros(mesh.positions.size() * 3, 0.0f);
            w.raw(constantDelta(zeros)).raw(constantDelta(zeros));
        }
    }
    toggleBlock(w, mesh.togglesA);
    toggleBlock(w, mesh.togglesB);
}

struct CameraEntry {
    std::int32_t target = 0;
    std::vector<std::uint8_t> position = constantTrack({0, 0, 0});
    float fov = 0.785398f;
    float roll = 0.0f;
    std::vector<std::pair<std::uint32_t, std::int32_t>> cellEvents;
};

inline void cameraData(ByteWriter& w, const CameraEntry& camera) {
    w.i32(camera.target)
        .block(camera.position)
        .block(constantTrack({camera.fov}))
        .block(constantTrack({camera.roll}));
    w.i32(static_cast<std::int32_t>(camera.cellEvents.size()));
    for (const auto& [time, cell] : camera.cellEvents) {
        w.u32(time).i32(cell);
    }
}

struct SpotEntry {
    std::int32_t target = 0;
    std::int32_t flags = 0;
    std::int32_t patternKind = 0;
    std::vector<std::uint32_t> togglesA, togglesB;
};

inline void spotData(ByteWriter& w, const SpotEntry& spot) {
    w.i32(spot.target)
        .block(constantTrack({0, 0, 0}))
        .block(constantTrack({0.5f}))
        .block(constantTrack({0.0f}));
    toggleBlock(w, spot.togglesA);
    toggleBlock(w, spot.togglesB);
    w.i32(spot.flags).i32(spot.patternKind);
}

inline void targetData(ByteWriter& w, const std::vector<std::uint8_t>& position) {
    w.block(position);
}

// Node entry header: type, cell, child count; the type's data and the children follow.
inline void nodeHeader(ByteWriter& w, std::int32_t type, std::int32_t cell, std::int32_t children) {
    w.i32(type).i32(cell).i32(children);
}

struct CellFaceEntry {
    std::int32_t flags = 0;
    std::int32_t material = 0;
    std::array<float, 8> uv = {0, 0, 256 * 16, 0, 256 * 16, 256 * 16, 0, 256 * 16};
    std::int32_t neighbour = 0;
};

// One cell entry: six faces, then the eight corner references.
struct CellEntry {
    std::array<CellFaceEntry, 6> faces;
    std::array<std::int32_t, 8> corners;
};

inline void cellEntry(ByteWriter& w, const CellEntry& cell) {
    for (const CellFaceEntry& face : cell.faces) {
        w.i32(face.flags);
        if ((face.flags & 0x8) != 0) {
            w.i32(face.material);
            for (float f : face.uv) {
                w.f32(f);
            }
        }
        if ((face.flags & 0x10) != 0) {
            w.i32(face.neighbour);
        }
    }
    for (std::int32_t c : cell.corners) {
        w.i32(c);
    }
}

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

struct SceneFileParts {
    std::array<std::int32_t, 5> counts = {0, 0, 0, 0, 0};
    std::vector<std::uint8_t> palette = std::vector<std::uint8_t>(768, 0);
    std::vector<std::uint8_t> texels = std::vector<std::uint8_t>(65536, 0);
    std::vector<std::pair<std::int32_t, std::uint32_t>> materials = {{0, 0xFFFF}};
    std::vector<std::uint8_t> lightA = constantTrack({64, 0});
    std::vector<std::uint8_t> lightB = constantTrack({32, 16});
    std::int32_t rootCount = 0;
    ByteWriter nodes;
    std::vector<float> pool;
    std::vector<CellEntry> cells;
    std::int32_t repeatedCellCount = -1;  // -1: the same as cells.size()

    std::vector<std::uint8_t> bytes() const {
        ByteWriter w;
        for (std::int32_t count : counts) {
            w.i32(count);
        }
        w.i32(static_cast<std::int32_t>(cells.size()));
        w.raw(palette);
        w.i32(static_cast<std::int32_t>(texels.size())).raw(texels);
        w.i32(static_cast<std::int32_t>(materials.size()));
        for (const auto& [offset, mask] : materials) {
            w.i32(offset).u32(mask);
        }
        w.block(lightA).block(lightB);
        w.i32(rootCount).raw(nodes.bytes());
        w.i32(static_cast<std::int32_t>(pool.size()));
        for (float f : pool) {
            w.f32(f);
        }
        w.i32(repeatedCellCount >= 0 ? repeatedCellCount : static_cast<std::int32_t>(cells.size()));
        for (const CellEntry& cell : cells) {
            cellEntry(w, cell);
        }
        return w.bytes();
    }
};

}  // namespace veldrin::test
