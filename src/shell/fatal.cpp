// Unrecoverable errors: format, report on stderr and through the display, end the show.
#include "shell/fatal.h"

#include <cstdarg>
#include <cstdio>
#include <utility>

#include "shell/show_exit.h"

namespace veldrin {
namespace {

// A function-local static, created on first use; it is empty until a FatalReporterScope installs a
// reporter.
FatalReporter& reporter() {
    static FatalReporter installed;
    return installed;
}

std::string& lastMessage() {
    static std::string message;
    return message;
}

}  // namespace

// The current reporter is moved into previous_ before the new one is installed, and the destructor
// moves it back, so nested scopes restore reporters in reverse order.
FatalReporterScope::FatalReporterScope(FatalReporter newReporter) : previous_(std::move(reporter())) {
    reporter() = std::move(newReporter);
}

FatalReporterScope::~FatalReporterScope() {
    reporter() = std::move(previous_);
}

const std::string& lastFatalMessage() {
    return lastMessage();
}

void clearLastFatalMessage() {
    lastMessage().clear();
}

void fatal(const char* format, ...) {
    char text[kFatalMessageMax + 1];
    va_list arguments;
    va_start(arguments, format);
    // vsnprintf cuts the text at kFatalMessageMax characters and always ends it with a terminator.
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);

    // Stored first, so the reporter and lastFatalMessage see the same text.
    lastMessage() = text;
    std::fprintf(stderr, "ERROR: %s\n", text);
    std::fflush(stderr);
    if (reporter()) {
        reporter()(lastMessage());
    }
    // Thrown rather than exiting, so the stack unwinds and FatalReporterScope destructors run.
    throw ShowExit{kFatalExitCode};
}

}  // namespace veldrin
