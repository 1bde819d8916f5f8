// The members of the default data file.
#include "tools/content/default_members.h"

#include "tools/content/credits_member.h"
#include "tools/content/erz_figure.h"
#include "tools/content/erz_member.h"
#include "tools/content/lorvin_picture.h"
#include "tools/content/mainpart_member.h"
#include "tools/content/scene_member.h"
#include "tools/content/twodfx_member.h"

namespace veldrin::tools {

// Each entry pairs a member name with the function that builds its bytes and a compression method;
// methods 1, 2 and 3 all appear.
const std::vector<GeneratedMember>& defaultMembers() {
    // A function-local static, so it is built once on the first call and every caller gets the
    // same vector; the generators are only stored, not run.
    static const std::vector<GeneratedMember> members = {
        {"credits.bin", &makeCreditsMember, 2}, {"scene.bin", &makeSceneMember, 1},
        {"2dfx.bin", &makeTwoDfxMember, 2},     {"mainpart.mv2", &makeMainPartMember, 1},
        {"lorvin.bin", &makeLorvinMember, 3},   {"erzdata.bin", &makeErzFigureMember, 3},
        {"erz.bin", &makeErzMember, 1},
    };
    return members;
}

}  // namespace veldrin::tools
