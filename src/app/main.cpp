// veldrin: plays the show in a window, full screen or headless; also the timedemo.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/data_file.h"
#include "app/part_table.h"
#include "platform/headless_display.h"
#include "platform/sdl_display.h"
#include "platform/tick_source.h"
#include "shell/bench_report.h"
#include "shell/command_line.h"
#include "shell/run_limit.h"
#include "shell/show_sequence.h"

namespace {

constexpr int kUsageExitCode = 2;

}  // namespace

int main(int argc, char** argv) {
    using namespace veldrin;
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    CommandLine commandLine = parseCommandLine(arguments);
    if (!commandLine.error.empty()) {
        std::fprintf(stderr, "veldrin: %s\n%s\nTry 'veldrin --help'.\n", commandLine.error.c_str(), kUsageLine);
        return kUsageExitCode;
    }
    if (commandLine.help) {
        std::printf("%s", usageText().c_str());
        return 0;
    }
    if (commandLine.version) {
        std::printf("veldrin %s\n", VELDRIN_VERSION);
        return 0;
    }

    ShowSettings& settings = commandLine.settings;
    // Without a display to show it on, the dialog is skipped and its defaults are used.
    if (settings.useSetupDialog && !platform::displayAvailable()) {
        settings.useSetupDialog = false;
    }
    if (settings.dataFile.empty()) {
        settings.dataFile = findDataFile(".", VELDRIN_DEFAULT_DATA_FILE);
    }

    std::unique_ptr<platform::Display> display;
    if (settings.headless) {
        display = std::make_unique<platform::HeadlessDisplay>();
    } else {
        display = std::make_unique<platform::SdlDisplay>();
    }
    std::unique_ptr<platform::TickSource> ticks;
    if (commandLine.framesPerSecond > 0) {
        ticks = std::make_unique<platform::VirtualTickSource>(commandLine.framesPerSecond);
    } else {
        ticks = std::make_unique<platform::RealTickSource>();
    }

    const PartTable parts = buildPartTable();
    ShowServices services = buildShowServices(settings.headless);
    ShowRun show(settings, parts, services, *display, *ticks);

    std::unique_ptr<RunLimit> limit;
    if (commandLine.durationMs) {
        limit = std::make_unique<RunLimit>(*ticks, *commandLine.durationMs);
        show.presenter().addObserver(limit.get());
    }
    BenchRecorder bench;
    if (commandLine.bench) {
        show.presenter().addObserver(&bench);
        show.onPartStart = [&](int part) { bench.partStarted(part, parts[part - 1].name); };
    }

    const int exitCode = show.run();

    if (commandLine.bench) {
        bench.printTable(stdout, show.surface().width, show.surface().height);
        if (!commandLine.benchJson.empty() &&
            !bench.writeJson(commandLine.benchJson, show.surface().width, show.surface().height)) {
            std::fprintf(stderr, "veldrin: cannot write %s\n", commandLine.benchJson.c_str());
            return exitCode == 0 ? 1 : exitCode;
        }
    }
    return exitCode;
}
