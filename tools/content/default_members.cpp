// The members of the default data file.
#include "tools/content/default_members.h"

#include "tools/content/lorvin_picture.h"

namespace veldrin::tools {

const std::vector<GeneratedMember>& defaultMembers() {
    static const std::vector<GeneratedMember> members = {
        {"lorvin.bin", &makeLorvinMember, 1},
    };
    return members;
}

}  // namespace veldrin::tools
