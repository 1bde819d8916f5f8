// The five parts of the show, in order, with their loaders, songs, runners and closing steps.
#include "app/part_table.h"

#include "archive/archive_stream.h"
#include "pictures/picture_part.h"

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

ShowServices buildShowServices(bool headless) {
    (void)headless;
    ShowServices services;
    services.openArchive = [](const std::string& dataFile) -> std::unique_ptr<DataStream> {
        return std::make_unique<ArchiveStream>(dataFile);
    };
    return services;
}

}  // namespace veldrin
