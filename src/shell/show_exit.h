// How the show ends: every way out unwinds to main as a ShowExit carrying the process exit code.
#pragma once

namespace veldrin {

// Exit code of every fatal error: the classic -1, as an 8-bit process status.
inline constexpr int kFatalExitCode = 255;

// Thrown to end the show. main() catches it, shuts the platform down cleanly (the desktop
// display mode comes back, audio stops) and returns the code; tests catch it to observe
// how a run ended.
struct ShowExit {
    int exitCode;
};

}  // namespace veldrin
