// The five parts of the show and the start-up services, as far as they are built.
#pragma once

#include "shell/show_sequence.h"

namespace veldrin {

PartTable buildPartTable();
ShowServices buildShowServices(bool headless);

}  // namespace veldrin
