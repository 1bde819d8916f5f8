// The beam depth buffer, the rays of drawBeam with their transitions and object marks, and the strip fill.
#include "scene/light_beams.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "scene/beam_glow.h"
#include "scene/beam_lines.h"
#include "scene/edge_walk.h"
#include "scene/scene_fills.h"
#include "scene/scene_pixel.h"
#include "scene/span_kernels.h"
#include "scene/visibility.h"
#include "shell/rounding.h"

namespace veldrin {

using tracks::Vec3;

namespace {

constexpr float kBeamColumnScale = 16.0f;
constexpr float kBeamRowOffset = 0.2f;
constexpr float kBeamRowScale = 5.0f;
constexpr float kBeamSpreadUp = 0.2f;
// Half-width of a strip at the end of a ray, as a fraction of the screen's half-width.
constexpr float kBeamHalfWidth = 0.04f;
constexpr float kAspectScale = 1.333333f;
// The strip's cross coordinate runs 0 .. this (8.8, about 15 texels of the profile).
constexpr float kStripCross = 3830.0f;
constexpr std::int32_t kSteadyProfileRow = 31;
constexpr std::int32_t kNoWall = -1;
constexpr std::int32_t kMarkCount = 256;
// A surface behind the ray: its mark is all ones, so that it masks the ray's glow in.
constexpr std::uint8_t kMarked = 0xFF;

Homogeneous operator+(const Homogeneous& a, const Homogeneous& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Homogeneous operator*(const Homogeneous& a, float s) {
    return {a.x * s, a.y * s, a.z * s};
}

// The view's linear map from camera space to homogeneous screen coordinates.
Homogeneous homogeneousOf(const SceneFrame& frame, const Vec3& c) {
    return {frame.centreX * (c.x + c.z), frame.centreY * (c.z - c.y), c.z};
}

Vec3 viewAxes(const ViewCamera& view, const Vec3& v) {
    return {dot(v, view.right), dot(v, view.up), dot(v, view.forward)};
}

// The cells a ray crosses, in order from its start: each one's wall id (or kNoWall when the cell was
// not drawn this frame), and the main-axis screen coordinate at which the ray enters it.
struct Transition {
    std::int32_t id;
    std::int32_t coordinate;
};

using Ray = BeamRayPath;

// Whether the lines of a strip, which come in increasing order, are this worker's: rows for a strip drawn
// by rows, columns for one drawn by columns. The answer changes only where a stripe of lines ends, so it is
// asked once a stripe, not at every line (and at every row where the share has a band, whose ends need not
// fall on a stripe's).
class LineOwnership {
  public:
    LineOwnership(const RowShare& share, bool byRows) : share_(share), byRows_(byRows) {}

    bool owns(std::int32_t line) {
        if (line >= decidedUntil_) {
            owned_ = byRows_ ? share_.owns(line) : share_.ownsColumn(line);
            const int shift = byRows_ ? RowShare::kStripeShift : RowShare::kColumnStripeShift;
            decidedUntil_ = byRows_ && share_.hasBand() ? line + 1 : ((line >> shift) + 1) << shift;
        }
        return owned_;
    }

  private:
    const RowShare& share_;
    bool byRows_;
    bool owned_ = false;
    std::int32_t decidedUntil_ = INT32_MIN;
};

// A ray no more than 45 degrees from the vertical on the screen is drawn by rows, any other by
// columns.
bool isSteep(const Ray& ray) {
    const float xs = ray.start.x / ray.start.z;
    const float ys = ray.start.y / ray.start.z;
    const float xe = ray.end.x / ray.end.z;
    const float ye = ray.end.y / ray.end.z;
    return std::fabs(xe - xs) <= std::fabs(ye - ys);
}

class BeamRay {
  public:
    BeamRay(const SceneState& scene, const SceneFrame& frame, const Ray& ray)
        : scene_(scene), frame_(frame), ray_(ray), viewStamp_(ray.viewStamp) {}

    void draw();

  private:
    void collectTransitions();
    void startObjectWalk();
    void applyWall(std::int32_t id);
    bool marksChangeAt(std::int32_t line) const;
    void updateMarks(std::int32_t line);
    float crossingOf(float depth) const;
    void aimAtNextPair();
    void fillStrip(ClipPolygon& strip);

    const SceneState& scene_;
    const SceneFrame& frame_;  // the frame's copy for the rows this ray is drawn into
    const Ray& ray_;
    std::uint32_t viewStamp_;
    bool steep_ = false;
    bool forwards_ = true;
    std::uint8_t marks_[kMarkCount] = {};
    Transition transitions_[kBeamMaxCells];
    std::int32_t transitionCount_ = 0;
    std::int32_t nextTransition_ = 0;  // in consumption order
    std::int32_t boundary_ = kMarkCount;
    // The object walk: the next pair of the depth list whose depth the ray's depth reaches, and the
    // direction of the walk through the list.
    Homogeneous low_{};    // the end with the smaller main-axis coordinate
    Homogeneous delta_{};  // the other end minus low_
    std::int32_t nextPair_ = 0;
    std::int32_t pairStep_ = 0;
    // The line at which the next pair's mark flips, worked out once per pair rather than per line.
    std::int32_t nextPairLine_ = 0;
};

void BeamRay::collectTransitions() {
    const Vec3 v = ray_.endPoint - ray_.startPoint;
    const Homogeneous d = ray_.end + ray_.start * -1.0f;
    const float h = ray_.end.axis(steep_);
    const float z = ray_.end.z;
    const float dh = d.axis(steep_);
    Cell* cell = ray_.startCell;
    const Cell* previous = nullptr;
    transitionCount_ = 0;
    while (cell != nullptr && transitionCount_ < kBeamMaxCells) {
        const bool drawn = cell->drawStamp == viewStamp_ && cell->drawEntry != nullptr;
        transitions_[transitionCount_].id = drawn ? cell->drawEntry->surfaceId : kNoWall;
        transitionCount_ += 1;
        const PortalExit exit = findExitPortal(*cell, previous, v, ray_.endPoint);
        if (exit.neighbour == nullptr || transitionCount_ == kBeamMaxCells) {
            break;
        }
        transitions_[transitionCount_].coordinate = ceilToInt((h + exit.t * dh) / (z + exit.t * d.z));
        previous = cell;
        cell = exit.neighbour;
    }
}

void BeamRay::applyWall(std::int32_t id) {
    if (id == kNoWall) {
        return;
    }
    id = std::clamp(id, 0, kMarkCount);
    if (id >= boundary_) {
        std::fill(marks_ + boundary_, marks_ + id, std::uint8_t{0});
    } else {
        std::fill(marks_ + id, marks_ + boundary_, kMarked);
    }
    boundary_ = id;
}

float BeamRay::crossingOf(float depth) const {
    return (low_.axis(steep_) + ((depth - low_.z) / delta_.z) * delta_.axis(steep_)) / depth;
}

void BeamRay::aimAtNextPair() {
    const DepthList& list = *scene_.lighting.depthList;
    if (pairStep_ != 0 && nextPair_ >= 0 && nextPair_ < list.count) {
        nextPairLine_ = ceilFloatToInt(crossingOf(list.pairs[nextPair_].depth));
    } else {
        nextPairLine_ = std::numeric_limits<std::int32_t>::max();  // no pair left to cross
    }
}

void BeamRay::startObjectWalk() {
    const DepthList& list = *scene_.lighting.depthList;
    const float zA = low_.z;
    const float zB = low_.z + delta_.z;
    std::int32_t i = 0;
    while (i < list.count && zA <= list.pairs[i].depth) {
        marks_[list.pairs[i].id & 0xFF] = kMarked;
        i += 1;
    }
    if (zA > zB) {
        nextPair_ = i;
        pairStep_ = 1;
    } else if (zA < zB) {
        nextPair_ = i - 1;
        pairStep_ = -1;
    } else {
        nextPair_ = -1;  // the ray keeps one depth: nothing crosses it
        pairStep_ = 0;
    }
    aimAtNextPair();
}

// Whether updateMarks(line) would change any mark.
bool BeamRay::marksChangeAt(std::int32_t line) const {
    const bool wall =
        forwards_ ? nextTransition_ < transitionCount_ && line >= transitions_[nextTransition_].coordinate
                  : nextTransition_ > 0 && line >= transitions_[nextTransition_].coordinate;
    return wall || line >= nextPairLine_;
}

void BeamRay::updateMarks(std::int32_t line) {
    if (forwards_) {
        while (nextTransition_ < transitionCount_ && line >= transitions_[nextTransition_].coordinate) {
            applyWall(transitions_[nextTransition_].id);
            nextTransition_ += 1;
        }
    } else {
        while (nextTransition_ > 0 && line >= transitions_[nextTransition_].coordinate) {
            applyWall(transitions_[nextTransition_ - 1].id);
            nextTransition_ -= 1;
        }
    }
    // A line number never reaches the int32 maximum, so a ray with no pair left stops here.
    while (line >= nextPairLine_) {
        marks_[scene_.lighting.depthList->pairs[nextPair_].id & 0xFF] ^= kMarked;
        nextPair_ += pairStep_;
        aimAtNextPair();
    }
}

void BeamRay::draw() {
    const float xs = ray_.start.x / ray_.start.z;
    const float ys = ray_.start.y / ray_.start.z;
    const float xe = ray_.end.x / ray_.end.z;
    const float ye = ray_.end.y / ray_.end.z;
    steep_ = isSteep(ray_);
    const float mainStart = steep_ ? ys : xs;
    const float mainEnd = steep_ ? ye : xe;
    forwards_ = mainStart <= mainEnd;
    collectTransitions();
    low_ = forwards_ ? ray_.start : ray_.end;
    const Homogeneous high = forwards_ ? ray_.end : ray_.start;
    delta_ = high + low_ * -1.0f;
    startObjectWalk();
    if (transitionCount_ == 0) {
        nextTransition_ = 0;  // a ray in no cell: no wall lies behind it
    } else if (forwards_) {
        applyWall(transitions_[0].id);
        nextTransition_ = 1;
    } else {
        applyWall(transitions_[transitionCount_ - 1].id);
        nextTransition_ = transitionCount_ - 1;
    }
    const SceneFrame& frame = frame_;
    const float halfWidth =
        steep_ ? kBeamHalfWidth * frame.centreX : frame.centreY * kAspectScale * kBeamHalfWidth;
    const float w0 = forwards_ ? -halfWidth : halfWidth;
    const float endHalf = w0 / ray_.end.z * ray_.width;
    // In the strip's own frame: y along the main axis, x across it.
    const float acrossStart = steep_ ? xs : ys;
    const float acrossEnd = steep_ ? xe : ye;
    ClipPolygon strip;
    strip.clear();
    strip.push(ClipVertex{acrossStart, mainStart, 1.0f, {0.0f}});
    strip.push(ClipVertex{acrossStart, mainStart, 1.0f, {kStripCross}});
    strip.push(ClipVertex{acrossEnd - endHalf, mainEnd, 1.0f, {kStripCross}});
    strip.push(ClipVertex{acrossEnd + endHalf, mainEnd, 1.0f, {0.0f}});
    const float across = static_cast<float>(steep_ ? frame.width : frame.height);
    if (clipAcross(strip, 1, across)) {
        fillStrip(strip);
    }
}

void BeamRay::fillStrip(ClipPolygon& strip) {
    const SceneFrame& frame = frame_;
    const std::int32_t lines = steep_ ? frame.height : frame.width;
    const std::int32_t across = steep_ ? frame.width : frame.height;
    const std::uint8_t* profile = scene_.lighting.beamProfile + ray_.profileRow * kBeamProfileColumns;
    std::uint8_t glow[kBeamProfileColumns + 1] = {};
    std::copy(profile, profile + kBeamProfileColumns, glow);
    const SceneSpanKernels& kernels = sceneSpanKernels();
    auto* bytes = reinterpret_cast<std::uint8_t*>(frame.pixels);
    const std::size_t lineStride = steep_ ? std::size_t(frame.width) * 4 : 4;
    const std::size_t pixelStride = steep_ ? 4 : std::size_t(frame.width) * 4;
    const BeamLineLayout layout{lineStride, pixelStride, across, frame.reciprocals, frame.reciprocalCount};
    // Lines wait in a batch for as long as the marks stay as they are, so that the kernels set them up
    // together and take the marks and the profile in once for all of them.
    BeamLineBatch batch;
    GlowLine glowLines[kBeamLineBatch];
    auto drawBatch = [&] {
        if (batch.count > 0) {
            const std::int32_t count = kernels.glowSetup(batch, layout, glowLines);
            kernels.glowLines(bytes, pixelStride, glowLines, count, glow, marks_);
            batch.count = 0;
        }
    };
    LineOwnership ownership(frame.share, steep_);
    walkEdges<1>(strip, lines, [&](std::int32_t line, const WalkEdge<1>& a, const WalkEdge<1>& b) {
        if (!ownership.owns(line)) {
            return;  // a line that another worker draws; the marks catch up at the next line drawn here
        }
        if (marksChangeAt(line)) {
            drawBatch();
            updateMarks(line);
        }
        batch.add(line, a.x, a.field[0], b.x, b.field[0]);
        if (batch.count == kBeamLineBatch) {
            drawBatch();
        }
    });
    drawBatch();
}

// The cell the ray is in where its start was cut at the view's near plane: walked from the lamp's
// cell through the portals the segment crosses before the cut point (at cutT from the end).
Cell* cellAtCut(Cell* cell, const Vec3& v, const Vec3& end, float cutT) {
    const Cell* previous = nullptr;
    for (std::int32_t steps = 0; cell != nullptr && steps < kBeamMaxCells; ++steps) {
        const PortalExit exit = findExitPortal(*cell, previous, v, end);
        if (exit.neighbour == nullptr || exit.t >= cutT) {
            return cell;
        }
        previous = cell;
        cell = exit.neighbour;
    }
    return cell;
}

// Cells [first, last] of a beam depth row, z running from zLeft to zRight over them.
void depthRow(float* row, float xLeft, float zLeft, float xRight, float zRight) {
    if (xLeft > xRight) {
        std::swap(xLeft, xRight);
        std::swap(zLeft, zRight);
    }
    const std::int32_t first = ceilToInt(xLeft) - 1;
    const std::int32_t end = ceilToInt(xRight) + 1;
    const std::int32_t count = end - first;
    if (count <= 0) {
        return;
    }
    const float step = (zRight - zLeft) / static_cast<float>(count);
    for (std::int32_t c = std::max(first, 0); c < std::min(end, kBeamColumns); ++c) {
        const float z = zLeft + static_cast<float>(c - first) * step;
        row[c] = std::min(row[c], z);
    }
}

}  // namespace

void resetBeamDepth(float* depth) {
    std::fill(depth, depth + kBeamRows * kBeamColumns, kNoBeamSurface);
}

void fillBeamDepth(float* depth, const ClipPolygon& polygon) {
    ClipPolygon mapped;
    mapped.clear();
    for (int i = 0; i < polygon.count; ++i) {
        const ClipVertex& p = polygon.vertices[i];
        mapped.push(ClipVertex{
            (p.x / p.z + 1.0f) * kBeamColumnScale, (p.y / p.z + kBeamRowOffset) * kBeamRowScale, p.z, {p.z}});
    }
    if (mapped.count < 3) {
        return;
    }
    walkEdges<1>(mapped, kBeamRows, [&](std::int32_t y, const WalkEdge<1>& left, const WalkEdge<1>& right) {
        depthRow(depth + y * kBeamColumns, left.x, left.field[0], right.x, right.field[0]);
    });
}

void fillBeamDepthNear(float* depth, const Vec3* points, int count) {
    ClipPolygon clipped;
    clipped.clear();
    for (int k = 0; k < count; ++k) {
        const Vec3& c = points[k];
        const Vec3& d = points[(k + 1) % count];
        const bool inFront = c.z >= 1.0f;
        if (inFront) {
            clipped.push(ClipVertex{c.x, c.y, c.z, {}});
        }
        if (inFront == (d.z >= 1.0f)) {
            continue;
        }
        const Vec3& c0 = inFront ? d : c;
        const Vec3& c1 = inFront ? c : d;
        const float t = (1.0f - c0.z) / (c1.z - c0.z);
        clipped.push(ClipVertex{c0.x + (c1.x - c0.x) * t, c0.y + (c1.y - c0.y) * t, 1.0f, {}});
    }
    fillBeamDepth(depth, clipped);
}

PortalExit findExitPortal(const Cell& cell, const Cell* previous, const Vec3& v, const Vec3& end) {
    PortalExit best{nullptr, 0.0f};
    for (std::int32_t p = 0; p < cell.planeCount; ++p) {
        const CellPlane& plane = cell.planes[p];
        if (plane.neighbour == previous) {
            continue;
        }
        const float d = dot(plane.point - end, plane.normal);
        if (d < 0.0f) {
            continue;
        }
        const float t = d / dot(v, plane.normal);
        if (t < best.t) {
            best = PortalExit{plane.neighbour, t};
        }
    }
    return best;
}

void drawBeam(SceneState& scene, std::uint32_t flags, std::uint32_t viewStamp) {
    const ViewCamera& view = scene.view.camera;
    const ViewCamera& light = scene.lighting.camera;
    const SceneFrame& frame = scene.frame;
    const float* depth = scene.lighting.beamDepth;
    const float widthFactor = view.frustumFactor * light.frustumFactor;
    const Homogeneous lamp = homogeneousOf(frame, toCameraSpace(view, light.position));
    for (std::int32_t m = 0; m < kBeamRows; ++m) {
        for (std::int32_t k = 0; k < kBeamColumns; ++k) {
            const float zHit = depth[m * kBeamColumns + k];
            if (zHit >= kNoBeamSurface) {
                continue;
            }
            const Vec3 dir = light.forward + light.beamRight * (static_cast<float>(k) / 16.0f - 1.0f) +
                             light.beamUp * kBeamSpreadUp * static_cast<float>(m - 1);
            const Vec3 v = dir * zHit;
            Ray ray{lamp,
                    lamp + homogeneousOf(frame, viewAxes(view, v)),
                    light.position,
                    light.position + v,
                    light.startCell,
                    widthFactor * zHit,
                    kSteadyProfileRow,
                    viewStamp};
            const Homogeneous offset = homogeneousOf(frame, viewAxes(view, v));
            if (ray.start.z < 1.0f && ray.end.z < 1.0f) {
                continue;
            }
            if (ray.start.z < 1.0f) {
                const float s = (1.0f - ray.start.z) / (ray.end.z - ray.start.z);
                ray.startCell = cellAtCut(ray.startCell, v, ray.endPoint, s - 1.0f);
                ray.start = lamp + offset * s;
                ray.startPoint = light.position + v * s;
            } else if (ray.end.z < 1.0f) {
                const float s = (1.0f - ray.start.z) / (ray.end.z - ray.start.z);
                ray.end = lamp + offset * s;
                ray.endPoint = light.position + v * s;
                ray.width = ray.width * s;
            }
            if ((flags & kSpotAnimatedPattern) != 0) {
                // The three rows of rays flicker out of step: 256 ms apart, 128 ms for rays drawn
                // by columns.
                const std::uint32_t phase =
                    scene.time + static_cast<std::uint32_t>(3 - m) * (isSteep(ray) ? 256u : 128u);
                ray.profileRow = scene.lighting.beamFlicker[((phase >> 5) & 31) * 32 + (31 - k)];
            }
            if (scene.beamQueue != nullptr) {
                scene.beamQueue->add(ray);
            } else {
                BeamRay(scene, frame, ray).draw();
            }
        }
    }
}

// Rays drawn by rows share their rows between the workers, and rays drawn by columns their columns
// (in wider stripes, since a column touches every row's cache lines):
// all the first kind, then all the second, so that no two workers ever add to the same pixel at once.
// A ray's additions wrap at 256 and so do not depend on their order.
void BeamQueue::drawAll(const SceneState& scene) {
    for (const bool steep : {true, false}) {
        forEachRowShare(scene.frame.workers, [&](const RowShare& share) {
            SceneFrame own = scene.frame;
            own.share = share;
            for (const Ray& ray : rays_) {
                if (isSteep(ray) == steep) {
                    BeamRay(scene, own, ray).draw();
                }
            }
        });
    }
    rays_.clear();
}

}  // namespace veldrin
