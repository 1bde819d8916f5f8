// Keeps what system libraries print on standard error while they probe devices out of the show's output.
#pragma once

namespace veldrin::platform {

// While it lives, standard error goes nowhere. Sound and display libraries report every driver
// they try and fail (pages of it when there is no sound card); the show says in one line of its
// own what it could not open. Only for start-up steps, when no other thread is writing.
class QuietStandardError {
  public:
    QuietStandardError();
    ~QuietStandardError();
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

  private:
    int saved_ = -1;
};

}  // namespace veldrin::platform
