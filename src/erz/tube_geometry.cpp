// Ring builder, shapes and tube rings: the start cap, interior rings, and the neck and end cap rebuilt each
// frame.
#include "erz/tube_geometry.h"

#include <algorithm>

namespace veldrin::erz {
namespace {

constexpr int kCapRings = 5;
constexpr int kNeckRings = 7;
// A stretched tip grows a neck only beyond this squared seventh of its distance (about 2.0
// units); the factor makes the middle rings reach about zero radius at the tear distance.
constexpr float kNeckSlack = 0.082f;
constexpr float kNeckPinch = 2.3f;

// The drop's neck: three rings above the hemisphere, narrowing upwards, with a fixed bulge.
constexpr float kDropNeckTop = 1.714285f;
constexpr float kDropNeckStep = -0.571428f;
constexpr float kDropNeckStart = 0.428571f;
constexpr float kDropBulge = 0.5f;

// Normals of a ring about a centre point: the points minus the centre in the figure plane; the
// world y component is already the normal's.
void normalsAbout(const Vec3* points, float cx, float cz, Vec3* normals) {
    for (int k = 0; k < kRingPoints; ++k) {
        normals[k] = {points[k].x - cx, points[k].y, points[k].z - cz};
    }
}

Vec3* ringAt(Vec3* rings, int index) {
    return rings + index * kRingPoints;
}

// The angle a seventh of the neck turns by: the turn from the previous segment to the stretched
// tip, brought into (-pi, pi] by one correction.
float turnOf(float from, float to) {
    float turn = to - from;
    if (turn > kPi) {
        turn -= kTwoPi;
    } else if (turn <= -kPi) {
        turn += kTwoPi;
    }
    return turn;
}

// The neck's normal ring at parameter k: tilted along the tube by the neck's slope.
void neckNormals(const RingDirections& directions, float k, float bulge, float cosA, float sinA,
                 Vec3* normals) {
    const float tilt = neckTilt(k, bulge);
    const RingRecord record{tilt * cosA, tilt * sinA, 0.0f, 0.0f, sinA, cosA, capRadius(tilt)};
    ring(directions, record, normals);
}

// Five end-cap rings from the record's centre along (cosA, sinA), narrowing to the tip.
void endCap(const RingDirections& directions, RingRecord record, float cosA, float sinA, Vec3* points,
            Vec3* normals) {
    const float cx = record.cx;
    const float cz = record.cz;
    record.sx = kCapRingStep * cosA;
    record.sz = kCapRingStep * sinA;
    record.a = sinA;
    record.b = cosA;
    float t = 0.0f;
    for (int i = 0; i < kCapRings; ++i) {
        record.r = capRadius(t);
        t += kCapRingStep;
        ringAndAdvance(directions, record, ringAt(points, i));
        normalsAbout(ringAt(points, i), cx, cz, ringAt(normals, i));
    }
}

float bulgeOf(float stepX, float stepZ) {
    return kNeckPinch * std::max(0.0f, stepX * stepX + stepZ * stepZ - kNeckSlack);
}

}  // namespace

void ring(const RingDirections& directions, const RingRecord& record, Vec3* out) {
    for (int k = 0; k < kRingPoints; ++k) {
        const float c = directions.cosine[k];
        out[k] = {record.cx - c * record.a * record.r, directions.sine[k] * record.r,
                  record.cz + c * record.b * record.r};
    }
}

void ringAndAdvance(const RingDirections& directions, RingRecord& record, Vec3* out) {
    ring(directions, record, out);
    record.cx += record.sx;
    record.cz += record.sz;
}

RingDirections buildRingDirections() {
    RingDirections directions{};
    float angle = 0.0f;
    for (int k = 0; k < kRingPoints; ++k) {
        directions.cosine[k] = cosF(angle);
        directions.sine[k] = sinF(angle);
        angle += kRingAngleStep;
    }
    return directions;
}

void buildSphereShape(const RingDirections& directions, Vec3* sphere) {
    RingRecord record{0.0f, 1.0f, 0.0f, -kCapRingStep, -1.0f, 0.0f, 0.0f};
    float t = -1.0f;
    for (int i = 0; i < kSphereRings; ++i) {
        record.r = capRadius(t);
        t += kCapRingStep;
        ringAndAdvance(directions, record, ringAt(sphere, i));
    }
}

void buildDropShape(const RingDirections& directions, Vec3* drop, Vec3* normals) {
    RingRecord record{0.0f, kDropNeckTop, 0.0f, kDropNeckStep, -1.0f, 0.0f, 0.0f};
    float k = kDropNeckStart;
    for (int i = 0; i < 3; ++i) {
        record.r = neckRadius(k, kDropBulge);
        k -= kSeventh;
        ringAndAdvance(directions, record, ringAt(drop, i));
    }
    k = kDropNeckStart;
    for (int i = 0; i < 3; ++i) {
        const float tilt = neckTilt(k, kDropBulge);
        const RingRecord normal{0.0f, tilt, 0.0f, 0.0f, -1.0f, 0.0f, capRadius(tilt)};
        ring(directions, normal, ringAt(normals, i));
        k -= kSeventh;
    }
    record = RingRecord{0.0f, 0.0f, 0.0f, -kCapRingStep, -1.0f, 0.0f, 0.0f};
    float t = 0.0f;
    for (int i = 3; i < kDropRings; ++i) {
        record.r = capRadius(t);
        t += kCapRingStep;
        ringAndAdvance(directions, record, ringAt(drop, i));
        std::copy_n(ringAt(drop, i), kRingPoints, ringAt(normals, i));
    }
}

void buildTubeStart(const RingDirections& directions, ErzPath& path) {
    const ErzPoint* p = path.points;
    const float t = atan2F(p[1].y - p[0].y, p[1].x - p[0].x);
    const float c = cosF(t);
    const float s = sinF(t);
    RingRecord record{p[0].x - c, p[0].y - s, kCapRingStep * c, kCapRingStep * s, s, c, 0.0f};
    float height = 1.0f;
    for (int i = 0; i < kCapRings; ++i) {
        record.r = capRadius(height);
        height -= kCapRingStep;
        ringAndAdvance(directions, record, ringAt(path.ringPoints, i));
        normalsAbout(ringAt(path.ringPoints, i), p[0].x, p[0].y, ringAt(path.ringNormals, i));
    }
    for (int i = 1; i + 1 < path.pointCount; ++i) {
        const float angle = atan2F(p[i + 1].y - p[i - 1].y, p[i + 1].x - p[i - 1].x);
        const RingRecord around{p[i].x, p[i].y, 0.0f, 0.0f, sinF(angle), cosF(angle), 1.0f};
        const int index = kCapRings + i - 1;
        ring(directions, around, ringAt(path.ringPoints, index));
        normalsAbout(ringAt(path.ringPoints, index), p[i].x, p[i].y, ringAt(path.ringNormals, index));
    }
}

int rebuildTubeEnd(const RingDirections& directions, ErzPath& path, float stepFraction) {
    const int m = path.attachedCount;
    if (m < 2) {
        return 0;
    }
    const ErzPoint& tip = path.points[m - 1];
    const float tipX = tip.x + tip.vx * stepFraction;
    const float tipZ = tip.y + tip.vy * stepFraction;
    const ErzPoint& p = path.points[m - 2];
    const float stepX = (tipX - p.x) * kSeventh;
    const float stepZ = (tipZ - p.y) * kSeventh;
    const float bulge = bulgeOf(stepX, stepZ);

    if (m == 2) {
        // Only the first point is left: the start cap turns with the stretched tip.
        const float a = atan2F(stepZ, stepX);
        const float c = cosF(a);
        const float s = sinF(a);
        RingRecord record{p.x - c, p.y - s, kCapRingStep * c, kCapRingStep * s, s, c, 0.0f};
        float height = 1.0f;
        for (int i = 0; i < kCapRings - 1; ++i) {
            record.r = capRadius(height);
            height -= kCapRingStep;
            ringAndAdvance(directions, record, ringAt(path.ringPoints, i));
            normalsAbout(ringAt(path.ringPoints, i), p.x, p.y, ringAt(path.ringNormals, i));
        }
        int index = kCapRings - 1;
        for (int k = 0; k < kNeckRings; ++k, ++index) {
            const auto along = static_cast<float>(k);
            const float neckK = along * kSeventh;
            const RingRecord neck{p.x + along * stepX,     p.y + along * stepZ, 0.0f, 0.0f, s, c,
                                  neckRadius(neckK, bulge)};
            ring(directions, neck, ringAt(path.ringPoints, index));
            neckNormals(directions, neckK, bulge, c, s, ringAt(path.ringNormals, index));
        }
        const RingRecord capStart{tipX, tipZ, 0.0f, 0.0f, s, c, 0.0f};
        endCap(directions, capStart, c, s, ringAt(path.ringPoints, index), ringAt(path.ringNormals, index));
        return m + kExtraRings;
    }

    // The neck bends from the direction of the last joined segment towards the stretched tip.
    const ErzPoint& r = path.points[m - 3];
    const float a0 = atan2F(p.y - r.y, p.x - r.x);
    const float turnStep = turnOf(a0, atan2F(stepZ, stepX)) * kSeventh;
    RingRecord record{p.x, p.y, stepX, stepZ, 0.0f, 0.0f, 0.0f};
    float a = a0;
    int index = m + 2;
    for (int k = 0; k < kNeckRings; ++k, ++index) {
        const float c = cosF(a);
        const float s = sinF(a);
        const float neckK = static_cast<float>(k) * kSeventh;
        record.a = s;
        record.b = c;
        record.r = neckRadius(neckK, bulge);
        neckNormals(directions, neckK, bulge, c, s, ringAt(path.ringNormals, index));
        ringAndAdvance(directions, record, ringAt(path.ringPoints, index));
        a += turnStep;
    }
    // The cap starts where the seventh advance left the centre (the stretched tip) and points
    // along the angle the seven turns arrived at.
    endCap(directions, record, cosF(a), sinF(a), ringAt(path.ringPoints, index),
           ringAt(path.ringNormals, index));
    return m + kExtraRings;
}

}  // namespace veldrin::erz
