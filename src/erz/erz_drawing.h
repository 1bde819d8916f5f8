// Drawing a frame of the figure: the camera, projection, the textured wall, the tubes and the falling pieces.
#pragma once

#include <cstdint>

#include "erz/erz_fillers.h"
#include "erz/erz_state.h"
#include "shell/frame_surface.h"

namespace veldrin::erz {

// The camera at eye looking at target; world z is up, and the right axis stays horizontal.
ErzCamera aimCamera(const Vec3& eye, const Vec3& target);

// Where a world point lands on screen (x, y); z is its depth along the camera's forward axis.
struct ScreenPoint {
    float x, y, z;
};
ScreenPoint projectPoint(const ErzState& state, const Vec3& point);

// The fillers' view of the working image.
IndexTarget indexTarget(const ErzState& state);

// Draws rings of 8 points (with their normals) as environment-mapped quads between consecutive
// rings, front faces only.
void drawRings(ErzState& state, const Vec3* points, const Vec3* normals, int rings);
// The wall behind the figure, perspective-textured and never culled.
void drawBackdrop(ErzState& state);
// A path's tube (while any of it is joined) and its falling pieces.
void drawPath(ErzState& state, const ErzPath& path);

// One frame of the figure at sceneTime into the working image: the physics caught up, the tube
// ends rebuilt, the camera evaluated and aimed, the wall and every path drawn.
void drawFigureFrame(ErzState& state, std::int32_t sceneTime);

// Converts the working image into the frame through the palette's frame colours.
void presentIndexImage(const ErzState& state, FrameSurface& surface);

}  // namespace veldrin::erz
