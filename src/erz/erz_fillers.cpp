// Clipping against x, the polygon walk shared by both fillers, and the affine and perspective spans.
#include "erz/erz_fillers.h"

#include <algorithm>

namespace veldrin::erz {
namespace {

// One clipping pass against the line x = boundary, keeping x >= boundary or x < boundary.
template <typename Corner, typename Crossing>
int clipPass(const Corner* in, int count, float boundary, bool keepRight, Corner* out, Crossing crossing) {
    auto inside = [&](const Corner& c) { return keepRight ? c.x >= boundary : c.x < boundary; };
    int written = 0;
    for (int i = 0; i < count; ++i) {
        const Corner& b = in[i];
        const Corner& s = in[(i + 1) % count];
        const bool bInside = inside(b);
        if (bInside) {
            out[written++] = b;
        }
        if (bInside != inside(s)) {
            out[written++] = crossing(b, s, boundary);
        }
    }
    return written;
}

template <typename Corner, typename Crossing>
int clipBothSides(const Corner* corners, int count, float width, Corner* out, Crossing crossing) {
    // Each pass at most doubles the corners; a polygon never arrives with more than 4.
    count = std::min(count, kMaxPolygonCorners);
    Corner middle[kMaxClippedCorners];
    const int kept = clipPass(corners, count, 0.0f, true, middle, crossing);
    return clipPass(middle, kept, width, false, out, crossing);
}

ProjectedCorner affineCrossing(const ProjectedCorner& b, const ProjectedCorner& s, float x) {
    const float t = (x - b.x) / (s.x - b.x);
    return {x, b.y + t * (s.y - b.y), b.u + t * (s.u - b.u), b.v + t * (s.v - b.v)};
}

// The edge's parameter where the screen column is x, measured along the edge in the world: the
// screen x times depth is linear there.
float depthParameter(float xb, float zb, float xs, float zs, float x) {
    return zb * (x - xb) / ((xs * zs - xb * zb) - x * (zs - zb));
}

DepthCorner depthCrossing(const DepthCorner& b, const DepthCorner& s, float x) {
    const float t = depthParameter(b.x, b.z, s.x, s.z, x);
    const float along = (x - b.x) / (s.x - b.x);
    return {x, b.y + along * (s.y - b.y), b.z + t * (s.z - b.z), b.u + t * (s.u - b.u),
            b.v + t * (s.v - b.v)};
}

// Writes count texels from column x on, stepping 8.8 texture coordinates (wrapping at 256
// texels); the part of the run outside the image is passed over with its steps.
void drawRun(const IndexTarget& target, std::uint8_t* row, std::int32_t x, std::int32_t count,
             std::uint32_t u, std::uint32_t v, std::uint32_t du, std::uint32_t dv,
             const std::uint8_t* texture) {
    if (x < 0) {
        const std::int64_t skipped = std::min<std::int64_t>(-std::int64_t{x}, count);
        u += du * static_cast<std::uint32_t>(skipped);
        v += dv * static_cast<std::uint32_t>(skipped);
        count -= static_cast<std::int32_t>(skipped);
        x = 0;
    }
    count = static_cast<std::int32_t>(std::min<std::int64_t>(count, std::int64_t{target.width} - x));
    std::uint8_t* out = row + x;
    for (std::int32_t i = 0; i < count; ++i) {
        out[i] = texture[((v >> 8) & 0xFF) << 8 | ((u >> 8) & 0xFF)];
        u += du;
        v += dv;
    }
}

// 1 / n for a span of n pixels; a span wider than the image (only from corners the clipper never
// saw) takes the widest entry the table has.
float reciprocalOf(const IndexTarget& target, std::int32_t n) {
    return target.reciprocals[std::min(n, target.width)];
}

std::uint32_t wrapped(std::int64_t value) {
    return static_cast<std::uint32_t>(value);
}

struct AffineEdge {
    float x, u, v;
    float dx, du, dv;

