// The object-type table.
#include "scene/node_types.h"

#include "scene/scene_reader.h"

namespace veldrin {

const NodeType* nodeTypeTable() {
    static const NodeType kTable[kNodeKindCount] = {
        {NodeKind::kMesh, sizeof(MeshObject), loadMeshRecord, nullptr, nullptr, nullptr, 0},
        {NodeKind::kCamera, sizeof(CameraObject), loadCameraRecord, nullptr, nullptr, nullptr, 0},
        {NodeKind::kSpotLight, sizeof(SpotLight), loadSpotLightRecord, nullptr, nullptr, nullptr, 0},
        {NodeKind::kTarget, sizeof(TargetPoint), loadTargetRecord, nullptr, nullptr, nullptr, 0},
        {NodeKind::kPoint, sizeof(PointObject), loadPointRecord, nullptr, nullptr, nullptr, 0},
    };
    return kTable;
}

}  // namespace veldrin
