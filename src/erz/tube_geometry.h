// Rings of tube surface points: the ring builder, cap and neck profiles, the shared shapes and the tubes.
#pragma once

#include <cmath>
#include <cstdint>

#include "erz/erz_state.h"
#include "shell/float_functions.h"

namespace veldrin::erz {

inline constexpr float kPi = 3.14159265f;
// 2 pi as a 32-bit float: the neck profile multiplies it by its parameter in single precision.
inline constexpr float kTwoPi = 6.28318531f;
// The angle between ring points: one unit in the last place below pi / 4.
inline constexpr float kRingAngleStep = 0.7853981f;
// One seventh, as the neck divides its length and turn into seven rings.
inline constexpr float kSeventh = 0.142857f;
inline constexpr float kCapRingStep = 0.25f;

// A ring: centre (cx, cz) in the figure plane, the step to the next ring's centre, the
// orientation (a, b) and the radius.
struct RingRecord {
    float cx, cz;
    float sx, sz;
    float a, b;
    float r;
};

// Writes the ring's 8 points: (cx - cos_k a r, sin_k r, cz + cos_k b r). With (a, b) = (sin t,
// cos t) it is the circle around the centre perpendicular to the direction of angle t; with
// (-1, 0) a horizontal circle.
void ring(const RingDirections& directions, const RingRecord& record, Vec3* out);
// The same, then moves the centre on by the step.
void ringAndAdvance(const RingDirections& directions, RingRecord& record, Vec3* out);

// The radius of a cap ring at height t (-1 to 1) on a unit sphere; the 1.001 keeps the tip rings
// from collapsing to a point.
inline float capRadius(float t) {
    return std::sqrt(1.001f - t * t);
}
// The radius of a neck ring at parameter k (0 to 1 along the neck) and how far its normal tilts
// along the tube: a bulge of 0 is a plain cylinder, larger bulges pinch the middle.
inline float neckRadius(float k, float bulge) {
    return 1.0f + bulge * (cosF(kTwoPi * k) - 1.0f);
}
inline float neckTilt(float k, float bulge) {
    return bulge * sinF(kTwoPi * k);
}

// The eight ring directions, the angle accumulated by repeated addition.
RingDirections buildRingDirections();
// The unit sphere of kSphereRings horizontal rings (heights 1 down to -1), its own normals.
void buildSphereShape(const RingDirections& directions, Vec3* sphere);
// The falling drop: a three-ring neck above a hemisphere of five rings, with its normals.
void buildDropShape(const RingDirections& directions, Vec3* drop, Vec3* normals);

// The fixed part of a path's tube: the start cap around point 0 and one ring per interior point.
void buildTubeStart(const RingDirections& directions, ErzPath& path);
// Rebuilds the moving end of a tube with `attachedCount` points still joined (2 or more): the
// neck stretched towards the tip's position at stepFraction, and the end cap. Returns the number
// of rings the tube now has (attachedCount + 14), or 0 when there is no tube end to build.
int rebuildTubeEnd(const RingDirections& directions, ErzPath& path, float stepFraction);

}  // namespace veldrin::erz
