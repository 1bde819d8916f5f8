// The records a caller prepares for the fillers: projected vertices, corners, triangles, draw-list entries.
#pragma once

#include <cstdint>

#include "fillers/page_layout.h"

namespace veldrin {

// Outcode bits of FillVertex::clipFlags.
inline constexpr std::int32_t kClipLeftFlag = 0x1;    // screenCol < clipLeft + 1
inline constexpr std::int32_t kClipRightFlag = 0x2;   // screenCol > clipRight
inline constexpr std::int32_t kClipTopFlag = 0x4;     // screenRow < clipTop + 1
inline constexpr std::int32_t kClipBottomFlag = 0x8;  // screenRow > clipBottom
inline constexpr std::int32_t kClipNearFlag = 0x100;  // camZ < kNearPlane: too near or behind the eye
// The float 0.1 (0.100000001): no float lies between it and the decimal 0.1, so a vertex is flagged the same
// whichever of the two it is compared with.
inline constexpr float kNearPlane = 0.1f;

// One projected vertex. ProjectVertices writes every field from camX to clipFlags.
struct FillVertex {
    float objX = 0.0f;  // model space: the input of the projection
    float objY = 0.0f;
    float objZ = 0.0f;
    float camX = 0.0f;  // view space
    float camY = 0.0f;
    float camZ = 0.0f;
    float invDepth = 0.0f;       // 1 / |camZ|
    std::int32_t screenCol = 0;  // projected x rounded up
    std::int32_t screenRow = 0;  // projected y rounded up: the vertex's first sampled row
    float screenX = 0.0f;        // projected x in 12.20 units (pixels x 2^20), the fillers' edge format
    float screenY = 0.0f;        // projected y in pixels, unscaled
    float rowStep = 0.0f;        // screenRow - screenY, in [0, 1)
    std::int32_t clipFlags = 0;  // outcode bits above
    // Shading in 1/256 units. TexturedLit: red, green, blue light level x 256.
    // BumpLit: range value (lit inside 0..65535), light-map column x 256, light-map row x 256.
    float shade0 = 0.0f;
    float shade1 = 0.0f;
    float shade2 = 0.0f;
};

// One corner of a triangle, so that a vertex can carry different texture coordinates per triangle.
// u and v are texels x 65536: bits 16..23 of the rounded value pick the column (u) and row (v),
// bits 0..15 are the fraction; coordinates wrap at 256 texels, so textures tile.
struct FillCorner {
    FillVertex* vertex = nullptr;
    float u = 0.0f;
    float v = 0.0f;
};

enum class FillerType : std::int32_t {
    Textured = 0,      // perspective-correct, nearest texel, opaque
    Filtered = 1,      // perspective-correct, bilinear with 3-bit weights, opaque
    TexturedHalf = 2,  // as Textured, averaged 50/50 with the frame
    FilteredHalf = 3,  // as Filtered, averaged 50/50 with the frame
    TexturedLit = 4,   // nearest texel, each channel scaled by a Gouraud light level (ModulateTable)
    BumpLit = 5,  // nearest texel, scaled by a bump-displaced light-map colour (LightRamp, HighlightTable)
};
inline constexpr std::int32_t kFillerTypeCount = 6;

// A texture page: 256 x 256 texels 0x00RRGGBB, v selecting the row, stored in tiles (page_layout.h).
inline constexpr std::int32_t kTexturePageSide = static_cast<std::int32_t>(kPageSide);
inline constexpr std::int32_t kTexturePageTexels = kTexturePageSide * kTexturePageSide;

// Two-sided triangles are kept whatever their winding (the fillers ignore the flag).
inline constexpr std::uint32_t kTwoSidedFlag = 0x1;

struct FillTriangle {
    FillCorner* corners[3] = {nullptr, nullptr, nullptr};  // clockwise on the screen (rows grow downward)
    const std::uint32_t* texture = nullptr;                // a texture page
    std::int32_t type = 0;                                 // FillerType
    std::uint32_t flags = 0;
    // BumpLit only: a bump page of 256 x 256 entries indexed like the texture;
    // byte 0 (low) = column offset + 128, byte 1 (high) = row offset + 128.
    const std::uint16_t* bumpMap = nullptr;
    float depthBias = 0.0f;  // added to the depth sum of the sort key; the fillers ignore it
    // Filtered and FilteredHalf only, and optional: the texture page's texel pairs (texel_pairs.h), which
    // give the same texels sooner. Null: the fillers read the page itself.
    const std::uint64_t* texelPairs = nullptr;
};

// One element of the draw list, which is in drawing order (back to front). It carries the rows its filler
// may draw, so that sharing the list out by rows reads the entries alone, not the triangles and vertices
// that lie all over memory.
struct DrawEntry {
    float sortKey = 0.0f;       // the sort's; the draw ignores it
    std::int16_t firstRow = 0;  // the least corner row - 1 .. the greatest - 2, in the 16 bits
    std::int16_t lastRow = -1;  // that would otherwise pad the entry
    FillTriangle* triangle = nullptr;
};

// The entry for `triangle`: a filler draws from its top corner's row - 1 down to its bottom corner's
// row - 2, so whichever corner it takes for the top, it draws no row outside these.
inline DrawEntry makeDrawEntry(float sortKey, FillTriangle* triangle) {
    std::int32_t least = triangle->corners[0]->vertex->screenRow;
    std::int32_t greatest = least;
    for (int k = 1; k < 3; ++k) {
        const std::int32_t row = triangle->corners[k]->vertex->screenRow;
        least = row < least ? row : least;
        greatest = row > greatest ? row : greatest;
    }
    // Rows of a target fit 16 bits with room to spare; a wild row only widens the span, never cuts it.
    auto toRow = [](std::int32_t row) {
        return static_cast<std::int16_t>(row < INT16_MIN ? INT16_MIN : (row > INT16_MAX ? INT16_MAX : row));
    };
    return DrawEntry{sortKey, toRow(least - 1), toRow(greatest - 2), triangle};
}

}  // namespace veldrin
