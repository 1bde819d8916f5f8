// The main part's member writers.
#include "tools/formats/mainpart_writer.h"

namespace veldrin::formats {
namespace {

// These are bits of storedMeshFlags(mesh.flags), and they choose which mesh sections are written.
constexpr std::int32_t kStoredDeltaTracked = 0x4;
constexpr std::int32_t kStoredVertexTrack = 0x8;
constexpr std::int32_t kStoredShadeTrack = 0x30;

void writePicture(ByteSink& sink, const IndexedPicture& picture) {
    sink.i32(picture.width);
    sink.i32(picture.height);
    sink.raw(picture.pixels);
}

void writePalette(ByteSink& sink, const Palette& palette) {
    sink.raw(std::vector<std::uint8_t>(palette.begin(), palette.end()));
}

// Nodes are written depth-first: kind, child count and data bytes, then each child in turn.
void writeNode(ByteSink& sink, const ModelNodeData& node) {
    sink.i32(node.kind);
    sink.i32(static_cast<std::int32_t>(node.children.size()));
    sink.raw(node.data);
    for (const ModelNodeData& child : node.children) {
        writeNode(sink, child);
    }
}

// The kind is used directly as the index, so only kinds 0 to 4 (those the node makers below
// produce) fit.
void countInto(const std::vector<ModelNodeData>& nodes, std::array<std::int32_t, 5>& counts) {
    for (const ModelNodeData& node : nodes) {
        counts[static_cast<std::size_t>(node.kind)] += 1;
        countInto(node.children, counts);
    }
}

}  // namespace

ModelNodeData meshNode(const ModelMesh& mesh) {
    // The stored flags choose the layout, while mesh.flags itself is written unchanged.
    const std::int32_t stored = storedMeshFlags(mesh.flags);
    ByteSink sink;
    sink.i32(mesh.flags);
    sink.i32(mesh.vertexCount);
    // Static positions (12 bytes per vertex) are written only when the vertex-track bit is clear.
    // When it is set, the vertex track takes their place further down, and only if the
    // delta-tracked bit is also set.
    if ((stored & kStoredVertexTrack) == 0) {
        for (const auto& vertex : mesh.vertices) {
            sink.f32(vertex[0]);
            sink.f32(vertex[1]);
            sink.f32(vertex[2]);
        }
    }
    if ((stored & kStoredShadeTrack) != 0) {
        sink.raw(mesh.shadeTrack);
    }
    std::int32_t triangles = 0;
    for (const ModelTriangleGroup& group : mesh.groups) {
        triangles += static_cast<std::int32_t>(group.triangles.size());
    }
    // A negative capacity means the sum of the groups' sizes; for example, groups of 3 and 5
    // triangles write 8.
    sink.i32(mesh.triangleCapacity >= 0 ? mesh.triangleCapacity : triangles);
    for (const ModelTriangleGroup& group : mesh.groups) {
        sink.i32(static_cast<std::int32_t>(group.triangles.size()));
        sink.i32(group.material);
        sink.i32(group.filler);
        // Each triangle takes three corners of 12 bytes each: the vertex index, u and v.
        for (const ModelTriangle& triangle : group.triangles) {
            for (const ModelCorner& corner : triangle) {
                sink.i32(corner.vertex);
                sink.f32(corner.u);
                sink.f32(corner.v);
            }
        }
    }
    sink.i32(0);
    // Without the delta-tracked bit, the position and rotation tracks each go out as a block with
    // a 4-byte length. With it, the position track (and the vertex track, if flagged) go out raw
    // with no length, and the rotation track is not written.
    if ((stored & kStoredDeltaTracked) == 0) {
        sink.block(mesh.positionTrack);
        sink.block(mesh.rotationTrack);
    } else {
        sink.raw(mesh.positionTrack);
        if ((stored & kStoredVertexTrack) != 0) {
            sink.raw(mesh.vertexTrack);
        }
    }
    toggleBlock(sink, mesh.visibility);
    // Mesh nodes are kind 0 and always start with no children; the caller may add them.
    return ModelNodeData{0, sink.take(), {}};
}

// Camera nodes are kind 1. The target index is written first, then the position, field-of-view and
// roll tracks, each as a length-prefixed block.
ModelNodeData cameraNode(std::int32_t targetIndex, const std::vector<std::uint8_t>& position,
                         const std::vector<std::uint8_t>& fov, const std::vector<std::uint8_t>& roll) {
    ByteSink sink;
    sink.i32(targetIndex);
    sink.block(position);
    sink.block(fov);
    sink.block(roll);
    return ModelNodeData{1, sink.take(), {}};
}

ModelNodeData targetNode(const std::vector<std::uint8_t>& position) {
    ByteSink sink;
    sink.block(position);
    return ModelNodeData{2, sink.take(), {}};
}

ModelNodeData markerNode(const std::vector<std::uint8_t>& position, const std::vector<std::uint8_t>& value,
                         const std::vector<std::uint32_t>& visibility) {
    ByteSink sink;
    sink.block(position);
    sink.block(value);
    toggleBlock(sink, visibility);
    return ModelNodeData{3, sink.take(), {}};
}

// The origin's three floats follow the disabled word, 12 bytes.
ModelNodeData emitterNode(std::int32_t disabled, std::array<float, 3> origin,
                          const std::vector<std::uint32_t>& visibility) {
    ByteSink sink;
    sink.i32(disabled);
    sink.f32(origin[0]);
    sink.f32(origin[1]);
    sink.f32(origin[2]);
    toggleBlock(sink, visibility);
    return ModelNodeData{4, sink.take(), {}};
}

std::array<std::int32_t, 5> countNodes(const std::vector<ModelNodeData>& roots) {
    std::array<std::int32_t, 5> counts{};
    countInto(roots, counts);
    return counts;
}

std::vector<std::uint8_t> writeModelFile(const ModelFileData& file) {
    ByteSink sink;
    // The header holds five counts in kind order, taken over the whole tree including children, so
    // a reader can size its tables before reading any node.
    for (std::int32_t count : countNodes(file.roots)) {
        sink.i32(count);
    }
    sink.i32(static_cast<std::int32_t>(file.pages.size()));
    // Each page is its palette followed by its index bytes, both raw with no length.
    for (const auto& page : file.pages) {
        writePalette(sink, page.palette);
        sink.raw(page.indices);
    }
    sink.i32(static_cast<std::int32_t>(file.bumpHeights.size()));
    // The bump heights are appended raw, one entry after another, after their count.
    for (const auto& heights : file.bumpHeights) {
        sink.raw(heights);
    }
    sink.i32(static_cast<std::int32_t>(file.materials.size()));
    for (const auto& material : file.materials) {
        sink.i32(material.kind);
        sink.i32(material.page);
        sink.i32(material.bump);
    }
    // The light colour and intensity tracks are length-prefixed blocks.
    sink.block(file.lightColour);
    sink.block(file.lightIntensity);
    toggleBlock(sink, file.lightFrozen);
    // Only the roots are counted here; their children follow inside writeNode.
    sink.i32(static_cast<std::int32_t>(file.roots.size()));
    for (const ModelNodeData& root : file.roots) {
        writeNode(sink, root);
    }
    return sink.take();
}

std::vector<std::uint8_t> writeEffectsFile(const EffectsFileData& file) {
    ByteSink sink;
    writePalette(sink, file.palette1);
    writePicture(sink, file.picture1);
    // The particle targets are a count followed by three floats each, so 100 targets take 4 + 1200
    // bytes.
    sink.i32(static_cast<std::int32_t>(file.particleTargets.size()));
    for (const auto& target : file.particleTargets) {
        sink.f32(target[0]);
        sink.f32(target[1]);
        sink.f32(target[2]);
    }
    writePalette(sink, file.particlePalette);
    writePalette(sink, file.palette2);
    writePicture(sink, file.picture2);
    // The pictures and palettes carry no section markers, so this order is the layout a reader
    // must follow.
    writePicture(sink, file.overlayMask);
    writePicture(sink, file.dissolveMask);
    writePalette(sink, file.flamePalette);
    return sink.take();
}

}  // namespace veldrin::formats
