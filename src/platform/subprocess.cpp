// Helper programs on POSIX: fork, exec and a pipe.
#include "platform/subprocess.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

namespace veldrin::platform {
namespace {

// Finds programs on PATH and runs them with fork and execv, so arguments never pass through a
// shell. argumentPointers builds the null-terminated pointer array execv needs, borrowing each
// string's buffer, so argv must stay alive until the call returns. PipedProcess::start forks a
// child whose standard input is the read end of a pipe and keeps the write end for write. finish
// closes that end so the child reads end of input, then reaps it with waitpid. runProgram forks
// and waits with no pipe, and a child whose exec fails exits with 127, which callers see as
// failure.
std::vector<char*> argumentPointers(const std::vector<std::string>& argv) {
    std::vector<char*> pointers;
    for (const std::string& argument : argv) {
        pointers.push_back(const_cast<char*>(argument.c_str()));
    }
    pointers.push_back(nullptr);
    return pointers;
}

bool waitSucceeded(int pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

std::string findProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    // With PATH unset, only /usr/bin and then /bin are searched.
    std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    // Using <= lets a trailing colon yield an empty last folder, searched as the current
    // directory: "/usr/bin:" tries /usr/bin/name, then ./name.
    while (start <= folders.size()) {
        const auto end = folders.find(':', start);
        const std::string folder =
            folders.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
        struct stat info {};
        // Only regular files this process may execute count, so a directory with the same name is
        // passed over.
        if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return {};
}

PipedProcess::~PipedProcess() {
    finish();
}

bool PipedProcess::start(const std::vector<std::string>& argv) {
    int fds[2];
    if (argv.empty() || pipe(fds) != 0) {
        return false;
    }
    auto pointers = argumentPointers(argv);
    pid_ = fork();
    if (pid_ == 0) {
        // Both original descriptors are closed in the child, so the parent holds the only write
        // end and its close is what ends the child's input.
        dup2(fds[0], STDIN_FILENO);
        close(fds[0]);
        close(fds[1]);
        execv(pointers[0], pointers.data());
        _exit(127);
    }
    // The parent never reads, so the read end is closed whether or not fork succeeded.
    close(fds[0]);
    if (pid_ < 0) {
        close(fds[1]);
        return false;
    }
    pipe_ = fds[1];
    // A helper that dies must not kill us with SIGPIPE; the failed write says it instead.
    std::signal(SIGPIPE, SIG_IGN);
    return true;
}

bool PipedProcess::write(const void* bytes, std::size_t count) {
    const auto* at = static_cast<const char*>(bytes);
    while (count > 0) {
        const ssize_t written = ::write(pipe_, at, count);
        // Short writes loop on the rest; an error, such as a broken pipe after the helper exits,
        // stops with false.
        if (written <= 0) {
            return false;
        }
        at += written;
        count -= static_cast<std::size_t>(written);
    }
    return true;
}

bool PipedProcess::finish() {
    if (pipe_ >= 0) {
        close(pipe_);
        pipe_ = -1;
    }
    // Without a started child, or on a second call, this returns false.
    if (pid_ <= 0) {
        return false;
    }
    const bool succeeded = waitSucceeded(pid_);
    pid_ = -1;
    return succeeded;
}

bool runProgram(const std::vector<std::string>& argv) {
    if (argv.empty()) {
        return false;
    }
    auto pointers = argumentPointers(argv);
    const int pid = fork();
    if (pid == 0) {
        execv(pointers[0], pointers.data());
        _exit(127);
    }
    // A failed fork gives a negative pid and returns false without waiting.
    return pid > 0 && waitSucceeded(pid);
}

}  // namespace veldrin::platform
