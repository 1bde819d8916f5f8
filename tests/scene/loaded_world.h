// Loads a test world through the real loader into a fresh harness.
#pragma once

#include <memory>

#include "scene/scene_loader.h"
#include "scene_harness.h"
#include "test_world.h"

namespace veldrin::test {

// Keeps the harness behind a pointer and loads the scene through its context, so the scene is used
// only while this object, and with it the harness, is alive.
struct LoadedWorld {
    explicit LoadedWorld(const WorldFile& world, int width = 320, int height = 240, std::int32_t camera = 0,
                         std::int32_t variant = 0)
        : harness(std::make_unique<SceneHarness>(width, height)) {
        // The loader reads the world from the stream member "scene.bin", so the bytes have to be
        // in place before the context is taken and loadScene runs.
        harness->stream.members["scene.bin"] = world.file.bytes();
        ShowContext context = harness->context();
        scene = loadScene(context, camera, variant, 0);
    }
    template <typename T = SceneNode>
    T* record(int type, int index) const {
        // T must be the record type that type number holds; the cast is not checked and the index
        // is not range-checked here.
        return static_cast<T*>(scene->world.types[type].record(index));
    }

    std::unique_ptr<SceneHarness> harness;
    SceneState* scene = nullptr;
};

}  // namespace veldrin::test
