// Edge walking shared by every fill of the scene: rows from the top vertex down, left and right edges.
//
// The top vertex has the smallest sy. The left edge runs from it towards lower vertex numbers, the
// right edge towards higher ones (both wrapping). An edge from a to b covers rows up to
// ceil(b.sy) - 1 and is passed over when that leaves no row; a value along it starts at
// e_a + (y - a.sy) * slope and moves by slope = (e_b - e_a) / (b.sy - a.sy) per row. Drawing ends
// when a side reaches the bottom vertex or the row reaches the frame's height.
#pragma once

#include <cstdint>
#include <type_traits>

#include "scene/polygon_clip.h"
#include "shell/rounding.h"

namespace veldrin {

// One side of the polygon at the current row: x and `kFields` extras stepped linearly.
template <int kFields>
struct WalkEdge {
    const ClipVertex* a;
    const ClipVertex* b;
    std::int32_t endRow;  // first row below the edge
    float x;
    float xStep;
    float field[kFields > 0 ? kFields : 1];
    float fieldStep[kFields > 0 ? kFields : 1];

    void start(const ClipVertex& from, const ClipVertex& to, std::int32_t y) {
        a = &from;
        b = &to;
        const float height = to.y - from.y;
        const float prestep = static_cast<float>(y) - from.y;
        xStep = (to.x - from.x) / height;
        x = from.x + prestep * xStep;
        for (int f = 0; f < kFields; ++f) {
            fieldStep[f] = (to.extra[f] - from.extra[f]) / height;
            field[f] = from.extra[f] + prestep * fieldStep[f];
        }
    }
    void step() {
        x += xStep;
        for (int f = 0; f < kFields; ++f) {
            field[f] += fieldStep[f];
        }
    }
};

// Calls row(y, left, right) for every row the polygon covers within 0 .. height - 1; a row function
// that returns a bool ends the walk by returning false.
template <int kFields, typename RowFunction>
void walkEdges(const ClipPolygon& polygon, std::int32_t height, RowFunction&& row) {
    const int n = polygon.count;
    int top = 0;
    int bottom = 0;
    for (int i = 1; i < n; ++i) {
        if (polygon.vertices[i].y < polygon.vertices[top].y) {
            top = i;
        }
        if (polygon.vertices[i].y > polygon.vertices[bottom].y) {
            bottom = i;
        }
    }
    std::int32_t y = ceilFloatToInt(polygon.vertices[top].y);
    if (y >= height) {
        return;
    }
    if (y < 0) {
        y = 0;
    }
    WalkEdge<kFields> left{};
    WalkEdge<kFields> right{};
    int leftVertex = top;
    int rightVertex = top;
    left.endRow = y;
    right.endRow = y;
    for (;;) {
        while (y >= left.endRow) {
            if (leftVertex == bottom) {
                return;
            }
            const int next = leftVertex == 0 ? n - 1 : leftVertex - 1;
            left.endRow = ceilFloatToInt(polygon.vertices[next].y);
            if (left.endRow > y) {
                left.start(polygon.vertices[leftVertex], polygon.vertices[next], y);
            }
            leftVertex = next;
        }
        while (y >= right.endRow) {
            if (rightVertex == bottom) {
                return;
            }
            const int next = rightVertex == n - 1 ? 0 : rightVertex + 1;
            right.endRow = ceilFloatToInt(polygon.vertices[next].y);
            if (right.endRow > y) {
                right.start(polygon.vertices[rightVertex], polygon.vertices[next], y);
            }
            rightVertex = next;
        }
        if constexpr (std::is_same_v<decltype(row(y, left, right)), bool>) {
            if (!row(y, left, right)) {
                return;
            }
        } else {
            row(y, left, right);
        }
        y += 1;
        if (y >= height) {
            return;
        }
        left.step();
        right.step();
    }
}

}  // namespace veldrin
