// The reference fillers: every row, span, run and pixel computed directly from the definition.
#include "reference_fillers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "fillers/page_layout.h"
#include "shell/rounding.h"

namespace veldrin::reference {
namespace {

// Edge positions share the projected screenX scale, with 20 fraction bits and 1048576 standing for
// one pixel.
constexpr std::int64_t kFixedOne = 1 << 20;  // 12.20

// A corner's projected vertex together with its own texture coordinates.
struct Point {
    const FillVertex* vertex;
    float u;
    float v;
};

// The attributes a triangle interpolates, for one corner.
struct Attributes {
    // Per-corner values in the order attributesOf builds them.
    std::vector<float> q;
};

struct Setup {
    Point a, b, c;
    bool affine;
    bool lit;
    std::vector<Attributes> corner;  // for a, b, c
};

std::int32_t ceilFloat(float x) {
    return ceilToInt(static_cast<double>(x));
}

// Edge positions and steps are 12.20 numbers of any size a frame up to 2880 pixels wide can reach
// (2048 pixels and more do not fit 32 bits): the exact ceiling, held within a million pixels.
std::int64_t ceilEdgeFixed(float x) {
    // A zero-height edge makes its reciprocal and slope infinite. Clamping to plus or minus 2^40
    // keeps the int64 conversion defined, and NaN maps to 0.
    constexpr double kLimit = static_cast<double>(std::int64_t{1} << 40);
    if (std::isnan(x)) {
        return 0;
    }
    return static_cast<std::int64_t>(std::clamp(std::ceil(static_cast<double>(x)), -kLimit, kLimit));
}

// Attribute values of one corner: u x invDepth, v x invDepth, invDepth (perspective) or u, v (affine);
// then shade0..2 for the lit types.
std::vector<float> attributesOf(const Point& p, bool affine, bool lit) {
    // Perspective corners carry u and v multiplied by invDepth, plus invDepth itself, so all three
    // vary linearly across the screen. The shades therefore start at slot 2 when affine and at
    // slot 3 otherwise.
    std::vector<float> q;
    if (affine) {
        q = {p.u, p.v};
    } else {
        q = {p.u * p.vertex->invDepth, p.v * p.vertex->invDepth, p.vertex->invDepth};
    }
    if (lit) {
        q.push_back(p.vertex->shade0);
        q.push_back(p.vertex->shade1);
        q.push_back(p.vertex->shade2);
    }
    return q;
}

// One edge from its upper corner P to its lower corner Q.
struct EdgeDefinition {
    // These pointers refer to locals of drawTriangle and are valid only during that call.
    const Point* p;
    const Point* q;
    const std::vector<float>* qp;
    const std::vector<float>* qq;

