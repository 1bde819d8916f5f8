// Running a helper program (ffmpeg) with its standard input fed from a pipe, without a shell.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace veldrin::platform {

// The full path of a program found on PATH, or empty.
std::string findProgram(const std::string& name);

class PipedProcess {
  public:
    PipedProcess() = default;
    PipedProcess(const PipedProcess&) = delete;
    PipedProcess& operator=(const PipedProcess&) = delete;
    ~PipedProcess();

    // Starts argv[0] (a full path) with these arguments; they are passed as they are, never
    // through a shell, so no file name can change what runs.
    bool start(const std::vector<std::string>& argv);
    bool write(const void* bytes, std::size_t count);
    // Closes the pipe and waits; true when the program exited with status 0.
    bool finish();

  private:
    int pipe_ = -1;
    int pid_ = -1;
};

// Runs a program to its end; true when it exited with status 0.
bool runProgram(const std::vector<std::string>& argv);

}  // namespace veldrin::platform
