// Writing the main part's two members: "mainpart.mv2" (pages, materials, global light, node tree) and
// "2dfx.bin" (pictures, particle targets, palettes), field by field as the loader reads them.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "tools/formats/track_writers.h"

namespace veldrin::formats {

using Palette = std::array<std::uint8_t, 768>;  // 256 x R, G, B

// An 8-bit picture, rows top to bottom.
struct IndexedPicture {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint8_t> pixels;
};

struct ModelCorner {
    std::int32_t vertex;
    float u, v;  // texels x 65536
};
using ModelTriangle = std::array<ModelCorner, 3>;

struct ModelTriangleGroup {
    std::int32_t material = 0;
    std::int32_t filler = 0;  // the filler type
    std::vector<ModelTriangle> triangles;
};

// A mesh's data as stored. flags is the file's value (the reader adds 3). Tracks are the stored bytes:
// smooth and rotation tracks without their length, delta tracks in their stored form.
struct ModelMesh {
    std::int32_t flags = 0;
    std::int32_t vertexCount = 0;
    std::vector<std::array<float, 3>> vertices;  // written unless the stored flags have bit 8
    std::vector<std::uint8_t> shadeTrack;        // written when the stored flags have 0x30
    std::int32_t triangleCapacity = -1;          // -1: the number of triangles in the groups
    std::vector<ModelTriangleGroup> groups;
    std::vector<std::uint8_t> positionTrack;  // smooth, or delta with stored flag 4
    std::vector<std::uint8_t> rotationTrack;  // without stored flag 4
    std::vector<std::uint8_t> vertexTrack;    // delta, with stored flags 4 and 8
    std::vector<std::uint32_t> visibility;    // toggle times
};

// The file's mesh flags as the reader stores them.
inline std::int32_t storedMeshFlags(std::int32_t fileFlags) {
    return fileFlags + 3;
}

// A node: its kind (0 mesh, 1 camera, 2 target, 3 marker, 4 emitter), its kind data and its children.
struct ModelNodeData {
    std::int32_t kind = 0;
    std::vector<std::uint8_t> data;
    std::vector<ModelNodeData> children;
};

ModelNodeData meshNode(const ModelMesh& mesh);
// targetIndex counts target nodes in file order across the whole file.
ModelNodeData cameraNode(std::int32_t targetIndex, const std::vector<std::uint8_t>& position,
                         const std::vector<std::uint8_t>& fov, const std::vector<std::uint8_t>& roll);
ModelNodeData targetNode(const std::vector<std::uint8_t>& position);
ModelNodeData markerNode(const std::vector<std::uint8_t>& position, const std::vector<std::uint8_t>& value,
                         const std::vector<std::uint32_t>& visibility);
ModelNodeData emitterNode(std::int32_t disabled, std::array<float, 3> origin,
                          const std::vector<std::uint32_t>& visibility);

struct ModelFileData {
    struct TexturePage {
        Palette palette;
        std::vector<std::uint8_t> indices;  // 256 x 256
    };
    struct Material {
        std::int32_t kind;  // 0 textured; any other: the flame's dynamic page
        std::int32_t page;
        std::int32_t bump;  // -1: none
    };
    std::vector<TexturePage> pages;
    std::vector<std::vector<std::uint8_t>> bumpHeights;  // 256 x 256 each
    std::vector<Material> materials;
    std::vector<std::uint8_t> lightColour;     // smooth track of 3
    std::vector<std::uint8_t> lightIntensity;  // smooth track of 1
    std::vector<std::uint32_t> lightFrozen;    // toggle times
    std::vector<ModelNodeData> roots;
};

// The node counts per kind of a tree, as the file announces them.
std::array<std::int32_t, 5> countNodes(const std::vector<ModelNodeData>& roots);
std::vector<std::uint8_t> writeModelFile(const ModelFileData& file);

struct EffectsFileData {
    Palette palette1;
    IndexedPicture picture1;
    std::vector<std::array<float, 3>> particleTargets;
    Palette particlePalette;
    Palette palette2;
    IndexedPicture picture2;
    IndexedPicture overlayMask;
    IndexedPicture dissolveMask;
    Palette flamePalette;
};

std::vector<std::uint8_t> writeEffectsFile(const EffectsFileData& file);

}  // namespace veldrin::formats
