// A frame's surface fills, recorded in drawing order while the frame's geometry is worked out, then
// drawn by every row worker over the rows it owns. Each pixel is drawn by one worker, which meets the
// fills in the order they were recorded, so the frame is the same as if each fill had been drawn at
// once.
#pragma once

#include <cstdint>
#include <vector>

#include "scene/polygon_clip.h"
#include "scene/scene_records.h"
#include "scene/scene_state.h"

namespace veldrin {

enum class QueuedFillKind : std::uint8_t { kAffine, kPerspective, kLightVolume };

class FillQueue {
  public:
    // A textured surface (affine or perspective) with its pixel template.
    void addSurface(QueuedFillKind kind, std::uint32_t pixelTemplate, const Material& material,
                    const ClipPolygon& polygon);
    void addLightVolume(const std::uint8_t* pattern, const ClipPolygon& polygon);

    bool empty() const { return fills_.empty(); }

    // Draws what was recorded, shared between the frame's workers, and empties the queue.
    void drawAll(const SceneFrame& frame);

  private:
    struct Fill {
        QueuedFillKind kind;
        std::uint32_t pixelTemplate;
        const Material* material;
        const std::uint8_t* pattern;
        std::uint32_t firstVertex;
        std::int32_t vertexCount;
    };

    void add(const Fill& fill, const ClipPolygon& polygon);
    void drawShare(SceneFrame& frame) const;

    std::vector<Fill> fills_;
    std::vector<ClipVertex> vertices_;
};

// Whether a fill of the polygon would find a row with a span to draw (the rows the fills walk, each
// from ceil(x_left) to ceil(x_right) - 1), wherever the span lies.
bool polygonHasSpan(const SceneFrame& frame, const ClipPolygon& polygon);

}  // namespace veldrin
