// Recording and replaying the lamps' steps on the frame and the light map.
#include "scene/light_queue.h"

#include <algorithm>
#include <cstring>

#include "scene/light_fills.h"
#include "scene/light_tables.h"
#include "scene/span_kernels.h"

namespace veldrin {

// A map step has no vertices: bytes holds the pattern, and first and vertexCount stay 0.
void LightQueue::loadMap(const std::uint8_t* pattern) {
    steps_.push_back(Step{Kind::kLoadMap, 0, pattern, 0, 0});
}

void LightQueue::occluder(const ClipPolygon& polygon) {
    add(Kind::kOccluder, 0, nullptr, polygon);
}

void LightQueue::lightAffine(std::int32_t id, const ClipPolygon& polygon) {
    add(Kind::kAffine, id, nullptr, polygon);
}

void LightQueue::lightPerspective(std::int32_t id, const ClipPolygon& polygon) {
    add(Kind::kPerspective, id, nullptr, polygon);
}

void LightQueue::lightShaded(const std::uint8_t* lightRamp, std::int32_t id, const ClipPolygon& polygon) {
    add(Kind::kShaded, id, lightRamp, polygon);
}

void LightQueue::flareSprite(const FlareSprite& sprite, std::int32_t amount) {
    // first holds the sprite's index, which is the size of sprites_ before the push.
    steps_.push_back(Step{Kind::kFlare, amount, nullptr, static_cast<std::uint32_t>(sprites_.size()), 0});
    sprites_.push_back(sprite);
}

// first is the polygon's offset into the shared vertex list; replay copies the vertices back out
// from there.
void LightQueue::add(Kind kind, std::int32_t value, const std::uint8_t* bytes, const ClipPolygon& polygon) {
    steps_.push_back(Step{kind, value, bytes, static_cast<std::uint32_t>(vertices_.size()), polygon.count});
    vertices_.insert(vertices_.end(), polygon.vertices, polygon.vertices + polygon.count);
}

void LightQueue::drawAll(const SceneState& scene) {
    if (steps_.empty()) {
        return;
    }
    // Without workers, the frame is one share and one light map.
    const std::int32_t workers = scene.frame.workers == nullptr ? 1 : scene.frame.workers->count();
    // One light map per worker, kept between frames. The padding past the pattern's bytes is sized
    // for texel reads; the copy in replay never writes it.
    lightMaps_.resize(static_cast<std::size_t>(workers));
    for (std::vector<std::uint8_t>& map : lightMaps_) {
        map.resize(kLightPatternBytes + kTexelReadPadding);
    }
    forEachRowShare(scene.frame.workers, [&](const RowShare& share) {
        // Each worker gets its own copy of the frame, so setting its share leaves scene.frame
        // untouched.
        SceneFrame own = scene.frame;
        own.share = share;
        replay(scene, own, lightMaps_[static_cast<std::size_t>(share.index)].data());
    });
    steps_.clear();
    vertices_.clear();
    sprites_.clear();
}

void LightQueue::replay(const SceneState& scene, SceneFrame& frame, std::uint8_t* lightMap) const {
    // The fills read the lamp's pattern itself until an occluder needs a copy to paint on.
    const std::uint8_t* map = nullptr;
    ClipPolygon polygon;
    for (const Step& step : steps_) {
        // Map and flare steps use first for something else, so they build no polygon.
        if (step.kind != Kind::kLoadMap && step.kind != Kind::kFlare) {
            polygon.count = step.vertexCount;
            std::copy(vertices_.begin() + step.first, vertices_.begin() + step.first + step.vertexCount,
                      polygon.vertices);
        }
        switch (step.kind) {
            case Kind::kLoadMap:
                map = step.bytes;
                break;
            case Kind::kOccluder:
                // The worker's own map is filled from the current pattern only at the first
                // occluder after a loadMap. Later occluders then paint on that copy, and a new
                // loadMap makes the next occluder copy again.
                if (map != lightMap) {
                    std::memcpy(lightMap, map, kLightPatternBytes);
                    map = lightMap;
                }
                fillOccluder(lightMap, polygon);
                break;
            case Kind::kAffine:
                fillLightAffine(frame, map, step.value, polygon);
                break;
            case Kind::kPerspective:
                fillLightPerspective(frame, map, step.value, polygon);
                break;
            case Kind::kShaded:
                fillLightShaded(frame, map, step.bytes, step.value, polygon);
                break;
            case Kind::kFlare:
                // For flares, first indexes sprites_ and value is the amount.
                fillFlareSprite(frame, scene.lighting, sprites_[step.first], step.value);
                break;
        }
    }
}

}  // namespace veldrin