    void start(const ProjectedCorner& b, const ProjectedCorner& s, float row) {
        const float dy = s.y - b.y;
        dx = (s.x - b.x) / dy;
        du = (s.u - b.u) / dy;
        dv = (s.v - b.v) / dy;
        const float down = row - b.y;
        x = b.x + down * dx;
        u = b.u + down * du;
        v = b.v + down * dv;
    }
    void next() {
        x += dx;
        u += du;
        v += dv;
    }
};

// The backdrop's edge: x steps linearly down the screen; depth and texture are taken at the
// depth-correct parameter of each row.
struct DepthEdge {
    DepthCorner b, s;
    float x, dx;

    void start(const DepthCorner& from, const DepthCorner& to, float firstRow) {
        b = from;
        s = to;
        dx = (s.x - b.x) / (s.y - b.y);
        x = b.x + (firstRow - b.y) * dx;
    }
    void next() { x += dx; }
    // Depth and texture at row r.
    void sample(float r, RoundingMode rounding, float& z, std::int32_t& u, std::int32_t& v) const {
        const float t = depthParameter(b.y, b.z, s.y, s.z, r);
        z = b.z + t * (s.z - b.z);
        u = convertToInt(b.u + t * (s.u - b.u), rounding);
        v = convertToInt(b.v + t * (s.v - b.v), rounding);
    }
};

// Walks a convex polygon row by row from its top corner: the left edge backward through the
// corners, the right edge forward, until an edge reaches the bottom corner. span(row, left,
// right) draws one row.
template <typename Edge, typename Corner, typename Span>
void walkPolygon(const IndexTarget& target, const Corner* c, int count, Span span) {
    if (count < 3) {
        return;
    }
    int top = 0;
    int bottom = 0;
    for (int i = 1; i < count; ++i) {
        if (c[i].y < c[top].y) {
            top = i;
        }
        if (c[i].y > c[bottom].y) {
            bottom = i;
        }
    }
    std::int32_t row = std::max(0, convertToInt(c[top].y, target.rounding));
    if (row >= target.height) {
        return;
    }
    auto endRow = [&](int corner) { return convertToInt(c[corner].y, target.rounding); };
    // Moves an edge on past corners whose rows are already behind; false once the edge ending
    // at the bottom corner is used up.
    auto settle = [&](int& from, int& to, int direction, Edge& edge) {
        while (endRow(to) <= row) {
            if (to == bottom) {
                return false;
            }
            from = to;
            to = (to + direction + count) % count;
        }
        edge.start(c[from], c[to], static_cast<float>(row));
        return true;
    };
    int leftFrom = top;
    int leftTo = (top + count - 1) % count;
    int rightFrom = top;
    int rightTo = (top + 1) % count;
    Edge left;
    Edge right;
    if (!settle(leftFrom, leftTo, -1, left) || !settle(rightFrom, rightTo, 1, right)) {
        return;
    }
    for (;;) {
        const std::int32_t stop = std::min({endRow(leftTo), endRow(rightTo), target.height});
        for (; row < stop; ++row) {
            span(row, left, right);
            left.next();
            right.next();
        }
        if (row >= target.height) {
            return;
        }
        if (endRow(leftTo) <= row && !settle(leftFrom, leftTo, -1, left)) {
            return;
        }
        if (endRow(rightTo) <= row && !settle(rightFrom, rightTo, 1, right)) {
            return;
        }
    }
}

}  // namespace

int clipAffineX(const ProjectedCorner* corners, int count, float width, ProjectedCorner* out) {
    return clipBothSides(corners, count, width, out, affineCrossing);
}

int clipDepthX(const DepthCorner* corners, int count, float width, DepthCorner* out) {
    return clipBothSides(corners, count, width, out, depthCrossing);
}

void fillAffine(const IndexTarget& target, const ProjectedCorner* corners, int count,
                const std::uint8_t* texture) {
    walkPolygon<AffineEdge>(
        target, corners, count, [&](std::int32_t row, const AffineEdge& l, const AffineEdge& r) {
            const std::int32_t x0 = convertToInt(l.x, target.rounding);
            const std::int32_t x1 = convertToInt(r.x, target.rounding);
            if (x1 <= x0) {
                return;
            }
            // Clipped spans lie inside the image; only corners the clipper never saw can make a span
            // wider than it, and such a span takes the image's width as its divisor.
            const auto n =
                static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{x1} - x0, target.width));
            const float reciprocal = reciprocalOf(target, n);
            const std::int32_t u = convertToInt(l.u, target.rounding);
            const std::int32_t v = convertToInt(l.v, target.rounding);
            const std::int32_t du = convertToInt((r.u - l.u) * reciprocal, target.rounding);
            const std::int32_t dv = convertToInt((r.v - l.v) * reciprocal, target.rounding);
            drawRun(target, target.pixels + std::int64_t{row} * target.width, x0, n, wrapped(u), wrapped(v),
                    wrapped(du), wrapped(dv), texture);
        });
}

