// Unrecoverable errors: one message, shown to the user, and the show ends with exit code 255.
#pragma once

#include <functional>
#include <string>

namespace veldrin {

// The longest message fatal() reports; longer texts are cut.
inline constexpr int kFatalMessageMax = 511;

// Formats the message with printf conventions, prints "ERROR: <message>" on standard error,
// passes it to the installed reporter (the display's message box) and ends the show with
// ShowExit{kFatalExitCode}. Never returns.
[[noreturn]] void fatal(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Who shows fatal messages besides standard error; the display installs its message box here.
using FatalReporter = std::function<void(const std::string& message)>;

// Installs a reporter for as long as the scope lives, then puts back the one it replaced. A
// reporter nearly always captures something shorter-lived than the process (a display, a
// test's local), so no reporter may stay installed after what it captured has gone.
class FatalReporterScope {
  public:
    explicit FatalReporterScope(FatalReporter reporter);
    ~FatalReporterScope();
    FatalReporterScope(const FatalReporterScope&) = delete;
    FatalReporterScope& operator=(const FatalReporterScope&) = delete;

  private:
    FatalReporter previous_;
};

// The last message fatal() formatted, for tests and for the benchmark's report.
const std::string& lastFatalMessage();
// Forgets the last message, so that a new run does not report an earlier run's error.
void clearLastFatalMessage();

}  // namespace veldrin
