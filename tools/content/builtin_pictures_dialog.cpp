// The setup dialog's picture: a ray-marched view of the observatory hall, with the title.
//
// A round hall cut into the rock under a copper-ribbed dome. Cold light falls through the
// dome's open slit onto the great telescope; a hanging lamp gives the warm accent. The scene
// is a signed distance field marched per pixel; the lettering is laid over it afterwards.
#include <algorithm>
#include <array>
#include <cmath>
#include <thread>
#include <vector>

#include "tools/content/builtin_pictures.h"
#include "tools/content/builtin_pictures_lettering.h"

namespace veldrin::tools {
namespace {

using namespace maths;
using namespace paint;

// ---- The hall, in metres; y is up, the camera looks along +z. ----
constexpr double kHallRadius = 8.0;
constexpr double kWallHeight = 5.5;
constexpr double kShellThickness = 0.6;
constexpr double kSlitHalfWidth = 1.05;
constexpr double kSlitStartZ = -1.8;  // the slit runs from here over the zenith to the +z side
constexpr double kSlitLowestY = kWallHeight + 1.2;
constexpr int kSectors = 12;  // pilasters, niches and dome ribs
constexpr double kSectorAngle = 2.0 * kPi / kSectors;

const Vec3 kPierBase{0.0, 0.0, 2.2};
const Vec3 kTubePivot{0.0, 3.35, 2.2};
const Vec3 kArmillaryCentre{3.5, 1.8, -1.2};
const Vec3 kLamp{-3.3, 3.85, 0.4};
const Vec3 kBackLamp{4.2, 3.4, 5.6};

enum Material : int {
    kStone,
    kPilaster,
    kDome,
    kFloor,
    kDais,
    kCopper,
    kBrass,
    kIron,
    kLampGlass,
};

struct Hit {
    double distance;
    int material;
};

inline void take(Hit& hit, double distance, int material) {
    if (distance < hit.distance) {
        hit.distance = distance;
        hit.material = material;
    }
}

// Angle of (x, y) to within 1e-5 radians: the hall's sectors and wall courses need no more,
// and this runs for most samples of the field.
double angleOf(double y, double x) {
    const double ax = std::fabs(x);
    const double ay = std::fabs(y);
    if (ax == 0.0 && ay == 0.0) {
        return 0.0;
    }
    const double t = std::min(ax, ay) / std::max(ax, ay);
    const double t2 = t * t;
    double angle =
        t *
        (0.99997726 +
         t2 * (-0.33262347 + t2 * (0.19354346 + t2 * (-0.11643287 + t2 * (0.05265332 + t2 * -0.01172120)))));
    if (ay > ax) {
        angle = kPi / 2.0 - angle;
    }
    if (x < 0.0) {
        angle = kPi - angle;
    }
    return y < 0.0 ? -angle : angle;
}

inline double lengthXZ(Vec3 p) {
    return std::sqrt(p.x * p.x + p.z * p.z);
}
inline double length2(double a, double b) {
    return std::sqrt(a * a + b * b);
}

double boxDistance(Vec3 p, Vec3 half) {
    const double qx = std::fabs(p.x) - half.x;
    const double qy = std::fabs(p.y) - half.y;
    const double qz = std::fabs(p.z) - half.z;
    const double outside = length(Vec3{std::max(qx, 0.0), std::max(qy, 0.0), std::max(qz, 0.0)});
    return outside + std::min(std::max(qx, std::max(qy, qz)), 0.0);
}

// Upright cylinder of radius r, half height h, centred at the origin.
double cylinderY(Vec3 p, double r, double h) {
    const double dx = lengthXZ(p) - r;
    const double dy = std::fabs(p.y) - h;
    return std::min(std::max(dx, dy), 0.0) + length2(std::max(dx, 0.0), std::max(dy, 0.0));
}

double capsule(Vec3 p, Vec3 a, Vec3 b, double r) {
    const Vec3 pa = p - a;
    const Vec3 ba = b - a;
    const double h = clamp01(dot(pa, ba) / dot(ba, ba));
    return length(pa - ba * h) - r;
}

// Ring of radius major around the unit axis through centre, tube radius minor.
double ring(Vec3 p, Vec3 centre, Vec3 axis, double major, double minor) {
    const Vec3 q = p - centre;
    const double along = dot(q, axis);
    const double across = length(q - axis * along);
    return length2(across - major, along) - minor;
}

struct SectorFrame {
    double cosine;
    double sine;
};

// Rotations for the sector centres (pilasters and ribs) and the half-way angles (niches).
const std::array<SectorFrame, 2 * kSectors>& sectorFrames() {
    static const auto frames = [] {
        std::array<SectorFrame, 2 * kSectors> table{};
        for (int i = 0; i < 2 * kSectors; ++i) {
            const double angle = i * kSectorAngle * 0.5;
            table[i] = {exactCos(angle), exactSin(angle)};
        }
        return table;
    }();
    return frames;
}

// p in the frame of the nearest sector line: u outward, v along the wall.
void sectorLocal(Vec3 p, double angle, double offset, double& u, double& v) {
    int index = static_cast<int>(std::floor((angle - offset) / kSectorAngle + 0.5));
    index = ((index % kSectors) + kSectors) % kSectors;
    const SectorFrame& f = sectorFrames()[static_cast<std::size_t>(2 * index + (offset != 0.0 ? 1 : 0))];
    u = f.cosine * p.x + f.sine * p.z;
    v = -f.sine * p.x + f.cosine * p.z;
}

const Vec3 kTubeAxis = normalize(Vec3{0.0, 0.80, 0.60});
const Vec3 kTubeLow = kTubePivot - kTubeAxis * 2.1;  // the ends of the tube
const Vec3 kTubeHigh = kTubePivot + kTubeAxis * 5.0;
const Vec3 kMoonDirection = normalize(Vec3{0.22, 0.93, 0.30});  // toward the light through the slit

// The tube's own frame: along its axis, and the two directions across it.
const Vec3 kTubeAcross = Vec3{1.0, 0.0, 0.0};
const Vec3 kTubeDown = normalize(cross(kTubeAxis, kTubeAcross));

// Cylinder around the tube axis from along0 to along1, in tube coordinates.
inline double tubeSection(double radial, double along, double along0, double along1, double r) {
    const double dx = radial - r;
    const double dy = std::fabs(along - (along0 + along1) * 0.5) - (along1 - along0) * 0.5;
    return std::min(std::max(dx, dy), 0.0) + length2(std::max(dx, 0.0), std::max(dy, 0.0));
}

double telescope(Vec3 p, Hit& hit) {
    // The pier and the fork, bounded by an upright cylinder.
    const Vec3 base = p - kPierBase;
    const double pierBound = std::max(lengthXZ(base) - 1.1, base.y - 3.7);
    if (pierBound > 0.4) {
        hit.distance = std::min(hit.distance, pierBound);
    } else {
        take(hit, cylinderY(base - Vec3{0.0, 1.45, 0.0}, 0.5, 1.2), kIron);
        take(hit, cylinderY(base - Vec3{0.0, 0.42, 0.0}, 0.78, 0.12), kBrass);
        take(hit, boxDistance(base - Vec3{0.0, 2.78, 0.0}, {0.62, 0.16, 0.42}) - 0.04, kIron);
        for (double side : {-1.0, 1.0}) {
            take(hit, boxDistance(base - Vec3{side * 0.74, 3.05, 0.0}, {0.07, 0.42, 0.22}) - 0.02, kIron);
            // Trunnion caps on the declination axis, which runs along x.
            const Vec3 t = p - kTubePivot;
            const double radial = length2(t.y, t.z);
            take(hit, tubeSection(radial, side * t.x, 0.62, 0.92, 0.17), kBrass);
        }
    }

    // The tube, in its own frame, bounded by a cylinder around the axis.
    const Vec3 q = p - kTubePivot;
    const double along = dot(q, kTubeAxis);
    const double down = dot(q, kTubeDown);
    const double across = dot(q, kTubeAcross);
    const double radial = length2(down, across);
    const double tubeBound = std::max(radial - 1.2, std::fabs(along - 1.5) - 4.0);
    if (tubeBound > 0.4) {
        hit.distance = std::min(hit.distance, tubeBound);
        return hit.distance;
    }
    constexpr double kLow = -2.1;
    constexpr double kHigh = 5.0;
    take(hit, tubeSection(radial, along, kLow, kHigh, 0.48), kCopper);
    take(hit, tubeSection(radial, along, kHigh - 1.1, kHigh + 0.35, 0.56), kCopper);
    for (double at : {-1.5, -0.35, 1.2, 2.8}) {
        take(hit, length2(radial - 0.5, along - at) - 0.055, kBrass);
    }
    take(hit, length2(radial - 0.56, along - kHigh - 0.35) - 0.05, kBrass);
    // The focuser and eyepiece hang under the low end.
    const double focuserRadial = length2(along - (kLow + 0.45), across);
    take(hit, tubeSection(focuserRadial, down, 0.0, 0.72, 0.1), kBrass);
    take(hit, tubeSection(focuserRadial, down, 0.72, 0.9, 0.14), kIron);
    return hit.distance;
}

double armillary(Vec3 p, Hit& hit) {
    const double bound = length(p - Vec3{kArmillaryCentre.x, 1.1, kArmillaryCentre.z}) - 1.5;
    if (bound > 0.5) {
        hit.distance = std::min(hit.distance, bound);
        return hit.distance;
    }
    const Vec3 c = kArmillaryCentre;
    take(hit, cylinderY(p - Vec3{c.x, 0.05, c.z}, 0.48, 0.05) - 0.01, kIron);
    take(hit, cylinderY(p - Vec3{c.x, (0.1 + c.y - 0.6) * 0.5, c.z}, 0.06, (c.y - 0.7) * 0.5), kBrass);
    take(hit, ring(p, c - Vec3{0.0, 0.68, 0.0}, {0.0, 1.0, 0.0}, 0.16, 0.04), kBrass);
    take(hit, ring(p, c, {0.0, 1.0, 0.0}, 0.62, 0.035), kBrass);
    take(hit, ring(p, c, {1.0, 0.0, 0.0}, 0.62, 0.035), kBrass);
    take(hit, ring(p, c, normalize(Vec3{0.0, 0.92, 0.40}), 0.55, 0.03), kCopper);
    take(hit, ring(p, c, normalize(Vec3{0.6, 0.2, 0.77}), 0.5, 0.028), kCopper);
    take(hit, length(p - c) - 0.14, kCopper);
    return hit.distance;
}

double lamps(Vec3 p, Hit& hit) {
    for (const Vec3& lamp : {kLamp, kBackLamp}) {
        // Bounded by an upright cylinder from just below the globe up into the dome.
        const double bound = std::max(length2(p.x - lamp.x, p.z - lamp.z) - 0.3, lamp.y - 0.3 - p.y);
        if (bound > 0.3) {
            hit.distance = std::min(hit.distance, bound);
            continue;
        }
        take(hit, length(p - lamp) - 0.2, kLampGlass);
        take(hit, cylinderY(p - lamp - Vec3{0.0, 0.24, 0.0}, 0.13, 0.07), kBrass);
        take(hit, ring(p, lamp, {0.0, 1.0, 0.0}, 0.21, 0.02), kBrass);
        take(hit, capsule(p, lamp + Vec3{0.0, 0.3, 0.0}, lamp + Vec3{0.0, 12.0, 0.0}, 0.018), kIron);
    }
    return hit.distance;
}

// The hall: rock wall with pilasters and arched niches, the dome shell with its ribs and
// slit, the floor with the telescope's dais.
Hit scene(Vec3 p) {
    Hit hit{p.y, kFloor};
    const double radius = lengthXZ(p);
    const Vec3 q = p - Vec3{0.0, kWallHeight, 0.0};

    double shell = 0.0;
    int shellMaterial = kStone;
    if (q.y < 0.0) {
        shell = kHallRadius - radius;
    } else {
        shell = std::fabs(length(q) - (kHallRadius + kShellThickness * 0.5)) - kShellThickness * 0.5;
        shellMaterial = kDome;
    }
    // The slit only cuts the dome; lower down its distance is never the one that counts.
    const double slit = p.y < kSlitLowestY - 1.0
                            ? 1.0
                            : boxDistance(p - Vec3{0.0, kSlitLowestY + 10.0, kSlitStartZ + 10.0},
                                          {kSlitHalfWidth, 10.0, 10.0});

    if (radius > kHallRadius - 1.6) {
        const double angle = angleOf(p.z, p.x);
        double u = 0.0;
        double v = 0.0;
        if (q.y < 0.2) {
            // Arched niches between the pilasters, 0.5 m deep.
            sectorLocal(p, angle, kSectorAngle * 0.5, u, v);
            const double archTop = 3.1;
            const double nicheWidth = 1.05;
            double niche = boxDistance(Vec3{u - kHallRadius, p.y - (0.55 + archTop) * 0.5, v},
                                       {0.5, (archTop - 0.55) * 0.5, nicheWidth});
            const double arch =
                std::max(length2(v, p.y - archTop) - nicheWidth, std::fabs(u - kHallRadius) - 0.5);
            niche = std::min(niche, arch);
            shell = std::max(shell, -niche);
        }
        sectorLocal(p, angle, 0.0, u, v);
        if (q.y < 0.0) {
            const double pilaster = boxDistance(Vec3{u - kHallRadius, p.y - kWallHeight * 0.5, v},
                                                {0.38, kWallHeight * 0.5, 0.32});
            take(hit, pilaster, kPilaster);
        } else {
            const double rib = std::max(std::fabs(length2(u, q.y) - kHallRadius) - 0.16, std::fabs(v) - 0.11);
            take(hit, std::max(rib, -slit), kCopper);
        }
        take(hit, ring(p, {0.0, kWallHeight, 0.0}, {0.0, 1.0, 0.0}, kHallRadius - 0.12, 0.26), kCopper);
        take(hit, ring(p, {0.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, kHallRadius - 0.05, 0.22), kPilaster);
    } else {
        // Away from the wall its pilasters and rings are no nearer than this: the step must
        // not carry a sample past them.
        hit.distance = std::min(hit.distance, (kHallRadius - 0.8) - radius);
        if (q.y > 0.0) {
            const double angle = angleOf(p.z, p.x);
            double u = 0.0;
            double v = 0.0;
            sectorLocal(p, angle, 0.0, u, v);
            const double rib = std::max(std::fabs(length2(u, q.y) - kHallRadius) - 0.16, std::fabs(v) - 0.11);
            take(hit, std::max(rib, -slit), kCopper);
        }
    }
    take(hit, std::max(shell, -slit), shellMaterial);

    // The dais under the telescope, with a copper rim.
    const Vec3 dais = p - kPierBase;
    const double daisBound = p.y - 0.4;
    if (daisBound > 0.3) {
        hit.distance = std::min(hit.distance, daisBound);
    } else {
        take(hit, cylinderY(dais - Vec3{0.0, 0.12, 0.0}, 2.6, 0.12) - 0.02, kDais);
        take(hit, ring(p, kPierBase + Vec3{0.0, 0.22, 0.0}, {0.0, 1.0, 0.0}, 2.62, 0.05), kCopper);
    }

    telescope(p, hit);
    armillary(p, hit);
    lamps(p, hit);
    return hit;
}

Vec3 normalAt(Vec3 p) {
    const double e = 0.0015;
    const Vec3 a{1.0, -1.0, -1.0};
    const Vec3 b{-1.0, -1.0, 1.0};
    const Vec3 c{-1.0, 1.0, -1.0};
    const Vec3 d{1.0, 1.0, 1.0};
    return normalize(a * scene(p + a * e).distance + b * scene(p + b * e).distance +
                     c * scene(p + c * e).distance + d * scene(p + d * e).distance);
}

constexpr double kFarthest = 40.0;

bool march(Vec3 origin, Vec3 direction, double& t, Hit& hit) {
    t = 0.02;
    for (int step = 0; step < 160; ++step) {
        hit = scene(origin + direction * t);
        if (hit.distance < 0.0008 * t) {
            return true;
        }
        t += hit.distance * 0.9;
        if (t > kFarthest) {
            return false;
        }
    }
    return false;
}

// Penumbra from the closest miss along the ray. The closest approach between two samples is
// estimated from both distances (not just the sample's own), which keeps the penumbra from
// breaking into bands where the ray passes an edge at a shallow angle.
double softShadow(Vec3 origin, Vec3 direction, double maxDistance, double sharpness) {
    double light = 1.0;
    double t = 0.06;
    double previous = 1e20;
    for (int step = 0; step < 40 && t < maxDistance; ++step) {
        const double d = scene(origin + direction * t).distance;
        if (d < 0.0005) {
            return 0.0;
        }
        const double y = d * d / (2.0 * previous);
        const double across = std::sqrt(std::max(d * d - y * y, 0.0));
        light = std::min(light, sharpness * across / std::max(t - y, 1e-4));
        previous = d;
        t += std::clamp(d, 0.03, 0.7);
    }
    return clamp01(light);
}

double ambientOcclusion(Vec3 p, Vec3 n) {
    double occlusion = 0.0;
    double weight = 1.0;
    for (int i = 1; i <= 5; ++i) {
        const double h = 0.06 * i * i;
        occlusion += (h - scene(p + n * h).distance) * weight;
        weight *= 0.6;
    }
    return clamp01(1.0 - occlusion * 0.9);
}

// Where a ray from p toward the moon leaves the dome sphere; it passes only through the slit.
bool throughSlit(Vec3 p) {
    const Vec3 q = p - Vec3{0.0, kWallHeight, 0.0};
    const double r = kHallRadius + kShellThickness * 0.5;
    const double b = dot(q, kMoonDirection);
    const double c = dot(q, q) - r * r;
    const double disc = b * b - c;
    if (disc < 0.0) {
        return false;
    }
    const double s = -b + std::sqrt(disc);
    const Vec3 exit = p + kMoonDirection * s;
    return exit.y > kSlitLowestY + 0.05 && std::fabs(exit.x) < kSlitHalfWidth - 0.05 &&
           exit.z > kSlitStartZ + 0.05;
}

// The telescope tube as seen by the moonlight: does the shaft toward the slit cross it?
bool tubeShadows(Vec3 p) {
    // Closest approach between the line p + s * moon and the tube's axis segment.
    const Vec3 d1 = kMoonDirection;
    const Vec3 d2 = kTubeHigh - kTubeLow;
    const Vec3 r = p - kTubeLow;
    const double a = dot(d1, d1);
    const double e = dot(d2, d2);
    const double f = dot(d2, r);
    const double c = dot(d1, r);
    const double b = dot(d1, d2);
    const double denominator = a * e - b * b;
    double s = denominator > 1e-9 ? (b * f - c * e) / denominator : 0.0;
    s = std::max(s, 0.0);
    double t = clamp01((b * s + f) / e);
    s = std::max((b * t - c) / a, 0.0);
    const Vec3 gap = (p + d1 * s) - (kTubeLow + d2 * t);
    return length(gap) < 0.5;
}

Vec3 skyThroughSlit(Vec3 direction) {
    const double height = clamp01(direction.y);
    Vec3 sky = mix(Vec3{0.05, 0.08, 0.14}, Vec3{0.015, 0.025, 0.06}, height);
    // Stars: one at most per cell of a direction lattice.
    const double scale = 160.0;
    const auto cx = static_cast<std::int32_t>(std::floor(direction.x * scale));
    const auto cy = static_cast<std::int32_t>(std::floor(direction.y * scale));
    const auto cz = static_cast<std::int32_t>(std::floor(direction.z * scale));
    const double chance = hashUnit(cx, cy, cz, 71);
    if (chance > 0.985) {
        const double brightness = (chance - 0.985) / 0.015;
        sky = sky + Vec3{0.7, 0.8, 1.0} * (0.3 + 1.6 * brightness * brightness);
    }
    const double haze = fbm3(direction.x * 6.0, direction.y * 6.0, direction.z * 6.0, 4, 5);
    return sky + Vec3{0.05, 0.07, 0.11} * smoothstep(0.45, 0.8, haze);
}

struct Surface {
    Vec3 albedo;
    double specular;   // strength
    double shininess;  // Blinn exponent
    Vec3 emission;
};

Vec3 copperColour(Vec3 p, double drip) {
    const double patina = smoothstep(0.42, 0.66, fbm3(p.x * 0.9, p.y * 0.9, p.z * 0.9, 3, 11) + drip);
    const Vec3 copper =
        mix(Vec3{0.50, 0.25, 0.14}, Vec3{0.70, 0.40, 0.23}, valueNoise3(p.x * 4, p.y * 4, p.z * 4, 3));
    const Vec3 verdigris =
        mix(Vec3{0.17, 0.36, 0.35}, Vec3{0.27, 0.50, 0.46}, valueNoise3(p.x * 3, p.y * 3, p.z * 3, 4));
    return mix(copper, verdigris, patina);
}

Surface surfaceAt(Vec3 p, int material) {
    switch (material) {
        case kStone:
        case kPilaster: {
            // Courses of blocks along the curved wall; a pilaster is a stack of whole stones,
            // one per course.
            const double along = angleOf(p.z, p.x) * kHallRadius;
            const double course = std::floor(p.y / 0.62);
            const double offset = std::fmod(course, 2.0) * 0.6;
            const bool wall = material == kStone;
            const double block = wall ? std::floor((along + offset) / 1.2) : 0.0;
            const double fy = p.y / 0.62 - course;
            const double fx = (along + offset) / 1.2 - block;
            const double bedJoint = smoothstep(0.0, 0.05, fy) * smoothstep(1.0, 0.95, fy);
            const double mortar =
                wall ? std::min(bedJoint, smoothstep(0.0, 0.025, fx) * smoothstep(1.0, 0.975, fx))
                     : 0.4 + 0.6 * bedJoint;
            const double tint = hashUnit(static_cast<std::int32_t>(block), static_cast<std::int32_t>(course),
                                         wall ? 0 : 1, 17);
            const double grain = fbm3(p.x * 3.0, p.y * 3.0, p.z * 3.0, 4, 21);
            Vec3 stone = mix(Vec3{0.17, 0.21, 0.25}, Vec3{0.27, 0.31, 0.34}, 0.35 * tint + 0.65 * grain);
            if (material == kPilaster) {
                stone = stone * 1.12;
            }
            // Damp streaks run down from the dome.
            const double damp = smoothstep(0.5, 0.85, fbm2(along * 0.5, p.y * 0.1, 3, 31));
            stone = mix(stone, Vec3{0.13, 0.21, 0.22}, damp * 0.45);
            return {stone * (0.45 + 0.55 * mortar), 0.08, 12.0, {}};
        }
        case kDome: {
            const double grain = fbm3(p.x * 1.5, p.y * 1.5, p.z * 1.5, 5, 41);
            return {mix(Vec3{0.10, 0.13, 0.16}, Vec3{0.19, 0.23, 0.27}, grain), 0.05, 10.0, {}};
        }
        case kFloor:
        case kDais: {
            const double size = material == kFloor ? 1.1 : 0.55;
            const double u = (p.x + p.z) / size;
            const double v = (p.x - p.z) / size;
            const double cu = std::floor(u);
            const double cv = std::floor(v);
            const double grout = smoothstep(0.0, 0.04, u - cu) * smoothstep(1.0, 0.96, u - cu) *
                                 smoothstep(0.0, 0.04, v - cv) * smoothstep(1.0, 0.96, v - cv);
            const bool dark = std::fmod(std::fabs(cu + cv), 2.0) > 0.5;
            const double grain = fbm2(p.x * 4.0, p.z * 4.0, 4, 51);
            Vec3 tile = dark ? Vec3{0.07, 0.085, 0.10} : Vec3{0.15, 0.17, 0.19};
            tile = tile * (0.8 + 0.4 * grain);
            // A brass ring inlaid in the floor around the dais.
            const double ringRadius = length2(p.x - kPierBase.x, p.z - kPierBase.z);
            if (material == kFloor && std::fabs(ringRadius - 3.5) < 0.06) {
                return {Vec3{0.62, 0.46, 0.22}, 0.9, 40.0, {}};
            }
            return {tile * (0.35 + 0.65 * grout), 0.35, 30.0, {}};
        }
        case kCopper: {
            const double drip = 0.3 * (fbm2(p.x * 3.0 + p.z * 3.0, p.y * 0.5, 3, 61) - 0.5);
            return {copperColour(p, drip), 0.7, 28.0, {}};
        }
        case kBrass: {
            const double tarnish = fbm3(p.x * 6.0, p.y * 6.0, p.z * 6.0, 3, 71);
            return {mix(Vec3{0.74, 0.56, 0.27}, Vec3{0.40, 0.33, 0.20}, tarnish * 0.6), 1.0, 45.0, {}};
        }
        case kIron: {
            const double grain = fbm3(p.x * 5.0, p.y * 5.0, p.z * 5.0, 3, 81);
            return {mix(Vec3{0.05, 0.055, 0.06}, Vec3{0.12, 0.12, 0.13}, grain), 0.35, 20.0, {}};
        }
        case kLampGlass:
        default:
            return {Vec3{1.0, 0.8, 0.5}, 0.0, 1.0, Vec3{4.5, 2.6, 1.1}};
    }
}

const Vec3 kLampColour{1.0, 0.6, 0.26};
const Vec3 kBackLampColour{1.0, 0.52, 0.2};
const Vec3 kMoonColour{0.55, 0.72, 0.95};
const Vec3 kFogColour{0.035, 0.045, 0.06};

Vec3 lampLight(Vec3 p, Vec3 n, Vec3 view, const Surface& s, Vec3 lamp, Vec3 colour, double power,
               bool shadows) {
    const Vec3 toLamp = lamp - p;
    const double distance = length(toLamp);
    const Vec3 l = toLamp * (1.0 / distance);
    const double diffuse = dot(n, l);
    if (diffuse <= 0.0) {
        return {};
    }
    const double shadow = shadows ? softShadow(p + n * 0.015, l, distance - 0.5, 10.0) : 1.0;
    if (shadow <= 0.0) {
        return {};
    }
    const double fall = power / (distance * distance + 0.6);
    const Vec3 h = normalize(l - view);
    const double highlight = exactPow(std::max(dot(n, h), 0.0), s.shininess) * s.specular;
    return (s.albedo * diffuse + colour * highlight) * colour * (fall * shadow);
}

Vec3 shade(Vec3 origin, Vec3 direction, double* depthOut = nullptr) {
    double t = 0.0;
    Hit hit{};
    Vec3 colour;
    double depth = kFarthest;
    if (!march(origin, direction, t, hit)) {
        colour = skyThroughSlit(direction);
    } else {
        depth = t;
        const Vec3 p = origin + direction * t;
        const Vec3 n = normalAt(p);
        const Surface s = surfaceAt(p, hit.material);
        const double ao = ambientOcclusion(p, n);
        Vec3 light = Vec3{0.05, 0.065, 0.085} * (ao * (0.6 + 0.4 * n.y));
        light =
            light + Vec3{0.05, 0.03, 0.015} * (ao * clamp01(0.5 - 0.5 * n.y));  // warm bounce from the floor
        colour = s.albedo * light;
        colour = colour + lampLight(p, n, direction, s, kLamp, kLampColour, 9.0, true);
        colour = colour + lampLight(p, n, direction, s, kBackLamp, kBackLampColour, 5.0, true);
        const double moon = dot(n, kMoonDirection);
        if (moon > 0.0 && throughSlit(p)) {
            const double shadow = softShadow(p + n * 0.015, kMoonDirection, 14.0, 24.0);
            if (shadow > 0.0) {
                const Vec3 h = normalize(kMoonDirection - direction);
                const double highlight = exactPow(std::max(dot(n, h), 0.0), s.shininess) * s.specular;
                colour = colour + (s.albedo * moon + kMoonColour * highlight) * kMoonColour * (1.6 * shadow);
            }
        }
        colour = colour + s.emission;
        colour = mix(colour, kFogColour, 1.0 - exactExp(-t * 0.025));
    }

    // Glow around the lamps where the view passes close to them.
    for (const auto& [lamp, strength] : {std::pair{kLamp, 0.22}, std::pair{kBackLamp, 0.14}}) {
        const double along = dot(lamp - origin, direction);
        if (along > 0.0 && along < depth + 0.3) {
            const double miss = length(origin + direction * along - lamp);
            colour = colour + kLampColour * (strength / (1.0 + miss * miss * 18.0));
        }
    }
    if (depthOut != nullptr) {
        *depthOut = depth;
    }
    return colour;
}

// Light scattered by the dust in the shaft from the slit (shadowed by the tube), as the
// length of the view ray that runs through lit air.
double shaftLength(Vec3 origin, Vec3 direction, double depth, double jitter) {
    const int samples = 24;
    const double step = std::min(depth, 26.0) / samples;
    double lit = 0.0;
    for (int i = 0; i < samples; ++i) {
        const Vec3 s = origin + direction * ((i + jitter) * step);
        if (throughSlit(s) && !tubeShadows(s)) {
            lit += step;
        }
    }
    return lit;
}

// Dust motes drifting in the shaft: small bright specks where a grain happens to be lit.
Vec3 motes(Vec3 origin, Vec3 direction, double depth) {
    Vec3 sum;
    for (int i = 0; i < 16; ++i) {
        const double t = 2.0 + i * 0.45;
        if (t > depth) {
            break;
        }
        const Vec3 s = origin + direction * t;
        const double cell = 0.22;
        const auto cx = static_cast<std::int32_t>(std::floor(s.x / cell));
        const auto cy = static_cast<std::int32_t>(std::floor(s.y / cell));
        const auto cz = static_cast<std::int32_t>(std::floor(s.z / cell));
        if (hashUnit(cx, cy, cz, 91) < 0.999) {
            continue;
        }
        const Vec3 grain{(cx + hashUnit(cx, cy, cz, 92)) * cell, (cy + hashUnit(cx, cy, cz, 93)) * cell,
                         (cz + hashUnit(cx, cy, cz, 94)) * cell};
        if (!throughSlit(grain)) {
            continue;
        }
        const double along = dot(grain - origin, direction);
        const double miss = length(origin + direction * along - grain);
        sum = sum + kMoonColour * (0.5 / (1.0 + miss * miss * 250000.0 / (along * along)));
    }
    return sum;
}

double filmic(double x) {
    // A gentle shoulder: dark stone keeps its detail, the lamp and the shaft do not clip hard.
    x = std::max(x, 0.0) * 1.35;
    const double mapped = (x * (2.51 * x + 0.03)) / (x * (2.43 * x + 0.59) + 0.14);
    return exactPow(clamp01(mapped), 1.0 / 2.2);
}

struct Camera {
    Vec3 eye{-4.9, 1.5, -5.3};
    Vec3 target{0.6, 4.3, 2.6};
    double verticalFieldTan = 0.62;  // tan of half the vertical field of view

    Vec3 ray(double x, double y, int width, int height) const {
        const Vec3 forward = normalize(target - eye);
        const Vec3 right = normalize(cross(Vec3{0.0, 1.0, 0.0}, forward));
        const Vec3 up = cross(forward, right);
        const double aspect = static_cast<double>(width) / height;
        const double sx = (2.0 * x / width - 1.0) * verticalFieldTan * aspect;
        const double sy = (1.0 - 2.0 * y / height) * verticalFieldTan;
        return normalize(forward + right * sx + up * sy);
    }
};

// A 4 x 4 ordered pattern: offsets that break up banding in the shaft.
double bayer(int x, int y) {
    static constexpr int kPattern[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return (kPattern[y & 3][x & 3] + 0.5) / 16.0;
}

// Runs rowWork(y) for every row, spread over a few threads. Every pixel is computed on its
// own, so the result does not depend on how the rows are shared out.
template <typename RowWork>
void forEachRow(int height, const RowWork& rowWork) {
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    std::vector<std::thread> workers;
    for (unsigned t = 1; t < threads; ++t) {
        workers.emplace_back([&, t] {
            for (int y = static_cast<int>(t); y < height; y += static_cast<int>(threads)) {
                rowWork(y);
            }
        });
    }
    for (int y = 0; y < height; y += static_cast<int>(threads)) {
        rowWork(y);
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
}

// Box blur of a single-channel buffer, radius r, in both directions.
void blur(std::vector<double>& values, int width, int height, int r) {
    std::vector<double> line(values.size());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            double sum = 0.0;
            for (int k = -r; k <= r; ++k) {
                sum += values[static_cast<std::size_t>(y) * width + std::clamp(x + k, 0, width - 1)];
            }
            line[static_cast<std::size_t>(y) * width + x] = sum / (2 * r + 1);
        }
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            double sum = 0.0;
            for (int k = -r; k <= r; ++k) {
                sum += line[static_cast<std::size_t>(std::clamp(y + k, 0, height - 1)) * width + x];
            }
            values[static_cast<std::size_t>(y) * width + x] = sum / (2 * r + 1);
        }
    }
}

double luminance(Vec3 c) {
    return 0.3 * c.x + 0.59 * c.y + 0.11 * c.z;
}

// The title, raised copper letters with a soft shadow, and the line beneath it.
void letterTitle(Painting& picture) {
    const int width = picture.width;
    const int height = picture.height;
    LineStyle title;
    title.capHeight = 44.0;
    title.tracking = 0.42;
    const char* kTitle = "VELDRIN";
    const double titleWidth = lineWidth(kTitle, title);
    const double baseline = 76.0;
    std::vector<StrokeSegment> strokes;
    layoutLine(strokes, kTitle, (width - titleWidth) * 0.5, baseline, title);
    DistanceField field(width, height, 24.0);
    field.stamp(strokes);

    LineStyle subtitle;
    subtitle.capHeight = 10.0;
    subtitle.tracking = 0.9;
    const char* kSubtitle = "THE SEALED OBSERVATORY";
    std::vector<StrokeSegment> subStrokes;
    layoutLine(subStrokes, kSubtitle, (width - lineWidth(kSubtitle, subtitle)) * 0.5, baseline + 24.0,
               subtitle);
    DistanceField subField(width, height, 10.0);
    subField.stamp(subStrokes);

    const double strokeHalf = 4.6;
    const double bevel = 3.2;
    const Vec3 light = normalize(Vec3{-0.5, -0.7, 0.6});  // from the upper left, toward the viewer
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            Vec3& out = picture.at(x, y);
            // A dark, soft shadow below and to the right of the letters, and a faint teal halo.
            const double shadowDistance = field.sample(x + 0.5 - 3.0, y + 0.5 - 4.0);
            const double shade = 1.0 - 0.75 * smoothstep(strokeHalf + 7.0, strokeHalf - 1.0, shadowDistance);
            const double halo = smoothstep(strokeHalf + 20.0, strokeHalf, field.at(x, y));
            out = out * shade + Vec3{0.03, 0.09, 0.1} * (halo * 0.5);

            const double d = field.at(x, y);
            const double coverage = smoothstep(strokeHalf + 0.6, strokeHalf - 0.6, d);
            if (coverage > 0.0) {
                // Height rises over the bevel; its slope gives the facet's normal.
                auto heightAt = [&](double sx, double sy) {
                    return clamp01((strokeHalf - field.sample(sx, sy)) / bevel);
                };
                const double hx = heightAt(x + 1.5, y + 0.5) - heightAt(x - 0.5, y + 0.5);
                const double hy = heightAt(x + 0.5, y + 1.5) - heightAt(x + 0.5, y - 0.5);
                const Vec3 n = normalize(Vec3{-hx * 1.6, -hy * 1.6, 1.0});
                const double diffuse = std::max(dot(n, light), 0.0);
                const Vec3 h = normalize(light + Vec3{0.0, 0.0, 1.0});
                const double highlight = exactPow(std::max(dot(n, h), 0.0), 30.0);
                const double vertical = (y - (baseline - title.capHeight)) / title.capHeight;
                Vec3 metal = mix(Vec3{0.95, 0.62, 0.34}, Vec3{0.45, 0.2, 0.1}, clamp01(vertical));
                const double patina =
                    smoothstep(0.55, 0.75, fbm2(x * 0.07, y * 0.07, 4, 101)) * clamp01(vertical);
                metal = mix(metal, Vec3{0.25, 0.5, 0.45}, patina * 0.7);
                const Vec3 letter = metal * (0.25 + 0.9 * diffuse) + Vec3{1.0, 0.85, 0.6} * (0.8 * highlight);
                out = mix(out, letter, coverage);
            }

            // The line beneath sits on a faint dark band so it reads over the shaft.
            const double backing = smoothstep(9.0, 1.0, subField.sample(x + 0.5 - 1.0, y + 0.5 - 1.5));
            out = out * (1.0 - 0.55 * backing);
            const double sd = subField.at(x, y);
            const double subCoverage = smoothstep(1.45, 0.55, sd);
            if (subCoverage > 0.0) {
                out = mix(out, Vec3{0.86, 0.7, 0.5}, subCoverage * 0.9);
            }
        }
    }
}

}  // namespace

