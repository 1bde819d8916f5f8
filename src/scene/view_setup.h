// Setting up a view: the camera record's axes from a camera or spotlight node and its frustum scale.
#pragma once

#include "scene/scene_state.h"

namespace veldrin {

// The node's position, its cell, and axes aimed at its target point, rolled by the node's roll.
// World z is up; node is a CameraObject or a SpotLight.
void aimCamera(const SceneNode& node, ViewCamera& camera);
// Scales the axes so that the field of view maps to x / z and y / z in -1..1, with a 4:3 picture.
void scaleViewFrustum(const CameraObject& node, ViewCamera& camera);
// Scales the axes to the light's square frustum (|x| <= z, |y| <= z) and sets the beam axes.
void scaleLightFrustum(const SpotLight& spot, ViewCamera& camera);

}  // namespace veldrin
