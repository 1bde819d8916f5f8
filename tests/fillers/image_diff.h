// Test helper: compares two pictures and, when they differ, writes expected, actual and difference PNGs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace veldrin::testing {

// Writes width x height pixels 0x00RRGGBB as an RGB PNG; returns false on failure.
bool writePng(const std::string& path, const std::uint32_t* pixels, std::int32_t width, std::int32_t height);

// Number of differing pixels. When non-zero, writes NAME-expected.png, NAME-actual.png and
// NAME-difference.png (white where they differ) into the test's temporary directory and returns their common
// prefix in `where`.
std::int64_t comparePictures(const std::vector<std::uint32_t>& expected,
                             const std::vector<std::uint32_t>& actual, std::int32_t width,
                             std::int32_t height, const std::string& name, std::string& where);

}  // namespace veldrin::testing
