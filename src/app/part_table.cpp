// The five parts of the show, in order, with their loaders, songs, runners and closing steps.
#include "app/part_table.h"

#include <memory>

#include "scene/credits.h"
#include "scene/scene_loader.h"
#include "scene/scene_runner.h"

namespace veldrin {

PartTable buildPartTable() {
    PartTable parts;
    // The scene part: the first run (camera 1) with its credit screens, the second (camera 0)
    // with the other event lists and light track. What a loader builds lives in the arena until
    // the part ends; the slot only carries it to the runner.
    auto firstRun = std::make_shared<ScenePartSlot>();
    parts[0] = PartEntry{
        "first scene run",
        {[firstRun](ShowContext& context) { firstRun->credits = loadCredits(context); },
         [firstRun](ShowContext& context) { firstRun->scene = loadScene(context, 1, 0, 0); }},
        "fx.xm",
        0,
        [firstRun](ShowContext& context) { runScene(context, *firstRun->scene, firstRun->credits, 0); },
        AfterRunner::kPollFrame};
    // The main part's closing step is a plain frame presentation with the quit check.
    parts[1] = PartEntry{"main part", {}, "looping.xm", 0, nullptr, AfterRunner::kPollFrame};
    parts[2] = PartEntry{"still picture", {}, "", 0, nullptr, AfterRunner::kNothing};
    auto secondRun = std::make_shared<ScenePartSlot>();
    parts[3] =
        PartEntry{"second scene run",
                  {[secondRun](ShowContext& context) { secondRun->scene = loadScene(context, 0, 1, 1); }},
                  "fx.xm",
                  32,
                  [secondRun](ShowContext& context) { runScene(context, *secondRun->scene, nullptr, 0); },
                  AfterRunner::kPollFrame};
    parts[4] = PartEntry{"erz part", {}, "brolt.xm", 0, nullptr, AfterRunner::kPollFrameThenEnd};
    return parts;
}

ShowServices buildShowServices(bool headless) {
    (void)headless;
    return ShowServices{};
}

}  // namespace veldrin
