// Camera basis, projection, sphere-mapped tube quads, the wall and the frame's conversion to true colour.
#include "erz/erz_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "erz/tube_geometry.h"
#include "erz/tube_physics.h"

namespace veldrin::erz {
namespace {

// Screen scale of the view: a horizontal field of about 53 degrees, the vertical one matched to
// 4:3 frames.
constexpr float kHorizontalScale = 2.0f;
// This is 2.0 times 4/3, so with halfWidth to halfHeight at 4:3, equal world offsets across and up
// move a point by equal pixel counts.
constexpr float kVerticalScale = 2.66667f;

// The wall: a 26 x 30 quad one unit behind the figure plane, its texture inset by a thousandth
// so that no edge samples the neighbouring tile.
struct WallCorner {
    Vec3 position;
    float u, v;
};
// The corners run around the quad, and v is 0.999 at z = -15 but 0.001 at z = 15, so the texture's
// first row lies along the wall's top, world z being up.
constexpr WallCorner kWall[4] = {
    {{-4.0f, 1.0f, -15.0f}, 0.001f, 0.999f},
    {{-4.0f, 1.0f, 15.0f}, 0.001f, 0.001f},
    {{22.0f, 1.0f, 15.0f}, 0.999f, 0.001f},
    {{22.0f, 1.0f, -15.0f}, 0.999f, 0.999f},
};

// Faces whose corners run the other way on screen face away from the camera.
bool facesCamera(const ProjectedCorner& a, const ProjectedCorner& b, const ProjectedCorner& c) {
    // This is the sign of the cross product of edges a-b and a-c; with screen y down, a (0,0), b
    // (1,0), c (0,1) gives 1 > 0, the clockwise order the fillers walk.
    return (c.y - a.y) * (b.x - a.x) > (c.x - a.x) * (b.y - a.y);
}

}  // namespace

// Right is forward's horizontal part turned a quarter turn and normalised, and up is right cross
// forward; eye (0,0,0) aimed at (0,1,0) gives right (1,0,0) and up (0,0,1).
ErzCamera aimCamera(const Vec3& eye, const Vec3& target) {
    ErzCamera camera{};
    camera.eye = eye;
    const Vec3 d = target - eye;
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    camera.forward = {d.x / length, d.y / length, d.z / length};
    const float level = std::sqrt(d.x * d.x + d.y * d.y);
    camera.right = {d.y / level, -d.x / level, 0.0f};
    const Vec3& r = camera.right;
    const Vec3& f = camera.forward;
    camera.up = {r.y * f.z, -r.x * f.z, r.x * f.y - r.y * f.x};
    return camera;
}

// A point on the forward axis lands at (halfWidth, halfHeight); one whose right offset is half its
// depth lands at x = 2 * halfWidth. Screen y grows downward, hence the minus on the up part.
ScreenPoint projectPoint(const ErzState& state, const Vec3& point) {
    const ErzCamera& camera = state.camera;
    const Vec3 e = point - camera.eye;
    const float z = dot(e, camera.forward);
    return {(1.0f + kHorizontalScale * dot(e, camera.right) / z) * state.halfWidth,
            (1.0f - kVerticalScale * dot(e, camera.up) / z) * state.halfHeight, z};
}

IndexTarget indexTarget(const ErzState& state) {
    return IndexTarget{state.indexImage, state.width, state.height, state.reciprocals, state.rounding};
}

void drawRings(ErzState& state, const Vec3* points, const Vec3* normals, int rings) {
    ProjectedCorner* projected = state.projected;
    const ErzCamera& camera = state.camera;
    // Rings past kMaxRings are dropped, and state.projected is overwritten on every call.
    const int count = std::min(rings, kMaxRings) * kRingPoints;
    for (int i = 0; i < count; ++i) {
        const ScreenPoint screen = projectPoint(state, points[i]);
        // Sphere mapping: the normal's screen components pick the environment texel.
        projected[i] = {screen.x, screen.y, (1.0f + dot(normals[i], camera.right)) * state.envScaleU,
                        (1.0f + dot(normals[i], camera.up)) * state.envScaleV};
    }
    const IndexTarget target = indexTarget(state);
    const auto width = static_cast<float>(state.width);
    // The loop turns n rings into n - 1 bands of kRingPoints quads each.
    for (int ring = 0; ring + 1 < count / kRingPoints; ++ring) {
        const ProjectedCorner* near = projected + ring * kRingPoints;
        const ProjectedCorner* far = near + kRingPoints;
        for (int k = 0; k < kRingPoints; ++k) {
            // The band's last quad joins the ring's last point back to its first.
            const int next = (k + 1) % kRingPoints;
            const ProjectedCorner quad[4] = {near[k], near[next], far[next], far[k]};
            if (!facesCamera(quad[0], quad[1], quad[2])) {
                continue;
            }
            ProjectedCorner clipped[kMaxClippedCorners];
            const int corners = clipAffineX(quad, 4, width, clipped);
            if (corners >= 3) {
                fillAffine(target, clipped, corners, state.envTexture);
            }
        }
    }
}

void drawBackdrop(ErzState& state) {
    DepthCorner corners[4];
    for (int i = 0; i < 4; ++i) {
        // The wall's 0..1 coordinates are scaled into the backdrop texture's units; the wall gets
        // no facing test.
        const ScreenPoint screen = projectPoint(state, kWall[i].position);
        corners[i] = {screen.x, screen.y, screen.z, kWall[i].u * state.backdropScaleU,
                      kWall[i].v * state.backdropScaleV};
    }
    DepthCorner clipped[kMaxClippedCorners];
    const int count = clipDepthX(corners, 4, static_cast<float>(state.width), clipped);
    if (count >= 3) {
        fillPerspective(indexTarget(state), clipped, count, state.backdropTexture);
    }
}

void drawPath(ErzState& state, const ErzPath& path) {
    // The tube is drawn only once at least two points are joined, and then with kExtraRings rings
    // past them.
    if (path.attachedCount >= 2) {
        drawRings(state, path.ringPoints, path.ringNormals, path.attachedCount + kExtraRings);
    }
    forEachFallingPiece(path, [&](std::int32_t index, PieceShape shape) {
        const ErzPoint& point = path.points[index];
        // A piece sits at its position moved on by stepFraction of its velocity; the path's y
        // becomes world z, in the plane y = 0.
        const Vec3 offset{point.x + point.vx * state.stepFraction, 0.0f,
                          point.y + point.vy * state.stepFraction};
        const bool sphere = shape == PieceShape::kSphere;
        const int rings = sphere ? kSphereRings : kDropRings;
        const Vec3* points = sphere ? state.sphereShape : state.dropShape;
        for (int i = 0; i < rings * kRingPoints; ++i) {
            state.placedShape[i] = points[i] + offset;
        }
        // The sphere's template points also serve as its normals; the drop has a separate normal
        // table.
        drawRings(state, state.placedShape, sphere ? state.sphereShape : state.dropNormals, rings);
    });
}

void drawFigureFrame(ErzState& state, std::int32_t sceneTime) {
    // There is no depth buffer, so whatever is drawn later covers what was drawn earlier on this
    // cleared image.
    std::memset(state.indexImage, 0,
                static_cast<std::size_t>(state.width) * static_cast<std::size_t>(state.height));
    catchUpPhysics(state, sceneTime);
    for (std::int32_t i = 0; i < state.pathCount; ++i) {
        rebuildTubeEnd(state.ringDirections, state.paths[i], state.stepFraction);
    }
    float eye[3];
    float target[3];
    evalSmoothTrack(3, *state.eyeTrack, static_cast<std::uint32_t>(sceneTime), eye);
    evalSmoothTrack(3, *state.targetTrack, static_cast<std::uint32_t>(sceneTime), target);
    state.camera = aimCamera(vec3From(eye), vec3From(target));
    // The wall is drawn first so that the paths are drawn over it.
    drawBackdrop(state);
    for (std::int32_t i = 0; i < state.pathCount; ++i) {
        drawPath(state, state.paths[i]);
    }
}

void presentIndexImage(const ErzState& state, FrameSurface& surface) {
    // Only the overlap of the two sizes is copied, and each byte is looked up in frameColors.
    const int width = std::min(state.width, surface.width);
    const int height = std::min(state.height, surface.height);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* source = state.indexImage + static_cast<std::size_t>(y) * state.width;
        std::uint32_t* out = surface.row(y);
        for (int x = 0; x < width; ++x) {
            out[x] = state.frameColors[source[x]];
        }
    }
}

}  // namespace veldrin::erz