    float reciprocal() const { return 1.0f / (q->vertex->screenY - p->vertex->screenY); }
    // screenX is fixed point and screenY is in pixels, so the slope is 12.20 units per row.
    float slopeFloat() const { return (q->vertex->screenX - p->vertex->screenX) * reciprocal(); }
    std::int64_t slopeFixed() const { return ceilEdgeFixed(slopeFloat()); }
    std::int64_t startX() const {
        // This is x at P's first sampled row: P moved down by rowStep along the slope, then
        // rounded up. For example, screenX 10 x 2^20, rowStep 0.5 and a slope of 2^20 give 10.5 x
        // 2^20.
        return ceilEdgeFixed(p->vertex->screenX + p->vertex->rowStep * slopeFloat());
    }
    // x at the k-th row walked from P.
    std::int64_t xAtRow(std::int32_t k) const { return startX() + k * slopeFixed(); }
    float attributeSlope(std::size_t i) const { return ((*qq)[i] - (*qp)[i]) * reciprocal(); }
    // Attribute i at the k-th row: started at P moved down by its rowStep, then one slope per row.
    float attributeAtRow(std::size_t i, std::int32_t k) const {
        const float slope = attributeSlope(i);
        float value = (*qp)[i] + p->vertex->rowStep * slope;
        // The slope is added once per row, so float rounding builds up the way a stepped walk does
        // rather than as a single k x slope product.
        for (std::int32_t row = 0; row < k; ++row) {
            value += slope;
        }
        return value;
    }
};

// Integer division truncates toward zero, so negatives are adjusted to round down: -1 gives -1,
// -2^20 gives -1 and -2^20 - 1 gives -2.
std::int64_t floorColumn(std::int64_t x) {
    // floor(x / 2^20) for any sign
    return x >= 0 ? x / kFixedOne : -((-x + kFixedOne - 1) / kFixedOne);
}

std::uint32_t texelAt(const std::uint32_t* texture, std::uint32_t u, std::uint32_t v) {
    // The 16.16 coordinates keep only their integer part, wrapped to 0..255 on each axis.
    const std::uint32_t column = (u >> 16) % 256;
    const std::uint32_t row = (v >> 16) % 256;
    return texture[pageOffset(row, column)];
}

std::uint32_t channel(std::uint32_t pixel, int byte) {
    return (pixel >> (8 * byte)) & 0xFF;
}

std::uint32_t halfBlend(std::uint32_t frame, std::uint32_t texel) {
    std::uint32_t result = 0;
    for (int byte = 0; byte < 4; ++byte) {
        // each channel halved (rounded down) and added: the average rounded down at most twice
        result |= ((channel(frame, byte) >> 1) + (channel(texel, byte) >> 1)) << (8 * byte);
    }
    return result;
}

// What one pixel of a span becomes, given its texture coordinates and its index in the span.
struct SpanShading {
    std::int32_t shade[3];     // 8.8 at the first pixel
    std::int32_t gradient[3];  // per pixel
};

// Each of the three low bytes is looked up in a 256 x 256 table, indexed by light level then texel
// value. The bump path uses the highlight table, and the top byte stays 0.
std::uint32_t modulate(const ShadingTables& tables, bool bump, std::uint32_t light, std::uint32_t texel) {
    std::uint32_t result = 0;
    for (int byte = 0; byte < 3; ++byte) {
        const std::uint32_t level = channel(light, byte);
        const std::uint32_t value = channel(texel, byte);
        const std::uint32_t scaled = bump ? tables.highlight.entries[level * 256 + value]
                                          : tables.modulate.entries[level * 256 + value];
        result |= scaled << (8 * byte);
    }
    return result;
}

std::uint32_t shadePixel(const ShadingTables& tables, const FillTriangle& triangle,
                         const SpanShading& shading, std::int32_t index, std::uint32_t u, std::uint32_t v) {
    const std::uint32_t texel = texelAt(triangle.texture, u, v);
    // Working in unsigned arithmetic makes start + index x gradient wrap modulo 2^32, the same as
    // stepping the gradient once per pixel.
    const auto valueAt = [&](int k) {
        // 32-bit integers stepped per pixel
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(shading.shade[k]) +
                                         static_cast<std::uint32_t>(index) *
                                             static_cast<std::uint32_t>(shading.gradient[k]));
    };
    if (triangle.type == static_cast<std::int32_t>(FillerType::TexturedLit)) {
        std::uint32_t light = 0;
        for (int k = 0; k < 3; ++k) {
            // the integer part of an 8.8 level, wrapping modulo 256
            const std::uint32_t level = static_cast<std::uint32_t>(valueAt(k) >> 8) % 256;
            // Shade 0 lands in byte 2 and shade 2 in byte 0.
            light |= level << (8 * (2 - k));
        }
        return modulate(tables, false, light, texel);
    }
    // For bump lighting, shade 0 acts only as a range test. Outside 0..65535 the light index stays
    // 0.
    const std::int32_t range = valueAt(0);
    std::uint32_t lightValue = 0;
    if (range >= 0 && range <= 65535) {
        const std::uint16_t entry = triangle.bumpMap[pageOffset((v >> 16) % 256, (u >> 16) % 256)];
        // Shades 1 and 2 are 8.8 light-map coordinates shifted by the bump entry's low and high
        // bytes less 128, so 0x80 adds nothing. For example, 0x1200 with a low byte of 0x82
        // becomes 0x1400, which is column 0x14.
        const std::int64_t lu = static_cast<std::int64_t>(valueAt(1)) + ((entry & 0xFF) - 128) * 256;
        const std::int64_t lv = static_cast<std::int64_t>(valueAt(2)) + ((entry >> 8) - 128) * 256;
        if (lu >= 0 && lu <= 65535 && lv >= 0 && lv <= 65535) {
            lightValue = tables.lightMap.entries[(lv / 256) * 256 + lu / 256];
        }
    }
    return modulate(tables, true, tables.lightRamp.entries[lightValue], texel);
}

void writePixel(const ShadingTables& tables, const FillTriangle& triangle, std::uint32_t* pixel,
                const SpanShading& shading, std::int32_t index, std::uint32_t u, std::uint32_t v) {
    switch (static_cast<FillerType>(triangle.type)) {
        case FillerType::Textured:
            *pixel = texelAt(triangle.texture, u, v);
            break;
        case FillerType::TexturedHalf:
            *pixel = halfBlend(*pixel, texelAt(triangle.texture, u, v));
            break;
        case FillerType::Filtered:
            *pixel = bilinearTexel(triangle.texture, u, v);
            break;
        case FillerType::FilteredHalf:
            *pixel = halfBlend(*pixel, bilinearTexel(triangle.texture, u, v));
            break;
        case FillerType::TexturedLit:
        case FillerType::BumpLit:
            *pixel = shadePixel(tables, triangle, shading, index, u, v);
            break;
    }
}

}  // namespace

