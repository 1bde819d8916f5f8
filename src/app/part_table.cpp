// The five parts of the show, in order, with their loaders, songs, runners and closing steps.
#include "app/part_table.h"

#include <cstdio>
#include <memory>
#include <string>

#include "app/embedded_pictures.h"
#include "archive/archive_stream.h"
#include "pictures/dialog_picture.h"
#include "pictures/hidden_screen.h"
#include "pictures/picture_part.h"
#include "platform/sdl_dialog_window.h"
#include "shell/setup_dialog.h"

namespace veldrin {

PartTable buildPartTable() {
    PartTable parts;
    parts[0] = PartEntry{"first scene run", {}, "fx.xm", 0, nullptr, AfterRunner::kPollFrame};
    // The main part's closing step is a plain frame presentation with the quit check.
    parts[1] = PartEntry{"main part", {}, "looping.xm", 0, nullptr, AfterRunner::kPollFrame};
    parts[2] = PartEntry{"still picture", {loadPicturePart}, "", 0,
                         [](ShowContext& context) { context.clock.holdFrame(kStillPictureHoldMs); },
                         AfterRunner::kNothing};
    parts[3] = PartEntry{"second scene run", {}, "fx.xm", 32, nullptr, AfterRunner::kPollFrame};
    parts[4] = PartEntry{"erz part", {}, "brolt.xm", 0, nullptr, AfterRunner::kPollFrameThenEnd};
    return parts;
}

namespace {

// The setup dialog in its own SDL window, over the built-in dialog picture. If no window can
// be opened the show goes on with the dialog's defaults (640 x 480, full screen) and says so.
bool runSetupDialogWindow(platform::SdlDialogWindow& window, VideoChoice& choice) {
    std::string error;
    switch (runSetupDialog(window, buildDialogPictureMemory(embeddedDialogPicture()), choice, error)) {
        case SetupDialogResult::kDemo:
            return true;
        case SetupDialogResult::kDie:
            return false;
        case SetupDialogResult::kUnavailable:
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
        services.runSetupDialog = [window](VideoChoice& choice) { return runSetupDialogWindow(*window, choice); };
    }
    services.runHiddenScreen = [](FrameSurface& surface, PartClock& clock, platform::TickSource& ticks) {
        runHiddenScreen(surface, clock, ticks, embeddedHiddenPicture());
    };
    return services;
}

}  // namespace veldrin
