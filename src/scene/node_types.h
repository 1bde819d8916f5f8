// The object-type table: per type number, the record size, the record loader and the update.
#pragma once

#include "scene/scene_state.h"

namespace veldrin {

// The five entries in type-number order, without record arrays (the loader sets those).
const NodeType* nodeTypeTable();

}  // namespace veldrin
