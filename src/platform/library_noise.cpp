// Standard error sent to /dev/null around library probes.
#include "platform/library_noise.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace veldrin::platform {

// Flushing first sends text stdio already holds to the real standard error.
QuietStandardError::QuietStandardError() {
    std::fflush(stderr);
    const int sink = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (sink < 0) {
        return;
    }
    // Saves the real standard error; if this or the open fails, saved_ stays negative and the
    // destructor does nothing.
    saved_ = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (saved_ >= 0) {
        ::dup2(sink, STDERR_FILENO);
    }
    ::close(sink);
}

QuietStandardError::~QuietStandardError() {
    if (saved_ < 0) {
        return;
    }
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
}

}  // namespace veldrin::platform
