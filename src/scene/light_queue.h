// A frame's lamp passes as far as they touch the frame and the light map, recorded in order while the
// lamps' geometry is worked out, then replayed by every row worker.
//
// A lamp's light fills read the light map as the occluders before them left it, so each worker keeps a
// light map of its own and replays the map steps (the lamp's pattern, then every occluder) in full, and
// the fills and flares only over the rows it owns. The fills change a pixel's shade byte and the flares
// its light byte, by additions that wrap at 256, and read only the id byte, which nothing here changes:
// each pixel ends as if the steps had been taken on one thread, and the frame's rows stay with the core
// that drew them.
#pragma once

#include <cstdint>
#include <vector>

#include "scene/lens_flare.h"
#include "scene/polygon_clip.h"
#include "scene/scene_state.h"

namespace veldrin {

class LightQueue {
  public:
    // The light map becomes the lamp's pattern (which must stay as it is until the queue is drawn).
    void loadMap(const std::uint8_t* pattern);
    // Zeros the light map under the polygon (fillOccluder).
    void occluder(const ClipPolygon& polygon);
    // The light fills, with the light map as the steps before them left it.
    void lightAffine(std::int32_t id, const ClipPolygon& polygon);
    void lightPerspective(std::int32_t id, const ClipPolygon& polygon);
    void lightShaded(const std::uint8_t* lightRamp, std::int32_t id, const ClipPolygon& polygon);
    // A lens flare sprite, already cut to the frame.
    void flareSprite(const FlareSprite& sprite, std::int32_t amount);

    bool empty() const { return steps_.empty(); }

    // Replays what was recorded, shared between the frame's workers, and empties the queue.
    void drawAll(const SceneState& scene);

  private:
    enum class Kind : std::uint8_t { kLoadMap, kOccluder, kAffine, kPerspective, kShaded, kFlare };
    struct Step {
        Kind kind;
        std::int32_t value;         // the surface id, or the flare's amount
        const std::uint8_t* bytes;  // the pattern or the light ramp
        std::uint32_t first;        // first vertex, or the flare sprite's index
        std::int32_t vertexCount;
    };

    void add(Kind kind, std::int32_t value, const std::uint8_t* bytes, const ClipPolygon& polygon);
    void replay(const SceneState& scene, SceneFrame& frame, std::uint8_t* lightMap) const;

    std::vector<Step> steps_;
    std::vector<ClipVertex> vertices_;
    std::vector<FlareSprite> sprites_;
    std::vector<std::vector<std::uint8_t>> lightMaps_;  // one per worker
};

}  // namespace veldrin