std::uint32_t bilinearTexel(const std::uint32_t* texture, std::uint32_t u, std::uint32_t v) {
    const std::uint32_t column = (u >> 16) % 256;
    const std::uint32_t row = (v >> 16) % 256;
    // The fractions of u and v are cut to eighths (0..7). Neighbouring texels wrap at 256 on both
    // axes.
    const std::uint32_t h = (u % 65536) / 8192;
    const std::uint32_t w = (v % 65536) / 8192;
    const std::uint32_t a = texture[pageOffset(row, column)];
    const std::uint32_t b = texture[pageOffset(row, (column + 1) % 256)];
    const std::uint32_t c = texture[pageOffset((row + 1) % 256, column)];
    const std::uint32_t d = texture[pageOffset((row + 1) % 256, (column + 1) % 256)];
    std::uint32_t result = 0;
    for (int byte = 0; byte < 3; ++byte) {
        // The blend is horizontal first, then vertical, and each divide truncates. For example, h
        // = 4 averages a and b, rounded down. The top byte of the result stays 0.
        const std::uint32_t top = ((8 - h) * channel(a, byte) + h * channel(b, byte)) / 8;
        const std::uint32_t bottom = ((8 - h) * channel(c, byte) + h * channel(d, byte)) / 8;
        result |= (((8 - w) * top + w * bottom) / 8) << (8 * byte);
    }
    return result;
}

bool usesAffinePath(const FillTriangle& triangle) {
    const FillVertex* v[3] = {triangle.corners[0]->vertex, triangle.corners[1]->vertex,
                              triangle.corners[2]->vertex};
    std::int32_t top = v[0]->screenRow;
    std::int32_t bottom = v[0]->screenRow;
    for (const FillVertex* vertex : v) {
        top = std::min(top, vertex->screenRow);
        bottom = std::max(bottom, vertex->screenRow);
    }
    // The affine path requires a row span and every pairwise column distance of at most 15.
    return bottom - top < 16 && std::abs(v[0]->screenCol - v[1]->screenCol) < 16 &&
           std::abs(v[1]->screenCol - v[2]->screenCol) < 16 &&
           std::abs(v[2]->screenCol - v[0]->screenCol) < 16;
}

