// ProjectVertices: view transform, perspective division and outcodes, in single precision.
#include "fillers/project_vertices.h"

#include <cmath>

#include "shell/rounding.h"

namespace veldrin {

using tracks::Vec3;

void ProjectVertices(const ViewRecord& view, FillVertex* const* vertices, std::int32_t count) {
    const Vec3* rows = view.rotation;
    const Vec3& t = view.translation;
    // The half sizes are halved as integers before they become floats.
    const float halfWidth = static_cast<float>(view.viewWidth / 2);
    const float halfHeight = static_cast<float>(view.viewHeight / 2);
    const float fixedScale = static_cast<float>(kOne12_20);
    for (std::int32_t i = 0; i < count; ++i) {
        FillVertex& vertex = *vertices[i];
        const float x = vertex.objX;
        const float y = vertex.objY;
        const float z = vertex.objZ;
        vertex.camX = rows[0].x * x + rows[0].y * y + rows[0].z * z + t.x;
        vertex.camY = rows[1].x * x + rows[1].y * y + rows[1].z * z + t.y;
        vertex.camZ = rows[2].x * x + rows[2].y * y + rows[2].z * z + t.z;
        std::int32_t flags = vertex.camZ < kNearPlane ? kClipNearFlag : 0;
        // The absolute value keeps the division defined behind the eye; such vertices are flagged
        // above and clipped away before drawing.
        vertex.invDepth = 1.0f / std::fabs(vertex.camZ);
        const float screenX = (vertex.camX * vertex.invDepth + 1.0f) * halfWidth;
        const float screenY = (vertex.camY * vertex.invDepth + 1.0f) * halfHeight;
        vertex.screenCol = ceilFloatToInt(screenX);
        vertex.screenRow = ceilFloatToInt(screenY);
        vertex.screenX = screenX * fixedScale;
        vertex.screenY = screenY;
        vertex.rowStep = static_cast<float>(vertex.screenRow) - screenY;
        if (vertex.screenCol < view.clipLeft + 1) {
            flags |= kClipLeftFlag;
        }
        if (vertex.screenCol > view.clipRight) {
            flags |= kClipRightFlag;
        }
        if (vertex.screenRow < view.clipTop + 1) {
            flags |= kClipTopFlag;
        }
        if (vertex.screenRow > view.clipBottom) {
            flags |= kClipBottomFlag;
        }
        vertex.clipFlags = flags;
    }
}

}  // namespace veldrin
