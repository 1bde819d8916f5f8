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
void setFatalReporter(FatalReporter reporter);

// The last message fatal() formatted, for tests and for the benchmark's report.
const std::string& lastFatalMessage();

}  // namespace veldrin
