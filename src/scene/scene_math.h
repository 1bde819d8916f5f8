// Small single-precision vector helpers for the scene: positions, axes and row-major rotations.
#pragma once

#include "scene/keyframe_tracks.h"

namespace veldrin {

struct Vec3 {
    float x, y, z;
};

inline Vec3 operator+(const Vec3& a, const Vec3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3 operator-(const Vec3& a, const Vec3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec3 operator*(const Vec3& a, float s) {
    return {a.x * s, a.y * s, a.z * s};
}
inline float dot(const Vec3& a, const Vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

inline Vec3 vec3From(const float* xyz) {
    return {xyz[0], xyz[1], xyz[2]};
}

// R * v: component i is row i of R dotted with v.
inline Vec3 rotate(const Mat3& r, const Vec3& v) {
    return {r.m[0][0] * v.x + r.m[0][1] * v.y + r.m[0][2] * v.z,
            r.m[1][0] * v.x + r.m[1][1] * v.y + r.m[1][2] * v.z,
            r.m[2][0] * v.x + r.m[2][1] * v.y + r.m[2][2] * v.z};
}

// (P * N)[i][j] = sum over k of P[i][k] * N[k][j].
inline Mat3 multiply(const Mat3& p, const Mat3& n) {
    Mat3 out;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            out.m[i][j] = p.m[i][0] * n.m[0][j] + p.m[i][1] * n.m[1][j] + p.m[i][2] * n.m[2][j];
        }
    }
    return out;
}

}  // namespace veldrin
