// A headless frame, clock, arena and in-memory members around the main part's loader, and small
// members built for tests.
#pragma once

#include <string>
#include <vector>

#include "support/show_harness.h"
#include "tools/content/scene_motion.h"
#include "tools/formats/mainpart_writer.h"

namespace veldrin::test {

// The main part's loader inherits the scene part's rounding when the show plays them in order.
struct MainHarness : ShowHarness {
    using ShowHarness::ShowHarness;
    ShowContext context(RoundingMode rounding = RoundingMode::kUpward) {
        return ShowHarness::context(rounding);
    }
};

inline formats::Palette greyPalette() {
    formats::Palette palette{};
    for (int i = 0; i < 256; ++i) {
        palette[3 * i] = static_cast<std::uint8_t>(i);
        palette[3 * i + 1] = static_cast<std::uint8_t>(255 - i);
        palette[3 * i + 2] = static_cast<std::uint8_t>(i / 2);
    }
    return palette;
}

// Index (x + 3y) mod 256: neighbouring pixels differ, so scaling mistakes show.
inline formats::IndexedPicture patternPicture(std::int32_t width, std::int32_t height) {
    formats::IndexedPicture picture{width, height, {}};
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            picture.pixels.push_back(static_cast<std::uint8_t>(x + 3 * y));
        }
    }
    return picture;
}

// A small but complete model file: one page, one material, a camera looking at a target, one mesh.
inline formats::ModelFileData minimalModel() {
    formats::ModelFileData file;
    file.pages.push_back({greyPalette(), std::vector<std::uint8_t>(65536, 7)});
    file.materials.push_back({0, 0, -1});
    file.lightColour = formats::constantTrack({1.0f, 0.9f, 0.8f});
    file.lightIntensity = formats::constantTrack({1.0f});
    file.roots.push_back(formats::targetNode(formats::constantTrack({0, 10, 0})));
    file.roots.push_back(formats::cameraNode(0, formats::constantTrack({0, 0, 0}),
                                             formats::constantTrack({0.7f}), formats::constantTrack({0.0f})));
    formats::ModelMesh mesh;
    mesh.vertexCount = 3;
    mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const formats::ModelTriangle triangle = {formats::ModelCorner{0, 0, 0}, formats::ModelCorner{1, 65536, 0},
                                             formats::ModelCorner{2, 0, 65536}};
    mesh.groups.push_back({0, 0, {triangle}});
    mesh.positionTrack = formats::constantTrack({0, 5, 0});
    mesh.rotationTrack = tools::constantRotation(tools::kNoRotation);
    file.roots.push_back(formats::meshNode(mesh));
    return file;
}

inline formats::EffectsFileData minimalEffects(std::int32_t width = 320, std::int32_t height = 240) {
    formats::EffectsFileData file;
    file.palette1 = greyPalette();
    file.picture1 = patternPicture(width, height);
    file.particlePalette = greyPalette();
    file.palette2 = greyPalette();
    file.picture2 = patternPicture(width, height);
    file.overlayMask = patternPicture(width, height);
    file.dissolveMask = patternPicture(width, height);
    file.flamePalette = greyPalette();
    return file;
}

}  // namespace veldrin::test
