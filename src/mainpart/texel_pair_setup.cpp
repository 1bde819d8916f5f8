// The filtered triangles' texel pairs.
#include "mainpart/texel_pair_setup.h"

namespace veldrin::mainpart {

namespace {

// The triangle's type is stored as an integer, so each of the two filtered filler types is cast
// for the compare.
bool readsFilteredTexels(const FillTriangle& triangle) {
    return triangle.type == static_cast<std::int32_t>(FillerType::Filtered) ||
           triangle.type == static_cast<std::int32_t>(FillerType::FilteredHalf);
}

}  // namespace

void attachTexelPairs(ModelFile& model, TexelPairPages& pages) {
    const NodePool& meshes = model.pool(ModelNodeKind::kMesh);
    // Visits only the first `filled` records of the mesh pool, then every polygon of each mesh.
    for (std::int32_t m = 0; m < meshes.filled; ++m) {
        MeshNode& mesh = *meshes.record<MeshNode>(m);
        for (std::int32_t t = 0; t < mesh.polygonCount; ++t) {
            FillTriangle& triangle = mesh.polygons[t];
            // Triangles on the model's dynamic page keep their texelPairs unchanged.
            if (readsFilteredTexels(triangle) && triangle.texture != model.dynamicPage) {
                triangle.texelPairs = pages.pairsFor(triangle.texture);
            }
        }
    }
}

}  // namespace veldrin::mainpart
