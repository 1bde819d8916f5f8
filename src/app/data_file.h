// Finding the data file when none is named on the command line.
#pragma once

#include <string>

namespace veldrin {

inline constexpr const char* kDataFileName = "veldrin.dat";

// "veldrin.dat" in the given folder, its name matched without regard to case; else fallback.
std::string findDataFile(const std::string& folder, const std::string& fallback);

}  // namespace veldrin
