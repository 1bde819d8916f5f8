// Small shaping functions and a double-precision 3D vector for painting in code.
#pragma once

#include <cmath>

namespace veldrin::tools::maths {

// A NaN input fails both comparisons and is returned unchanged rather than clamped.
inline double clamp01(double x) {
    return x < 0.0 ? 0.0 : (x > 1.0 ? 1.0 : x);
}
// Expects low <= high; if low is above high, any x below low returns low and any other x returns
// high.
inline double clampTo(double x, double low, double high) {
    return x < low ? low : (x > high ? high : x);
}
inline double mix(double a, double b, double t) {
    return a + (b - a) * t;
}
// 3t^2 - 2t^3 for t in [0, 1].
inline double smoothStep01(double t) {
    return t * t * (3.0 - 2.0 * t);
}
inline double smoothstep(double edge0, double edge1, double x) {
    // Maps x linearly onto [0, 1] between the edges before applying the cubic; e.g. edges 2 and 4
    // with x = 3 give t = 0.5 and a result of 0.5.
    const double t = clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3.0 - 2.0 * t);
}

struct Vec3 {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

inline Vec3 operator+(Vec3 a, Vec3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3 operator-(Vec3 a, Vec3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec3 operator*(Vec3 a, double s) {
    return {a.x * s, a.y * s, a.z * s};
}
// Component-wise product, used for tinting one colour by another; this is neither dot nor cross.
inline Vec3 operator*(Vec3 a, Vec3 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}
inline double dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline double length(Vec3 a) {
    return std::sqrt(dot(a, a));
}
inline Vec3 normalize(Vec3 a) {
    return a * (1.0 / length(a));
}
inline Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline Vec3 mix(Vec3 a, Vec3 b, double t) {
    return a + (b - a) * t;
}

}  // namespace veldrin::tools::maths
