// The members of the default data file, each made by its content generator.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace veldrin::tools {

struct GeneratedMember {
    std::string name;
    std::vector<std::uint8_t> (*generate)();
    std::uint8_t method;  // compression method 1 (best) to 3 (fastest)
};

// In the order the archive stores them. Between them, they use every compression method.
const std::vector<GeneratedMember>& defaultMembers();

}  // namespace veldrin::tools