void drawTriangle(const ShadingTables& tables, const FillTriangle& triangle, std::uint32_t* frameBase,
                  std::int32_t rowLength) {
    Point corner[3];
    for (int i = 0; i < 3; ++i) {
        corner[i] = {triangle.corners[i]->vertex, triangle.corners[i]->u, triangle.corners[i]->v};
    }
    // Rows are compared unsigned, so a negative row counts as larger than any non-negative one and
    // never wins the top spot over it.
    const auto y = [&](int i) { return static_cast<std::uint32_t>(corner[i].vertex->screenRow); };
    // Corner order: A is the top corner; on a shared top row, the pair are A and B in cyclic order.
    int first;
    // Tracing the ties: y0 = y1 < y2 gives 0, y0 = y2 < y1 gives 2 (pair 2 then 0), and y1 = y2 <
    // y0 gives 1. When all three are equal the result is 2.
    if (y(0) <= y(1)) {
        first = y(0) < y(2) ? 0 : 2;
    } else {
        first = y(1) <= y(2) ? 1 : 2;
    }
    const Point& a = corner[first];
    const Point& b = corner[(first + 1) % 3];
    const Point& c = corner[(first + 2) % 3];
    const std::int32_t yA = a.vertex->screenRow;
    const std::int32_t yB = b.vertex->screenRow;
    const std::int32_t yC = c.vertex->screenRow;

    const bool affine = usesAffinePath(triangle);
    const bool lit = triangle.type == static_cast<std::int32_t>(FillerType::TexturedLit) ||
                     triangle.type == static_cast<std::int32_t>(FillerType::BumpLit);
    const std::vector<float> qa = attributesOf(a, affine, lit);
    const std::vector<float> qb = attributesOf(b, affine, lit);
    const std::vector<float> qc = attributesOf(c, affine, lit);

    // Shape: the left and right edge of the upper and the lower part, and the middle corner.
    const EdgeDefinition ac{&a, &c, &qa, &qc};
    const EdgeDefinition ab{&a, &b, &qa, &qb};
    const EdgeDefinition bc{&b, &c, &qb, &qc};
    const EdgeDefinition cb{&c, &b, &qc, &qb};
    EdgeDefinition upperLeft = ac, upperRight = ab, lowerLeft = ac, lowerRight = bc;
    std::int32_t middleRow;
    std::int32_t bottomRow;
    bool middleIsC = false;
    if (yA == yB) {
        // A shares its row with B, so C not below it means every corner is on one row and nothing
        // is drawn.
        if (yC - yA <= 0) {
            return;
        }
        middleRow = yB;  // no upper part
        bottomRow = yC;
    } else if (yB == yC) {
        middleRow = yB;  // no lower part
        bottomRow = yC;
    } else if (yB < yC) {
        middleRow = yB;
        bottomRow = yC;
    } else {
        // When C is the middle corner, the left side turns at C toward B, while AB runs the full
        // height on the right.
        middleIsC = true;
        upperLeft = ac;
        lowerLeft = cb;
        upperRight = ab;
        lowerRight = ab;
        middleRow = yC;
        bottomRow = yB;
    }

    // Gradients from the widest row: the middle corner's, against the long edge.
    const Point& middle = middleIsC ? c : b;
    const std::vector<float>& qMiddle = middleIsC ? qc : qb;
    const EdgeDefinition& longEdge = middleIsC ? ab : ac;
    // The long edge is evaluated at the middle corner's y. width is the widest row in 12.20 units,
    // and k turns a difference across it into a per-pixel step. For example, a width of 4 pixels
    // and a difference of 8 give a gradient of 2. A zero width makes the gradients infinite.
    const float depth = middle.vertex->screenY - a.vertex->screenY;
    const float longX = a.vertex->screenX + depth * longEdge.slopeFloat();
    const float width = middleIsC ? longX - c.vertex->screenX : b.vertex->screenX - longX;
    const float k = (1.0f / width) * 1048576.0f;
    std::vector<float> gradient(qa.size());
    for (std::size_t i = 0; i < qa.size(); ++i) {
        const float longQ = qa[i] + depth * longEdge.attributeSlope(i);
        gradient[i] = (middleIsC ? longQ - qMiddle[i] : qMiddle[i] - longQ) * k;
    }
    const std::size_t shadeSlot = affine ? 2 : 3;

    // Every row of the triangle: frame row r is sampled at y = r + 1.
    for (std::int32_t r = yA - 1; r <= bottomRow - 2; ++r) {
        // The upper part runs while the sampled row lies above the middle corner's row.
        const bool upper = r + 1 < middleRow;
        const EdgeDefinition& left = upper ? upperLeft : lowerLeft;
        const EdgeDefinition& right = upper ? upperRight : lowerRight;
        // Each edge counts rows from its own upper corner's row.
        const std::int32_t leftRow = r + 1 - left.p->vertex->screenRow;
        const std::int32_t rightRow = r + 1 - right.p->vertex->screenRow;
        const std::int64_t xL = left.xAtRow(leftRow);
        const std::int64_t xR = right.xAtRow(rightRow);
        const std::int64_t firstColumn = floorColumn(xL);
        // Columns floor(xL)..floor(xR) - 1 are drawn. Since column c is sampled at c + 1, that is
        // every sample in (xL, xR], so two triangles sharing an edge never both take a pixel.
        // Empty or reversed spans are skipped.
        const std::int64_t spanWidth = floorColumn(xR) - firstColumn;
        if (spanWidth <= 0) {
            continue;
        }
        // attributes are sampled at x = first column + 1
        const float prestep =
            static_cast<float>(static_cast<double>((firstColumn + 1) * kFixedOne - xL) / 1048576.0);
        std::vector<float> q(qa.size());
        for (std::size_t i = 0; i < qa.size(); ++i) {
            q[i] = left.attributeAtRow(i, leftRow);
        }
        SpanShading shading{};
        if (lit) {
            for (int s = 0; s < 3; ++s) {
                // The shades are rounded up once per span, and the rounded per-pixel gradient then
                // steps them.
                shading.shade[s] = ceilFloat(q[shadeSlot + s] + prestep * gradient[shadeSlot + s]);
                shading.gradient[s] = ceilFloat(gradient[shadeSlot + s]);
            }
        }
        // 64-bit arithmetic keeps r x rowLength from overflowing. r starts at yA - 1.
        std::uint32_t* rowPixels = frameBase + static_cast<std::int64_t>(r) * rowLength;
        if (affine) {
            // The affine path rounds u and v up at the first pixel, then steps them by whole
            // rounded gradients, with wrap-around.
            const std::uint32_t u0 = static_cast<std::uint32_t>(ceilFloat(q[0] + prestep * gradient[0]));
            const std::uint32_t v0 = static_cast<std::uint32_t>(ceilFloat(q[1] + prestep * gradient[1]));
            const std::uint32_t du = static_cast<std::uint32_t>(ceilFloat(gradient[0]));
            const std::uint32_t dv = static_cast<std::uint32_t>(ceilFloat(gradient[1]));
            for (std::int32_t i = 0; i < spanWidth; ++i) {
                writePixel(tables, triangle, rowPixels + firstColumn + i, shading, i, u0 + i * du,
                           v0 + i * dv);
            }
            continue;
        }
        float uw = q[0] + prestep * gradient[0];
        float vw = q[1] + prestep * gradient[1];
        float w = q[2] + prestep * gradient[2];
        float startU = uw * (1.0f / w);
        float startV = vw * (1.0f / w);
        // Runs are 16 pixels long with a last run of 1 to 16. A width of 17 gives 16 then 1, 16
        // gives one run of 16, and 32 gives 16 twice.
        const std::int32_t fullRuns = static_cast<std::int32_t>((spanWidth - 1) / 16);
        std::int32_t pixel = 0;
        for (std::int32_t run = 0; run <= fullRuns; ++run) {
            const std::int32_t n = run < fullRuns ? 16 : static_cast<std::int32_t>(spanWidth - 16 * fullRuns);
            // The end of the run is reached in one n x gradient step, not by n separate additions.
            uw = uw + static_cast<float>(n) * gradient[0];
            vw = vw + static_cast<float>(n) * gradient[1];
            w = w + static_cast<float>(n) * gradient[2];
            const float endU = uw * (1.0f / w);
            const float endV = vw * (1.0f / w);
            // For n = 13 the reciprocal is the float just below 1/13, and every other n uses the
            // plain float quotient.
            const float reciprocal = n == 13 ? 0.0769230723f : 1.0f / static_cast<float>(n);
            const std::uint32_t du = static_cast<std::uint32_t>(ceilFloat((endU - startU) * reciprocal));
            const std::uint32_t dv = static_cast<std::uint32_t>(ceilFloat((endV - startV) * reciprocal));
            // Each run restarts at the ceiling of its own exact start, so the rounding of one
            // run's steps does not carry into the next.
            const std::uint32_t u0 = static_cast<std::uint32_t>(ceilFloat(startU));
            const std::uint32_t v0 = static_cast<std::uint32_t>(ceilFloat(startV));
            for (std::int32_t i = 0; i < n; ++i, ++pixel) {
                // The shading index counts pixels across the whole span, not within the run.
                writePixel(tables, triangle, rowPixels + firstColumn + pixel, shading, pixel, u0 + i * du,
                           v0 + i * dv);
            }
            // The next run begins at this run's exact end, not at the stepped integer value.
            startU = endU;
            startV = endV;
        }
    }
}

}  // namespace veldrin::reference
