// The closing part's two polygon fillers into the 8-bit working image, and their clipping against x.
#pragma once

#include <cstdint>

#include "erz/erz_state.h"
#include "shell/rounding.h"

namespace veldrin::erz {

// A backdrop corner: screen position, depth, and texture coordinates (8.8 texels as floats).
struct DepthCorner {
    float x, y, z, u, v;
};

// Polygons reach the clipper with at most this many corners.
inline constexpr int kMaxPolygonCorners = 4;
// A convex quad gains at most one corner per clipping pass; a quad that projects crossed over
// itself can gain more, and the buffers take that too.
inline constexpr int kMaxClippedCorners = 16;

// Where the fillers draw: the image, its size, the reciprocal table (width + 1 entries) and the
// rounding rule of every float-to-integer conversion.
struct IndexTarget {
    std::uint8_t* pixels;
    std::int32_t width, height;
    const float* reciprocals;
    RoundingMode rounding;
};

// Clips a polygon to 0 <= x < width, first against x = 0, then against x = width: inside corners
// are kept, and where an edge changes side its crossing is added. The affine clip interpolates y
// and the texture linearly; the depth clip interpolates depth and texture at the depth-correct
// parameter and y linearly in x. Returns the number of corners written to `out` (fewer than 3:
// nothing to draw).
int clipAffineX(const ProjectedCorner* corners, int count, float width, ProjectedCorner* out);
int clipDepthX(const DepthCorner* corners, int count, float width, DepthCorner* out);

// Fills a convex polygon whose corners run clockwise on screen (the left edge is walked backward
// from the top corner, the right edge forward), texturing it from a 256 x 256 texture with 8.8
// coordinates stepped linearly along each span. Rows outside the image are skipped.
void fillAffine(const IndexTarget& target, const ProjectedCorner* corners, int count,
                const std::uint8_t* texture);
// The same with perspective-correct texturing: exact at the edges and every 16 pixels, linear
// between.
void fillPerspective(const IndexTarget& target, const DepthCorner* corners, int count,
                     const std::uint8_t* texture);

}  // namespace veldrin::erz
