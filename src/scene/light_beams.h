// Light beams: fans of thin glowing strips from a lamp to the surfaces it reaches, visible only in
// front of surfaces that lie behind them.
//
// While the lamp's pass lights the surfaces, each lit polygon also goes into a 3 x 32 depth buffer
// seen from the lamp; a ray is then cast for every buffer cell that a surface reached. Whether a
// pixel lies behind a ray is decided per surface id: the cells the ray crosses (walls of cells drawn
// no later than the ray's own cell lie behind it) and the objects' depths in the depth list.
#pragma once

#include <cstdint>
#include <vector>

#include "scene/polygon_clip.h"
#include "scene/scene_state.h"

namespace veldrin {

// A beam depth buffer cell that no surface reached.
inline constexpr float kNoBeamSurface = 10000000000.0f;
// A beam walks at most this many cells (malformed cells could form a cycle).
inline constexpr std::int32_t kBeamMaxCells = 4096;

void resetBeamDepth(float* depth);
// Light-space points (x, y, z with z >= 0.5) onto the buffer: column (x / z + 1) x 16, row
// (y / z + 0.2) x 5; every cell a row covers, one more on each side, keeps the smaller z.
void fillBeamDepth(float* depth, const ClipPolygon& polygon);
// The same for a face that still needs its cut at z = 1.
void fillBeamDepthNear(float* depth, const tracks::Vec3* points, int count);

// The portal through which a segment ending at `end` (the segment vector v) leaves `cell`, not back
// into `previous`: the plane the segment crosses first. t <= 0 places the exit point at end + t v.
struct PortalExit {
    Cell* neighbour;  // nullptr: the segment ends in this cell
    float t;
};
PortalExit findExitPortal(const Cell& cell, const Cell* previous, const tracks::Vec3& v,
                          const tracks::Vec3& end);

// A point or a vector on the screen before the division by z.
struct Homogeneous {
    float x, y, z;

    float axis(bool steep) const { return steep ? y : x; }
};

// One ray of a beam: its ends on the screen and in the world, the cell it starts in, the strip's
// width at its end and the row of the profile it glows with.
struct BeamRayPath {
    Homogeneous start;
    Homogeneous end;
    tracks::Vec3 startPoint;
    tracks::Vec3 endPoint;
    Cell* startCell;
    float width;
    std::int32_t profileRow;
    std::uint32_t viewStamp;
};

// The rays of every lamp of a frame, kept until the lamps' passes are done and then drawn together by
// the frame's workers. A ray only adds to the light bytes, where nothing else of the lamps' passes
// but other additions go, and reads the id bytes, which they leave alone: drawing the rays later
// gives the same frame.
class BeamQueue {
  public:
    void add(const BeamRayPath& ray) { rays_.push_back(ray); }
    // Draws the queued rays, shared between the frame's workers, and empties the queue.
    void drawAll(const SceneState& scene);

  private:
    std::vector<BeamRayPath> rays_;
};

// The beam of the lamp whose pass just ran (the light camera and the depth buffer are its): drawn at
// once, or its rays queued when the scene has a beam queue.
void drawBeam(SceneState& scene, std::uint32_t flags, std::uint32_t viewStamp);

}  // namespace veldrin
