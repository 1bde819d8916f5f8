// The object-type table.
#include "scene/node_types.h"

#include "scene/scene_hierarchy.h"
#include "scene/scene_reader.h"

namespace veldrin {

const NodeType* nodeTypeTable() {
    // Built once, on the first call, as a function-local static. The entries follow NodeKind
    // order, since the table is looked up by type number, and each entry's last three fields start
    // as null or zero.
    static const NodeType kTable[kNodeKindCount] = {
        {NodeKind::kMesh, sizeof(MeshObject), loadMeshRecord, updateMesh, nullptr, nullptr, 0},
        {NodeKind::kCamera, sizeof(CameraObject), loadCameraRecord, updateCamera, nullptr, nullptr, 0},
        {NodeKind::kSpotLight, sizeof(SpotLight), loadSpotLightRecord, updateSpot, nullptr, nullptr, 0},
        {NodeKind::kTarget, sizeof(TargetPoint), loadTargetRecord, updateTarget, nullptr, nullptr, 0},
        {NodeKind::kPoint, sizeof(PointObject), loadPointRecord, updatePoint, nullptr, nullptr, 0},
    };
    // The pointer stays valid for the whole run, because the array is static.
    return kTable;
}

}  // namespace veldrin
