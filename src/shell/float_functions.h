// Float sine, cosine, tangent and arc tangent, evaluated in double and rounded once to float.
#pragma once

#include <cmath>

namespace veldrin {

// The show's pictures depend on the last bit of these values: a camera's field of view goes
// through tan, a roll through sin and cos, and the light and flare tables are built from sines.
// The C library's float versions are not all correctly rounded (glibc's tanf misses by one unit
// in the last place on a field-of-view angle the scene really uses), and no frame may depend on
// which C library is installed. Evaluated in double and rounded once, the result is the
// correctly rounded float.
inline float sinF(float x) {
    return static_cast<float>(std::sin(static_cast<double>(x)));
}

inline float cosF(float x) {
    return static_cast<float>(std::cos(static_cast<double>(x)));
}

inline float tanF(float x) {
    return static_cast<float>(std::tan(static_cast<double>(x)));
}

inline float atan2F(float y, float x) {
    return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}

}  // namespace veldrin
