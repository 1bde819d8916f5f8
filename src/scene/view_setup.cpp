// Camera aiming and frustum scaling.
#include "scene/view_setup.h"

#include <cmath>

#include "shell/float_functions.h"

namespace veldrin {

using tracks::Vec3;

namespace {

// Just below pi / 2, as the show has always used: the view's scale is tan(this - fov).
constexpr float kQuarterTurn = 1.570796f;
// Vertical scale of a 4:3 picture: the vertical half-extent is 0.75 tan(fov) at every frame size.
constexpr float kAspectScale = 1.333333f;
// Beam axes: the beam fans out to this fraction of the light's frustum.
constexpr float kBeamSpread = 0.914286f;

const TargetPoint* targetOf(const SceneNode& node) {
    if (node.kind() == NodeKind::kCamera) {
        return static_cast<const CameraObject&>(node).target;
    }
    return static_cast<const SpotLight&>(node).target;
}

float rollOf(const SceneNode& node) {
    if (node.kind() == NodeKind::kCamera) {
        return static_cast<const CameraObject&>(node).roll;
    }
    return static_cast<const SpotLight&>(node).roll;
}

}  // namespace

void aimCamera(const SceneNode& node, ViewCamera& camera) {
    camera.startCell = node.cell;
    camera.position = node.position;
    const Vec3 d = targetOf(node)->position - node.position;
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    const Vec3 forward{d.x / length, d.y / length, d.z / length};
    const float h = std::sqrt(d.x * d.x + d.y * d.y);
    const Vec3 right{d.y / h, -d.x / h, 0.0f};
    const Vec3 up{right.y * forward.z, -right.x * forward.z, right.x * forward.y - right.y * forward.x};
    const float roll = rollOf(node);
    const float c = cosF(roll);
    const float s = sinF(roll);
    camera.forward = forward;
    camera.right = right * c + up * s;
    camera.up = up * c - right * s;
}

void scaleViewFrustum(const CameraObject& node, ViewCamera& camera) {
    const float t = tanF(kQuarterTurn - node.fov);
    camera.frustumFactor = t;
    camera.right = camera.right * t;
    camera.up = camera.up * t * kAspectScale;
}

void scaleLightFrustum(const SpotLight& spot, ViewCamera& camera) {
    camera.lightFlags = spot.flags;
    const float t = tanF(spot.cone);
    camera.frustumFactor = t;
    camera.beamRight = camera.right * kBeamSpread * t;
    camera.beamUp = camera.up * kBeamSpread * t;
    camera.right = Vec3{camera.right.x / t, camera.right.y / t, camera.right.z / t};
    camera.up = Vec3{camera.up.x / t, camera.up.y / t, camera.up.z / t};
}

}  // namespace veldrin
