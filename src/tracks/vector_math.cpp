// Quaternion helpers: spherical interpolation and the rotation a quaternion stands for.
#include "tracks/vector_math.h"

#include <cmath>

#include "shell/float_functions.h"

namespace veldrin::tracks {
namespace {

// Below this, 1 - d^2 means the two quaternions are parallel and slerp interpolates linearly.
constexpr float kSlerpParallelLimit = 0.000001f;

}  // namespace

// d is the four-dimensional dot product, so 1 - d^2 is the squared sine of the angle between unit
// quaternions. Below 1e-6 that sine is too near zero to divide by, so the weighted sum (1 - u) * p
// + u * q is used instead. Otherwise the weights are sin((1 - u) * theta) / s and sin(u * theta) /
// s; at u = 0 these are 1 and 0, giving p.
Quaternion slerp(const Quaternion& p, const Quaternion& q, float u) {
    const float d = p.w * q.w + p.x * q.x + p.y * q.y + p.z * q.z;
    const float sinSquared = 1.0f - d * d;
    if (sinSquared < kSlerpParallelLimit) {
        const float a = 1.0f - u;
        return {a * p.w + u * q.w, a * p.x + u * q.x, a * p.y + u * q.y, a * p.z + u * q.z};
    }
    const float s = std::sqrt(sinSquared);
    const float theta = atan2F(s, d);
    const float a = sinF((1.0f - u) * theta);
    const float b = sinF(u * theta);
    return {p.w * a / s + q.w * b / s, p.x * a / s + q.x * b / s, p.y * a / s + q.y * b / s,
            p.z * a / s + q.z * b / s};
}

// For q = (1, 0, 0, 0) every off-diagonal term is 0 and the diagonal is 1, the identity. Each
// off-diagonal pair shares its x, y, z product and differs only in the sign of its w term. The
// diagonal is built as 1 - 2(...), so a quaternion of other than unit length does not give a pure
// rotation.
Mat3 rotationOf(const Quaternion& q) {
    const float w = q.w;
    const float x = q.x;
    const float y = q.y;
    const float z = q.z;
    Mat3 r;
    r.m[0][0] = 1.0f - 2.0f * y * y - 2.0f * z * z;
    r.m[0][1] = 2.0f * x * y + 2.0f * w * z;
    r.m[0][2] = 2.0f * x * z - 2.0f * w * y;
    r.m[1][0] = 2.0f * x * y - 2.0f * w * z;
    r.m[1][1] = 1.0f - 2.0f * x * x - 2.0f * z * z;
    r.m[1][2] = 2.0f * y * z + 2.0f * w * x;
    r.m[2][0] = 2.0f * x * z + 2.0f * w * y;
    r.m[2][1] = 2.0f * y * z - 2.0f * w * x;
    r.m[2][2] = 1.0f - 2.0f * x * x - 2.0f * y * y;
    return r;
}

}  // namespace veldrin::tracks