void fillPerspective(const IndexTarget& target, const DepthCorner* corners, int count,
                     const std::uint8_t* texture) {
    // Exact texture coordinates every 16 pixels while a span has at least 24 left; the rest in
    // one linear piece.
    constexpr std::int32_t kPiece = 16;
    constexpr std::int32_t kPieceShift = 4;
    constexpr std::int32_t kLastPieceBelow = 24;
    walkPolygon<DepthEdge>(
        target, corners, count, [&](std::int32_t row, const DepthEdge& l, const DepthEdge& r) {
            // Only corners the clipper never saw can put a span outside the image; it is cut to it so
            // that no span takes more pieces than the image is wide.
            const std::int32_t x0 = std::max(0, convertToInt(l.x, target.rounding));
            const std::int32_t x1 = std::min(target.width, convertToInt(r.x, target.rounding));
            if (x1 <= x0) {
                return;
            }
            std::int32_t remaining = x1 - x0;
            const auto y = static_cast<float>(row);
            float zL = 0;
            float zR = 0;
            std::int32_t uL = 0;
            std::int32_t vL = 0;
            std::int32_t uR = 0;
            std::int32_t vR = 0;
            l.sample(y, target.rounding, zL, uL, vL);
            r.sample(y, target.rounding, zR, uR, vR);
            const auto uSpan = static_cast<float>(std::int64_t{uR} - uL);
            const auto vSpan = static_cast<float>(std::int64_t{vR} - vL);
            std::uint8_t* pixels = target.pixels + std::int64_t{row} * target.width;
            std::int32_t x = x0;
            std::int32_t u = uL;
            std::int32_t v = vL;
            while (remaining >= kLastPieceBelow) {
                const auto end = static_cast<float>(x + kPiece);
                const float t = depthParameter(l.x, zL, r.x, zR, end);
                const std::int32_t uEnd = convertToInt(static_cast<float>(uL) + t * uSpan, target.rounding);
                const std::int32_t vEnd = convertToInt(static_cast<float>(vL) + t * vSpan, target.rounding);
                drawRun(target, pixels, x, kPiece, wrapped(u), wrapped(v),
                        wrapped((std::int64_t{uEnd} - u) >> kPieceShift),
                        wrapped((std::int64_t{vEnd} - v) >> kPieceShift), texture);
                u = uEnd;
                v = vEnd;
                x += kPiece;
                remaining -= kPiece;
            }
            const float reciprocal = reciprocalOf(target, remaining);
            const std::int32_t du =
                convertToInt(static_cast<float>(std::int64_t{uR} - u) * reciprocal, target.rounding);
            const std::int32_t dv =
                convertToInt(static_cast<float>(std::int64_t{vR} - v) * reciprocal, target.rounding);
            drawRun(target, pixels, x, remaining, wrapped(u), wrapped(v), wrapped(du), wrapped(dv), texture);
        });
}

}  // namespace veldrin::erz