Painting paintDialogPicture() {
    Painting picture;
    const int width = kDialogPictureWidth;
    const int height = kDialogPictureHeight;
    picture.width = width;
    picture.height = height;
    picture.pixels.resize(static_cast<std::size_t>(width) * height);
    const Camera camera;
    auto index = [&](int x, int y) { return static_cast<std::size_t>(y) * width + x; };

    std::vector<Vec3> hdr(picture.pixels.size());
    std::vector<double> depth(picture.pixels.size());
    std::vector<double> shaft(picture.pixels.size());
    forEachRow(height, [&](int y) {
        for (int x = 0; x < width; ++x) {
            const Vec3 direction = camera.ray(x + 0.5, y + 0.5, width, height);
            hdr[index(x, y)] = shade(camera.eye, direction, &depth[index(x, y)]);
            shaft[index(x, y)] = shaftLength(camera.eye, direction, depth[index(x, y)], bayer(x, y));
        }
    });
    // The shaft is soft light: blurring it hides the sampling pattern.
    blur(shaft, width, height, 3);

    // Edges: where a pixel differs strongly from a neighbour, average four more samples in it.
    std::vector<Vec3> smoothed = hdr;
    forEachRow(height, [&](int y) {
        for (int x = 0; x < width; ++x) {
            const double centre = luminance(hdr[index(x, y)]);
            double contrast = 0.0;
            for (auto [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
                const double other = luminance(
                    hdr[index(std::clamp(x + dx, 0, width - 1), std::clamp(y + dy, 0, height - 1))]);
                contrast = std::max(contrast, std::fabs(other - centre) / (0.05 + std::max(other, centre)));
            }
            if (contrast < 0.25) {
                continue;
            }
            Vec3 sum = hdr[index(x, y)];
            for (auto [ox, oy] : {std::pair{0.25, 0.25}, std::pair{0.75, 0.25}, std::pair{0.25, 0.75},
                                  std::pair{0.75, 0.75}}) {
                sum = sum + shade(camera.eye, camera.ray(x + ox, y + oy, width, height));
            }
            smoothed[index(x, y)] = sum * 0.2;
        }
    });

    forEachRow(height, [&](int y) {
        for (int x = 0; x < width; ++x) {
            const Vec3 direction = camera.ray(x + 0.5, y + 0.5, width, height);
            Vec3 c = smoothed[index(x, y)] + kMoonColour * (shaft[index(x, y)] * 0.022) +
                     motes(camera.eye, direction, depth[index(x, y)]);
            // Vignette: the corners fall into the dark of the rock.
            const double u = (x + 0.5) / width - 0.5;
            const double v = (y + 0.5) / height - 0.5;
            c = c * (1.0 - 0.9 * (u * u + v * v));
            picture.at(x, y) = {filmic(c.x), filmic(c.y), filmic(c.z)};
        }
    });
    letterTitle(picture);
    return picture;
}

}  // namespace veldrin::tools
