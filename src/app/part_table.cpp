// The five parts of the show, in order, with their loaders, songs, runners and closing steps.
#include "app/part_table.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "app/embedded_pictures.h"
#include "archive/archive_stream.h"
#include "erz/erz_loader.h"
#include "erz/erz_runner.h"
#include "mainpart/flame_and_burst_hooks.h"
#include "mainpart/main_loader.h"
#include "mainpart/main_runner.h"
#include "mainpart/screen_effects.h"
#include "mainpart/texel_pair_setup.h"
#include "pictures/dialog_picture.h"
#include "pictures/hidden_screen.h"
#include "pictures/picture_part.h"
#include "platform/sdl_dialog_window.h"
#include "platform/sdl_display.h"
#include "scene/credits.h"
#include "scene/scene_loader.h"
#include "scene/scene_runner.h"
#include "setup/setup_dialog.h"

namespace veldrin {

namespace {

// What the main part's loader hands its runner: the part's state, in the arena, and the texel pairs of its
// filtered pages, which are kept on the heap until the part has played.
struct MainPartSlot {
    mainpart::MainPartState* state = nullptr;
    TexelPairPages texelPairs;
};

}  // namespace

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
    // The main part, with its screen effects in the windows of its timeline.
    // The closing step is a plain frame presentation with the quit check.
    auto mainPart = std::make_shared<MainPartSlot>();
    parts[1] = PartEntry{"main part",
                         {[mainPart](ShowContext& context) {
                             mainPart->state = mainpart::loadMainPart(context);
                             mainpart::attachTexelPairs(*mainPart->state->model, mainPart->texelPairs);
                         }},
                         "looping.xm",
                         0,
                         [mainPart](ShowContext& context) {
                             mainpart::MainPartState& state = *mainPart->state;
                             mainpart::MainRunnerInputs inputs;
                             inputs.width = state.width;
                             inputs.height = state.height;
                             inputs.imageA = state.imageA;
                             inputs.imageB = state.imageB;
                             inputs.outputImage = state.outputImage;
                             inputs.imageCopyTable = state.imageCopyTable;
                             inputs.model = state.model;
                             inputs.renderContext = state.renderContext;
                             inputs.screen = state.screen;
                             inputs.records = &state.records;
                             mainpart::screenEffects(state, inputs);
                             mainpart::attachFlameAndBurst(state, inputs.effects);
                             mainpart::runMainPart(context, inputs);
                             mainPart->texelPairs.clear();
                         },
                         AfterRunner::kPollFrame};
    parts[2] = PartEntry{"still picture",
                         {loadPicturePart},
                         "",
                         0,
                         [](ShowContext& context) { context.clock.holdFrame(kStillPictureHoldMs); },
                         AfterRunner::kNothing};
    auto secondRun = std::make_shared<ScenePartSlot>();
    parts[3] =
        PartEntry{"second scene run",
                  {[secondRun](ShowContext& context) { secondRun->scene = loadScene(context, 0, 1, 1); }},
                  "fx.xm",
                  32,
                  [secondRun](ShowContext& context) { runScene(context, *secondRun->scene, nullptr, 0); },
                  AfterRunner::kPollFrame};
    // The closing part: the dripping figure, then the end text; the show ends after it.
    auto closing = std::make_shared<erz::ErzPartSlot>();
    parts[4] = PartEntry{"erz part",
                         {[closing](ShowContext& context) { closing->state = erz::loadErzPart(context); }},
                         "brolt.xm",
                         0,
                         [closing](ShowContext& context) { erz::runErzPart(context, *closing->state); },
                         AfterRunner::kPollFrameThenEnd};
    return parts;
}

namespace {

std::optional<FrameSize> frameSizeOf(const std::optional<platform::ScreenRoom>& room) {
    return room ? std::optional<FrameSize>(FrameSize{room->width, room->height}) : std::nullopt;
}

// The setup dialog in its own SDL window, over the built-in dialog picture, offering the sizes
// the display has room for. If no window can be opened the show goes on with the dialog's
// defaults (640 x 480, full screen) and says so.
bool runSetupDialogWindow(platform::SdlDialogWindow& window, VideoChoice& choice) {
    const setup::DisplayRooms rooms{frameSizeOf(platform::measureScreenRoom(true)),
                                    frameSizeOf(platform::measureScreenRoom(false))};
    std::string error;
    switch (setup::runSetupDialog(window, buildDialogPictureMemory(embeddedDialogPicture()), rooms, choice,
                                  error)) {
        case setup::SetupDialogResult::kDemo:
            return true;
        case setup::SetupDialogResult::kDie:
            return false;
        case setup::SetupDialogResult::kUnavailable:
            break;
    }
    std::fprintf(stderr, "veldrin: the setup dialog cannot be shown (%s); playing at %dx%d %s\n",
                 error.c_str(), choice.width, choice.height, choice.windowed ? "in a window" : "full screen");
    return true;
}

}  // namespace

ShowServices buildShowServices(bool headless) {
    ShowServices services;
    services.openArchive = [](const std::string& dataFile) -> std::unique_ptr<DataStream> {
        return std::make_unique<ArchiveStream>(dataFile);
    };
    if (!headless) {
        // The dialog's window object lives as long as the services, so its connection to the
        // windowing system is still there when the show opens its own window.
        auto window = std::make_shared<platform::SdlDialogWindow>();
        services.runSetupDialog = [window](VideoChoice& choice) {
            return runSetupDialogWindow(*window, choice);
        };
    }
    services.runHiddenScreen = [](FrameSurface& surface, PartClock& clock, platform::TickSource& ticks) {
        runHiddenScreen(surface, clock, ticks, embeddedHiddenPicture());
    };
    return services;
}

}  // namespace veldrin
