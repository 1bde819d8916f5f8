// The words of the end scroller: roles, thanks and notes on how the show is made.
#pragma once

#include <string>
#include <vector>

namespace veldrin::tools {

// One entry per canvas line, in order; an empty entry is a blank line, and an entry starting
// with '#' is a heading (drawn in the molten colour, without the '#').
const std::vector<std::string>& erzEndTextLines();

}  // namespace veldrin::tools
