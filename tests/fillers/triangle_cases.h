// Test helper: triangles built from screen positions, with the vertex fields a projection would give them.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "fillers/fill_records.h"

namespace veldrin::testing {

// What a test chooses for one corner; the rest of the vertex follows from it.
struct CornerSpec {
    float x;  // pixels
    float y;
    float invDepth;
    float u;  // texels x 65536
    float v;
    float shade0 = 0.0f;
    float shade1 = 0.0f;
    float shade2 = 0.0f;
};

// A self-contained triangle: its vertices, corners and record.
struct TriangleCase {
    std::array<FillVertex, 3> vertices{};
    std::array<FillCorner, 3> corners{};
    FillTriangle triangle{};

    TriangleCase(std::int32_t type, const std::array<CornerSpec, 3>& specs, const std::uint32_t* texture,
                 const std::uint16_t* bumpMap);
    TriangleCase(const TriangleCase&) = delete;
    TriangleCase& operator=(const TriangleCase&) = delete;

    // A line of C++ that rebuilds this case (hexadecimal floats, exact).
    std::string pasteReady() const;

    std::array<CornerSpec, 3> specs;
};

// The vertex fields that ProjectVertices would give a vertex at (x, y) pixels.
FillVertex vertexAt(float x, float y, float invDepth);

// Pixels 0x00RRGGBB with random colour bytes.
std::vector<std::uint32_t> randomPixels(std::mt19937& random, std::size_t count);

}  // namespace veldrin::testing
