// The single-precision vector, 3 x 3 rotation and quaternion that every 3D part works with.
//
// Each operation is written out component by component in one fixed order: the parts' pictures
// depend on the last bit of these sums, so a helper must never regroup them.
#pragma once

namespace veldrin::tracks {

// A position, an axis or a direction.
struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vec3() = default;
    constexpr Vec3(float xValue, float yValue, float zValue) : x(xValue), y(yValue), z(zValue) {}

    // Component by component, in place.
    constexpr Vec3& operator-=(const Vec3& other) {
        x -= other.x;
        y -= other.y;
        z -= other.z;
        return *this;
    }
};

// A 3 x 3 rotation, row-major: v is rotated as R * v (component i is row i dotted with v).
struct Mat3 {
    float m[3][3];
};

// Quaternion w, x, y, z, used as it comes: the show never normalises or negates one.
struct Quaternion {
    float w, x, y, z;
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

// Spherical interpolation; takes the linear branch when the two are (nearly) parallel.
Quaternion slerp(const Quaternion& p, const Quaternion& q, float u);
// The rotation a quaternion stands for, without normalising it first.
Mat3 rotationOf(const Quaternion& q);

}  // namespace veldrin::tracks
