// Builds test triangles the way projection would.
#include "triangle_cases.h"

#include <cstdio>

#include "shell/rounding.h"

namespace veldrin::testing {

// Depth is stored as its reciprocal, and the integer pixel as the ceiling of the position.
FillVertex vertexAt(float x, float y, float invDepth) {
    FillVertex vertex;
    vertex.invDepth = invDepth;
    vertex.camZ = 1.0f / invDepth;
    vertex.screenCol = ceilToInt(x);
    vertex.screenRow = ceilToInt(y);
    // The x position is scaled by 2^20, so x = 2.5 gives 2621440.
    vertex.screenX = x * 1048576.0f;
    vertex.screenY = y;
    // This is the distance down from y to the first pixel row: y = 3.25 gives row 4 and a step of
    // 0.75.
    vertex.rowStep = static_cast<float>(vertex.screenRow) - y;
    return vertex;
}

TriangleCase::TriangleCase(std::int32_t type, const std::array<CornerSpec, 3>& cornerSpecs,
                           const std::uint32_t* texture, const std::uint16_t* bumpMap)
    : specs(cornerSpecs) {
    // The record points at this object's corners, and the corners point at its vertices, so the
    // case must stay where it was built.
    for (int i = 0; i < 3; ++i) {
        const CornerSpec& s = specs[i];
        vertices[i] = vertexAt(s.x, s.y, s.invDepth);
        vertices[i].shade0 = s.shade0;
        vertices[i].shade1 = s.shade1;
        vertices[i].shade2 = s.shade2;
        corners[i] = {&vertices[i], s.u, s.v};
        triangle.corners[i] = &corners[i];
    }
    triangle.type = type;
    triangle.texture = texture;
    triangle.bumpMap = bumpMap;
}

std::string TriangleCase::pasteReady() const {
    std::string text = "TriangleCase c(" + std::to_string(triangle.type) + ", {{";
    char buffer[512];
    for (int i = 0; i < 3; ++i) {
        const CornerSpec& s = specs[i];
        // %a prints hexadecimal floats, so the pasted line rebuilds every spec bit for bit; the f
        // suffix keeps each literal a float.
        std::snprintf(buffer, sizeof buffer, "%s{%af, %af, %af, %af, %af, %af, %af, %af}", i ? ", " : "", s.x,
                      s.y, s.invDepth, s.u, s.v, s.shade0, s.shade1, s.shade2);
        text += buffer;
    }
    return text + "}}, texture, bumps);";
}

std::vector<std::uint32_t> randomPixels(std::mt19937& random, std::size_t count) {
    std::vector<std::uint32_t> pixels(count);
    for (auto& pixel : pixels) {
        // The mask keeps the top byte at zero.
        pixel = random() & 0xFFFFFFu;
    }
    return pixels;
}

}  // namespace veldrin::testing
