// A bare scene state with a frame, reciprocals and a test texture, for driving the fills directly.
#pragma once

#include <random>
#include <vector>

#include "scene/colour_tables.h"
#include "scene/polygon_clip.h"
#include "scene/scene_state.h"
#include "scene/span_kernels.h"

namespace veldrin::test {

// Every frame pixel starts as kMarker, so after a fill, written() shows exactly the pixels it
// stored to. scene.frame points into this object's own vectors, so they must keep their size while
// fills run.
struct FillFixture {
    FillFixture(int width, int height)
        : frame(std::size_t(width) * height, kMarker), reciprocals(std::max(width, height) + 2) {
        // The count passed is the vector's size, which is also stored as reciprocalCount below.
        buildReciprocals(reciprocals.data(), static_cast<std::int32_t>(reciprocals.size()));
        scene.frame.width = width;
        scene.frame.height = height;
        scene.frame.frameSize = width * height;
        scene.frame.pixels = frame.data();
        scene.frame.reciprocals = reciprocals.data();
        scene.frame.reciprocalCount = static_cast<std::int32_t>(reciprocals.size());
        // The centre is half the size, so a 640 x 480 frame centres on 320.0, 240.0.
        scene.frame.centreX = static_cast<float>(width) * 0.5f;
        scene.frame.centreY = static_cast<float>(height) * 0.5f;
        // Texel (row, column) holds its column, so a pixel's index byte shows the u it sampled.
        for (int row = 0; row < 256; ++row) {
            for (int column = 0; column < 256; ++column) {
                texels[row * 256 + column] = static_cast<std::uint8_t>(column);
            }
        }
        // The material reads the 256 x 256 texel sheet built above.
        material = Material{texels.data(), 0xFFFF};
    }

    // Rows are width pixels apart, and x and y are not checked against the frame.
    std::uint32_t at(int x, int y) const { return frame[std::size_t(y) * scene.frame.width + x]; }
    bool written(int x, int y) const { return at(x, y) != kMarker; }

    // The polygon is cleared first, then takes the vertices in the order given.
    static ClipPolygon polygon(std::initializer_list<ClipVertex> vertices) {
        ClipPolygon p;
        p.clear();
        for (const ClipVertex& v : vertices) {
            p.push(v);
        }
        return p;
    }

    static constexpr std::uint32_t kMarker = 0xDEADBEEF;
    SceneState scene{};
    std::vector<std::uint32_t> frame;
    std::vector<float> reciprocals;
    // A 256 x 256 sheet, with kTexelReadPadding extra bytes after it.
    std::vector<std::uint8_t> texels = std::vector<std::uint8_t>(65536 + kTexelReadPadding);
    Material material{};
};

}  // namespace veldrin::test
