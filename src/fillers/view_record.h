// The camera record that projection and the particle kernels read: translation, view axes, frame and clip
// rectangle.
#pragma once

#include <cstdint>

#include "tracks/vector_math.h"

namespace veldrin {

struct ViewRecord {
    tracks::Vec3 translation;  // camera position, or an object's offset in view space
    // Rows: right, up, forward; scaled for projection by the camera set-up.
    tracks::Vec3 rotation[3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
    // The show never reads these before setViewport; they start at 0 so that a fresh record is predictable.
    std::int32_t viewWidth = 0;
    std::int32_t viewHeight = 0;
    std::int32_t clipLeft = 0;
    std::int32_t clipTop = 0;
    std::int32_t clipRight = 0;   // first column outside the clip rectangle
    std::int32_t clipBottom = 0;  // first row outside the clip rectangle

    void setViewport(std::int32_t width, std::int32_t height, std::int32_t left, std::int32_t top,
                     std::int32_t right, std::int32_t bottom) {
        viewWidth = width;
        viewHeight = height;
        clipLeft = left;
        clipTop = top;
        clipRight = right;
        clipBottom = bottom;
    }
};

}  // namespace veldrin
