// Recording and drawing the queued surface fills.
#include "scene/fill_queue.h"

#include "scene/edge_walk.h"
#include "scene/scene_fills.h"

namespace veldrin {

void FillQueue::addSurface(QueuedFillKind kind, std::uint32_t pixelTemplate, const Material& material,
                           const ClipPolygon& polygon) {
    add(Fill{kind, pixelTemplate, &material, nullptr, 0, 0}, polygon);
}

void FillQueue::addLightVolume(const std::uint8_t* pattern, const ClipPolygon& polygon) {
    add(Fill{QueuedFillKind::kLightVolume, 0, nullptr, pattern, 0, 0}, polygon);
}

void FillQueue::add(const Fill& fill, const ClipPolygon& polygon) {
    Fill stored = fill;
    // The fill keeps an offset into vertices_ rather than a pointer, since later insertions may
    // move the vector's storage.
    stored.firstVertex = static_cast<std::uint32_t>(vertices_.size());
    stored.vertexCount = polygon.count;
    vertices_.insert(vertices_.end(), polygon.vertices, polygon.vertices + polygon.count);
    fills_.push_back(stored);
}

void FillQueue::drawAll(const SceneFrame& frame) {
    // Each worker draws every fill on its own copy of the frame carrying its row share, so the
    // queue is only read while the shares run.
    forEachRowShare(frame.workers, [&](const RowShare& share) {
        SceneFrame own = frame;
        own.share = share;
        drawShare(own);
    });
    // Emptied only after forEachRowShare returns, so the next frame's recording starts from an
    // empty queue.
    fills_.clear();
    vertices_.clear();
}

void FillQueue::drawShare(SceneFrame& frame) const {
    ClipPolygon polygon;
    for (const Fill& fill : fills_) {
        // The fill routines take a whole ClipPolygon, so each fill's vertices are copied out of
        // the shared array into this local one.
        polygon.count = fill.vertexCount;
        std::copy(vertices_.begin() + fill.firstVertex,
                  vertices_.begin() + fill.firstVertex + fill.vertexCount, polygon.vertices);
        switch (fill.kind) {
            case QueuedFillKind::kAffine:
                fillAffine(frame, fill.pixelTemplate, *fill.material, polygon);
                break;
            case QueuedFillKind::kPerspective:
                fillPerspective(frame, fill.pixelTemplate, *fill.material, polygon);
                break;
            case QueuedFillKind::kLightVolume:
                fillLightVolume(frame, fill.pattern, polygon);
                break;
        }
    }
}

bool polygonHasSpan(const SceneFrame& frame, const ClipPolygon& polygon) {
    bool found = false;
    walkEdges<0>(polygon, frame.height, [&](std::int32_t, const WalkEdge<0>& left, const WalkEdge<0>& right) {
        found = spanLength(ceilFloatToInt(left.x), right.x) > 0;
        // Returning false at the first row with a positive span ends the walk early; found stays
        // false when no row has one.
        return !found;
    });
    return found;
}

}  // namespace veldrin
