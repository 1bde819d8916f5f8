// The fill lab: draws the triangles of a small text file with the show's fillers and writes a PNG.
#pragma once

#include <ostream>
#include <string>

namespace veldrin::tools {

// Exit status of a bad input file or command line.
inline constexpr int kFillLabUsageError = 2;

// Reads the input file (format in fill_lab.cpp), draws it and writes the PNG. Messages go to `errors`:
// skipped triangles, and on bad input one line "INPUT:LINE: what". Returns 0, or kFillLabUsageError.
int runFillLab(const std::string& inputPath, const std::string& outputPath, std::ostream& errors);

}  // namespace veldrin::tools
