// The hall of turning instruments: a stone floor under a starred dome, an armillary of bump-lit copper
// rings, lit columns, a half-transparent glass globe and lantern, a flame-filled brazier with the burst's
// emitter above it, a pendulum hung from a marker, an orbiting brass planet on delta tracks and a
// rippling mercury pool animated vertex by vertex; one camera circling it all.
#include "tools/content/mainpart_member.h"

#include <algorithm>
#include <functional>
#include <iterator>

#include "tools/content/procedural.h"
#include "tools/content/ramp_palette.h"
#include "tools/content/scene_motion.h"
#include "tools/formats/mainpart_writer.h"
#include "tools/maths/exact.h"

namespace veldrin::tools {

using namespace formats;
namespace {

using maths::exactCos;
using maths::exactSin;
using maths::kPi;
using maths::kTwoPi;

using Vec = std::array<double, 3>;

constexpr std::uint32_t kPartMs = 248000;  // the whole main part, with the opening wipe
constexpr float kTexelUnit = 65536.0f;     // stored u, v are texels x 65536
constexpr std::uint32_t kBurstShownMs = 140000;

// Filler types.
constexpr std::int32_t kTextured = 0;
constexpr std::int32_t kFiltered = 1;
constexpr std::int32_t kTexturedHalf = 2;
constexpr std::int32_t kFilteredHalf = 3;
constexpr std::int32_t kTexturedLit = 4;
constexpr std::int32_t kBumpLit = 5;

// Materials, in table order.
enum Material : std::int32_t { kStone, kCopper, kBrass, kGlass, kDome, kFlame };

// File flags (the reader adds 3): 0 inherits the parent's rotation, -1 takes only its position.
constexpr std::int32_t kFlagsInherit = 0;
constexpr std::int32_t kFlagsPositionOnly = -1;
constexpr std::int32_t kFlagsDelta = 1;          // delta-tracked position
constexpr std::int32_t kFlagsDeltaVertices = 9;  // and delta-tracked vertices
constexpr std::int32_t kFlagsShaded = 0x10;      // per-vertex shading track; inherits rotation
constexpr std::int32_t kFlagsBiased = 0x40;      // drawn as if farther away

Vec operator-(const Vec& a, const Vec& b) {
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
double dot(const Vec& a, const Vec& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
Vec cross(const Vec& a, const Vec& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// ---- Pages -----------------------------------------------------------------------------------------

// 256 x 256 ramp positions in [0, 1], dithered into indices; the shading function sees texel coordinates.
std::vector<std::uint8_t> paintPage(const std::function<double(int, int)>& shade) {
    std::vector<std::uint8_t> page(65536);
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            page[y * 256 + x] = static_cast<std::uint8_t>(quantise(shade(x, y), 256, bayer4(x, y)));
        }
    }
    return page;
}

// Noise that tiles every 256 texels, so textures repeat without seams.
double tiledNoise(int x, int y, double cells, int octaves, std::uint32_t seed) {
    const double u = x / 256.0;
    const double v = y / 256.0;
    const double a = fractalNoise(u * cells, v * cells, octaves, seed);
    const double b = fractalNoise((u - 1) * cells, v * cells, octaves, seed);
    const double c = fractalNoise(u * cells, (v - 1) * cells, octaves, seed);
    const double d = fractalNoise((u - 1) * cells, (v - 1) * cells, octaves, seed);
    return (a * (1 - u) + b * u) * (1 - v) + (c * (1 - u) + d * u) * v;
}

double stoneTiles(int x, int y) {
    const bool grout = (x % 64) < 3 || (y % 64) < 3;
    return grout ? 0.08 : 0.3 + 0.45 * tiledNoise(x, y, 8, 4, 101) + 0.1 * hashUnit(x / 64, y / 64, 102);
}

double hammeredCopper(int x, int y) {
    return 0.25 + 0.6 * tiledNoise(x, y, 16, 3, 201);
}

double engravedBrass(int x, int y) {
    const bool tick = (x % 16) < 2 && (y % 128) < 40;
    const bool line = (y % 64) < 2;
    return tick || line ? 0.2 : 0.55 + 0.35 * tiledNoise(x, y, 4, 3, 301);
}

double glassStreaks(int x, int y) {
    return 0.4 + 0.5 * tiledNoise(x / 8 * 8, y, 8, 3, 401);
}

double starredDome(int x, int y) {
    const double sky = 0.1 + 0.15 * tiledNoise(x, y, 4, 3, 501);
    if (hashUnit(x, y, 502) > 0.994) {
        return 0.8 + 0.2 * hashUnit(x, y, 503);
    }
    const bool constellation = (x + 3 * y) % 97 == 0 && hashUnit(x / 32, y / 32, 504) > 0.6;
    return constellation ? 0.6 : sky;
}

std::vector<std::uint8_t> heights(const std::function<double(int, int)>& height) {
    std::vector<std::uint8_t> page(65536);
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            page[y * 256 + x] = static_cast<std::uint8_t>(std::clamp(height(x, y) * 255.0, 0.0, 255.0));
        }
    }
    return page;
}

// ---- Meshes ----------------------------------------------------------------------------------------

// A mesh under construction: positions, and triangles wound so that they face their viewer (the cross
// product of a front face's edges points away from whoever looks at it).
struct MeshBuilder {
    std::vector<Vec> positions;
    std::vector<ModelTriangleGroup> groups;

    std::int32_t vertex(const Vec& p) {
        positions.push_back(p);
        return static_cast<std::int32_t>(positions.size() - 1);
    }
    ModelTriangleGroup& group(std::int32_t material, std::int32_t filler) {
        groups.push_back({material, filler, {}});
        return groups.back();
    }
    // `toViewer` points from the face towards where it is seen from.
    void triangle(ModelTriangleGroup& into, ModelCorner a, ModelCorner b, ModelCorner c,
                  const Vec& toViewer) {
        const Vec normal =
            cross(positions[b.vertex] - positions[a.vertex], positions[c.vertex] - positions[a.vertex]);
        if (dot(normal, toViewer) > 0) {
            std::swap(b, c);
        }
        into.triangles.push_back({a, b, c});
    }
    ModelMesh mesh(std::int32_t flags) const {
        ModelMesh mesh;
        mesh.flags = flags;
        mesh.vertexCount = static_cast<std::int32_t>(positions.size());
        for (const Vec& p : positions) {
            mesh.vertices.push_back(
                {static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])});
        }
        mesh.groups = groups;
        return mesh;
    }
};

ModelCorner corner(std::int32_t vertex, double u, double v) {
    return {vertex, static_cast<float>(u * kTexelUnit), static_cast<float>(v * kTexelUnit)};
}

// A grid over (s, t) in [0, 1]^2 mapped by `place`; each cell two triangles seen from `viewer(p)`.
void surface(MeshBuilder& builder, ModelTriangleGroup& group, int columns, int rows,
             const std::function<Vec(double, double)>& place, const std::function<Vec(const Vec&)>& toViewer,
             double uTexels, double vTexels) {
    std::vector<std::int32_t> index;
    for (int r = 0; r <= rows; ++r) {
        for (int c = 0; c <= columns; ++c) {
            index.push_back(builder.vertex(place(c / double(columns), r / double(rows))));
        }
    }
    auto at = [&](int c, int r) { return index[static_cast<std::size_t>(r * (columns + 1) + c)]; };
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const double u0 = uTexels * c / columns;
            const double u1 = uTexels * (c + 1) / columns;
            const double v0 = vTexels * r / rows;
            const double v1 = vTexels * (r + 1) / rows;
            const Vec middle = builder.positions[static_cast<std::size_t>(at(c, r))];
            const Vec viewer = toViewer(middle);
            builder.triangle(group, corner(at(c, r), u0, v0), corner(at(c + 1, r), u1, v0),
                             corner(at(c + 1, r + 1), u1, v1), viewer);
            builder.triangle(group, corner(at(c, r), u0, v0), corner(at(c + 1, r + 1), u1, v1),
                             corner(at(c, r + 1), u0, v1), viewer);
        }
    }
}

// A ring about the z axis: radius R, tube radius r.
MeshBuilder torus(double R, double r, int around, int tube, std::int32_t material, std::int32_t filler) {
    MeshBuilder builder;
    ModelTriangleGroup& group = builder.group(material, filler);
    surface(
        builder, group, around, tube,
        [&](double s, double t) {
            const double a = s * kTwoPi;
            const double b = t * kTwoPi;
            const double radius = R + r * exactCos(b);
            return Vec{radius * exactCos(a), radius * exactSin(a), r * exactSin(b)};
        },
        [&](const Vec& p) {
            const double length = std::sqrt(p[0] * p[0] + p[1] * p[1]);
            return p - Vec{p[0] / length * R, p[1] / length * R, 0};
        },
        512, 64);
    return builder;
}

MeshBuilder sphere(double radius, int around, int rings, std::int32_t material, std::int32_t filler,
                   bool inside) {
    MeshBuilder builder;
    ModelTriangleGroup& group = builder.group(material, filler);
    surface(
        builder, group, around, rings,
        [&](double s, double t) {
            const double a = s * kTwoPi;
            const double b = (t - 0.5) * kPi * 0.98;
            return Vec{radius * exactCos(b) * exactCos(a), radius * exactCos(b) * exactSin(a),
                       radius * exactSin(b)};
        },
        [&](const Vec& p) {
            return inside ? Vec{-p[0], -p[1], -p[2]} : p;
        },
        256, 128);
    return builder;
}

// Six columns on a ring about the hall's axis, between the instruments and the dome.
constexpr int kColumnCount = 6;
constexpr double kColumnRing = 9;
constexpr double kColumnRadius = 0.45;
constexpr double kColumnHeight = 7;
constexpr double kColumnFlare = 1.25;  // foot and head are this much wider than the shaft

MeshBuilder column(double radius, double height, std::int32_t material) {
    MeshBuilder builder;
    ModelTriangleGroup& group = builder.group(material, kTexturedLit);
    surface(
        builder, group, 16, 6,
        [&](double s, double t) {
            const double a = s * kTwoPi;
            const double flare =
                1.0 + (kColumnFlare - 1) * (t < 0.1 ? (0.1 - t) * 10 : (t > 0.9 ? (t - 0.9) * 10 : 0));
            return Vec{radius * flare * exactCos(a), radius * flare * exactSin(a), height * t};
        },
        [](const Vec& p) {
            return Vec{p[0], p[1], 0};
        },
        256, 256);
    return builder;
}

// ---- Tracks ----------------------------------------------------------------------------------------

std::vector<std::uint8_t> still(Vec p) {
    return constantTrack({static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])});
}

// Per-vertex light for the Gouraud-lit columns: warm lamp light from one side, cool from the other,
// breathing slowly; levels x 256 for red, green and blue.
std::vector<std::uint8_t> columnLight(const MeshBuilder& builder) {
    std::vector<float> start;
    std::vector<std::uint32_t> times;
    std::vector<std::vector<float>> keys;
    auto light = [&](double phase) {
        std::vector<float> values;
        for (const Vec& p : builder.positions) {
            const double facing = 0.5 + 0.5 * exactCos(maths::exactAtan2(p[1], p[0]) - phase);
            const double level = 70 + 170 * facing;
            values.push_back(static_cast<float>(level * 256));
            values.push_back(static_cast<float>(level * 0.82 * 256));
            values.push_back(static_cast<float>((60 + 90 * (1 - facing)) * 256));
        }
        return values;
    };
    start = light(0);
    for (std::uint32_t t = 8000; t <= kPartMs; t += 8000) {
        times.push_back(t);
        keys.push_back(light(t * 0.00005));
    }
    return deltaTrack(start, 0, times, keys);
}

// Bump-lit rings: always lit (range value inside 0..65535), the light-map spot sliding over them.
std::vector<std::uint8_t> ringLight(const MeshBuilder& builder) {
    auto light = [&](double phase) {
        std::vector<float> values;
        for (const Vec& p : builder.positions) {
            const double angle = maths::exactAtan2(p[1], p[0]);
            values.push_back(32768.0f);
            values.push_back(static_cast<float>((128 + 90 * exactCos(angle + phase)) * 256));
            values.push_back(static_cast<float>((128 + 90 * exactSin(angle * 2 - phase)) * 256));
        }
        return values;
    };
    std::vector<std::uint32_t> times;
    std::vector<std::vector<float>> keys;
    for (std::uint32_t t = 4000; t <= kPartMs; t += 4000) {
        times.push_back(t);
        keys.push_back(light(t * 0.0004));
    }
    return deltaTrack(light(0), 0, times, keys);
}

ModelNodeData shadedMesh(const MeshBuilder& builder, std::vector<std::uint8_t> shade,
                         std::vector<std::uint8_t> position, std::vector<std::uint8_t> rotation) {
    ModelMesh mesh = builder.mesh(kFlagsShaded);
    mesh.shadeTrack = std::move(shade);
    mesh.positionTrack = std::move(position);
    mesh.rotationTrack = std::move(rotation);
    return meshNode(mesh);
}

ModelNodeData plainMesh(const MeshBuilder& builder, std::int32_t flags, std::vector<std::uint8_t> position,
                        std::vector<std::uint8_t> rotation, std::vector<std::uint32_t> visibility = {}) {
    ModelMesh mesh = builder.mesh(flags);
    mesh.positionTrack = std::move(position);
    mesh.rotationTrack = std::move(rotation);
    mesh.visibility = std::move(visibility);
    return meshNode(mesh);
}

// The armillary: three nested bump-lit rings, each turning inside the one that carries it.
ModelNodeData armillary() {
    const MeshBuilder outer = torus(2.0, 0.09, 48, 6, kCopper, kBumpLit);
    const MeshBuilder middle = torus(1.6, 0.08, 40, 6, kCopper, kBumpLit);
    const MeshBuilder inner = torus(1.2, 0.07, 32, 6, kBrass, kFiltered);
    ModelNodeData outerNode = shadedMesh(outer, ringLight(outer), still({0, 0, 3.2}),
                                         spinTrack({0, 0, 1}, 24000, axisAngle({1, 0, 0}, kPi / 2)));
    ModelNodeData middleNode =
        shadedMesh(middle, ringLight(middle), still({0, 0, 0}), spinTrack({1, 0, 0}, 17000, kNoRotation));
    ModelMesh innerMesh = inner.mesh(kFlagsInherit);
    innerMesh.positionTrack = still({0, 0, 0});
    innerMesh.rotationTrack = spinTrack({0, 1, 0}, 11000, kNoRotation);
    middleNode.children.push_back(meshNode(innerMesh));
    outerNode.children.push_back(middleNode);
    return outerNode;
}

// The brazier: a copper bowl on the floor and five crossed tongues of flame drawn from the dynamic page
// (the flame fills its top-left 128 x 128 texels, hottest in its top row), each tongue wound both ways so it
// shows from every side. The hot rows sit on the bowl and the cool ones at the tip.
struct FlameTongue {
    double angle;   // of the sheet about the bowl's axis
    double height;  // of its tip above the floor
};
constexpr FlameTongue kFlameTongues[] = {
    {0.0, 2.95}, {kPi / 5, 2.45}, {2 * kPi / 5, 2.8}, {3 * kPi / 5, 2.35}, {4 * kPi / 5, 2.65}};
constexpr double kFlameBase = 1.1;  // just under the bowl's rim, so the tongues grow out of the coals
constexpr double kFlameTexelLow = 4;
constexpr double kFlameTexelHigh = 123;  // inside the flame's 128 texels, clear of the filter's reach

ModelNodeData brazier(const Vec& at) {
    MeshBuilder bowl;
    ModelTriangleGroup& copper = bowl.group(kCopper, kTextured);
    surface(
        bowl, copper, 16, 3,
        [](double s, double t) {
            const double a = s * kTwoPi;
            const double r = 0.35 + 0.45 * t;
            return Vec{r * exactCos(a), r * exactSin(a), 0.9 + 0.4 * t * t};
        },
        [](const Vec& p) {
            return Vec{p[0], p[1], 0};
        },
        256, 64);
    ModelTriangleGroup& flame = bowl.group(kFlame, kFiltered);
    for (const FlameTongue& tongue : kFlameTongues) {
        const Vec across{exactCos(tongue.angle), exactSin(tongue.angle), 0};
        // A tongue's outline: wide at the base, bulging a little above it, then narrowing to the tip.
        auto place = [&](double side, double height) {
            const double u = kFlameTexelLow + (side + 1) / 2 * (kFlameTexelHigh - kFlameTexelLow);
            const double v = kFlameTexelLow + (height - kFlameBase) / (tongue.height - kFlameBase) *
                                                  (kFlameTexelHigh - kFlameTexelLow);
            return std::pair{bowl.vertex({across[0] * side * 0.5, across[1] * side * 0.5, height}),
                             Vec{u, v, 0}};
        };
        const double waist = kFlameBase + 0.4 * (tongue.height - kFlameBase);
        const auto baseLeft = place(-0.8, kFlameBase);
        const auto baseRight = place(0.8, kFlameBase);
        const auto waistLeft = place(-1.0, waist);
        const auto waistRight = place(1.0, waist);
        const auto tip = place(0.0, tongue.height);
        auto at = [](const std::pair<std::int32_t, Vec>& p) {
            return corner(p.first, p.second[0], p.second[1]);
        };
        const Vec normal{-across[1], across[0], 0};
        for (const Vec& viewer : {normal, Vec{-normal[0], -normal[1], 0}}) {
            bowl.triangle(flame, at(baseLeft), at(baseRight), at(waistRight), viewer);
            bowl.triangle(flame, at(baseLeft), at(waistRight), at(waistLeft), viewer);
            bowl.triangle(flame, at(waistLeft), at(waistRight), at(tip), viewer);
        }
    }
    return plainMesh(bowl, kFlagsInherit, still(at), constantRotation(kNoRotation));
}

// The floor: stone tiles, biased so that everything standing on it sorts in front.
ModelNodeData floorMesh() {
    MeshBuilder builder;
    ModelTriangleGroup& group = builder.group(kStone, kTextured);
    surface(
        builder, group, 16, 16,
        [](double s, double t) {
            return Vec{(s - 0.5) * 28, (t - 0.5) * 28, 0};
        },
        [](const Vec&) {
            return Vec{0, 0, 1};
        },
        256 * 7, 256 * 7);
    return plainMesh(builder, kFlagsBiased, still({0, 0, 0}), constantRotation(kNoRotation));
}

ModelNodeData domeMesh() {
    MeshBuilder builder;
    ModelTriangleGroup& group = builder.group(kDome, kFiltered);
    surface(
        builder, group, 24, 8,
        [](double s, double t) {
            const double a = s * kTwoPi;
            const double b = t * kPi / 2 * 0.97;
            return Vec{15 * exactCos(b) * exactCos(a), 15 * exactCos(b) * exactSin(a),
                       15 * exactSin(b) - 0.5};
        },
        [](const Vec& p) {
            return Vec{-p[0], -p[1], -p[2]};
        },
        256 * 6, 256 * 2);
    return plainMesh(builder, kFlagsInherit, still({0, 0, 0}), spinTrack({0, 0, 1}, 240000, kNoRotation));
}

// The lantern: glass panes (textured, half transparent) around a filtered glass globe.
ModelNodeData glassLantern(const Vec& at) {
    MeshBuilder panes;
    ModelTriangleGroup& group = panes.group(kGlass, kTexturedHalf);
    surface(
        panes, group, 6, 1,
        [](double s, double t) {
            const double a = s * kTwoPi;
            return Vec{0.8 * exactCos(a), 0.8 * exactSin(a), 0.2 + 1.6 * t};
        },
        [](const Vec& p) {
            return Vec{p[0], p[1], 0};
        },
        256 * 3, 256);
    ModelNodeData lantern =
        plainMesh(panes, kFlagsInherit, still(at), rockTrack({0, 0, 1}, 0.4, 9000, kNoRotation));
    MeshBuilder globe = sphere(0.5, 16, 10, kGlass, kFilteredHalf, false);
    lantern.children.push_back(
        plainMesh(globe, kFlagsInherit, still({0, 0, 1.0}), spinTrack({0, 0, 1}, 6000, kNoRotation)));
    return lantern;
}

// A pendulum bob carried by a swinging marker: the bob takes the marker's position only.
ModelNodeData pendulum(const Vec& at) {
    std::vector<SmoothKey> swing;
    for (std::uint32_t t = 0; t <= 8000; t += 1000) {
        const double a = 0.9 * exactSin(t * kTwoPi / 8000);
        swing.push_back({t,
                         {static_cast<float>(at[0] + 1.6 * exactSin(a)), static_cast<float>(at[1]),
                          static_cast<float>(at[2] - 1.6 * exactCos(a))}});
    }
    ModelNodeData marker = markerNode(smoothTrack(swing, true), still({0, 0, 0}), {});
    MeshBuilder bob = sphere(0.35, 12, 8, kBrass, kTextured, false);
    marker.children.push_back(
        plainMesh(bob, kFlagsPositionOnly, still({0, 0, 0}), spinTrack({0, 0, 1}, 5000, kNoRotation)));
    return marker;
}

// A brass planet on a delta-tracked orbit around the armillary.
ModelNodeData orbitingPlanet() {
    ModelMesh mesh = sphere(0.4, 12, 8, kBrass, kFiltered, false).mesh(kFlagsDelta);
    std::vector<std::uint32_t> times;
    std::vector<std::vector<float>> keys;
    auto orbit = [](std::uint32_t t) {
        const double a = t * kTwoPi / 30000;
        return std::vector<float>{static_cast<float>(4.6 * exactCos(a)),
                                  static_cast<float>(4.6 * exactSin(a)),
                                  static_cast<float>(3.2 + 0.8 * exactSin(a * 2))};
    };
    for (std::uint32_t t = 250; t <= kPartMs; t += 250) {
        times.push_back(t);
        keys.push_back(orbit(t));
    }
    mesh.positionTrack = deltaTrack(orbit(0), 0, times, keys);
    return meshNode(mesh);
}

// The mercury pool: a disc whose every vertex rides concentric ripples.
ModelNodeData mercuryPool(const Vec& at) {
    MeshBuilder builder;
    ModelTriangleGroup& group = builder.group(kGlass, kFiltered);
    surface(
        builder, group, 20, 4,
        [](double s, double t) {
            const double a = s * kTwoPi;
            const double r = 0.1 + 1.6 * t;
            return Vec{r * exactCos(a), r * exactSin(a), 0.05};
        },
        [](const Vec&) {
            return Vec{0, 0, 1};
        },
        512, 256);
    ModelMesh mesh = builder.mesh(kFlagsDeltaVertices);
    auto ripple = [&](std::uint32_t t) {
        std::vector<float> values;
        for (const Vec& p : builder.positions) {
            const double r = std::sqrt(p[0] * p[0] + p[1] * p[1]);
            values.push_back(static_cast<float>(p[0]));
            values.push_back(static_cast<float>(p[1]));
            values.push_back(static_cast<float>(0.1 + 0.12 * exactSin(r * 5 - t * 0.004)));
        }
        return values;
    };
    std::vector<std::uint32_t> times;
    std::vector<std::vector<float>> keys;
    for (std::uint32_t t = 200; t <= kPartMs; t += 200) {
        times.push_back(t);
        keys.push_back(ripple(t));
    }
    mesh.vertexTrack = deltaTrack(ripple(0), 0, times, keys);
    mesh.positionTrack = deltaTrack(
        {static_cast<float>(at[0]), static_cast<float>(at[1]), static_cast<float>(at[2])}, 0, {kPartMs},
        {{static_cast<float>(at[0]), static_cast<float>(at[1]), static_cast<float>(at[2])}});
    return meshNode(mesh);
}

// The camera and its target, keyed through the part. The camera flies between stations given about the
// hall's axis: an angle (degrees, counted on without wrapping, so it never turns the long way round), a
// distance from the axis and a height. Between stations it moves on a smooth curve in those terms, keyed
// once a second, so it sweeps round the ring of columns on arcs and crosses the ring only in the gaps
// between columns (0, 60, 120, ... degrees), never through one. It faces the brazier while the flame burns
// (9 to 20 s after the wipe) and the sigil while the burst swirls, settles and holds (140 to 180 s).
struct CameraStation {
    std::uint32_t time;
    double angle;
    double radius;
    double height;
    Vec target;
};
constexpr CameraStation kCameraStations[] = {
    {0, -38, 11.4, 4, {0, 0, 3}},
    {7000, -51, 12.5, 3.2, {3, -3, 2}},
    {12000, -75, 10.6, 2.6, {5, -4, 1.7}},
    {19000, -42, 12.0, 2.4, {5, -4, 1.7}},
    {28000, 12, 11.0, 4.5, {0, 0, 3}},
    {33000, 42, 11.6, 4.0, {0, 0, 3}},
    {38000, 60, 7.5, 3.5, {0, 0, 3}},
    {42000, 62, 11.0, 3.2, {-2, 3, 3}},
    {48000, 110, 11.5, 3.0, {-4, 5, 3}},
    {58000, 168, 11.5, 4, {0, 0, 3}},
    {68000, 222, 11.6, 3, {-5, -3, 1}},
    {80000, 273, 11.0, 5, {0, 0, 3.2}},
    {88000, 340, 11.5, 3.5, {0, 0, 3.6}},
    {92000, 354, 9.5, 1.8, {0, 0, 4}},
    {98000, 370, 6.1, 2.6, {2, 4, 2}},
    {101000, 415, 8.5, 3.2, {3, 5, 1}},
    {104000, 427, 10.3, 4, {4, 5, 0.5}},
    {110000, 447.5, 11.5, 5, {1, 3, 2}},
    {116000, 472, 11.9, 5.5, {0, 0, 3}},
    {121000, 505, 12.2, 4.5, {0, 0, 3}},
    {128000, 551, 10.2, 3, {0, 0, 3}},
    {133000, 575.5, 12.9, 4, {0, -2, 3}},
    {138000, 632, 12.0, 4.5, {5, -4, 3.5}},
    // The burst: the sparks rise out of the top of the frame, rain back down and settle into the sigil in
    // front of the camera, close enough that they show brightly (a spark fades with its distance).
    {143000, 660, 10.0, 4.4, {5, -4, 4.4}},
    {149000, 669, 8.3, 4.5, {5, -4, 4.5}},
    {153000, 670.3, 7.75, 4.55, {5, -4, 4.5}},
    {162000, 670.25, 7.77, 4.55, {5, -4, 4.5}},
    {172000, 670.2, 7.8, 4.55, {5, -4, 4.5}},
    {176000, 668, 8.6, 4.5, {5, -4, 4.4}},
    {182000, 660, 10.5, 4.2, {5, -4, 4}},
    {188000, 620, 11.2, 4, {3, -2, 3}},
    {194000, 596, 12.6, 3.8, {0, -1, 3}},
    {200000, 561, 11.2, 3.5, {0, 0, 3}},
    {212000, 502, 12.1, 4, {0, 0, 3}},
    {218000, 474, 12.1, 4.5, {0, 0, 3}},
    {224000, 440, 11.7, 5, {0, 0, 3}},
    {230000, 413, 12.5, 5.2, {0, 0, 3.2}},
    {236000, 374.6, 11.9, 5.5, {0, 0, 3.5}},
    {kPartMs, 350, 11.2, 6, {0, 0, 3.5}},
};
constexpr std::uint32_t kCameraKeyMs = 1000;
constexpr Vec kBrazierAt = {5, -4, 0};
constexpr std::array<float, 3> kEmitterOrigin = {5, -4, 4.5f};

SmoothKey key(std::uint32_t time, const Vec& p) {
    return {time, {static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])}};
}

// (angle, radius, height) at time t on the curve through the stations: the same cubic, with the same
// tangents, that a smooth track draws through its keys.
Vec cameraPolarAt(std::uint32_t t) {
    constexpr std::size_t kCount = std::size(kCameraStations);
    std::size_t i = 0;
    while (i + 2 < kCount && kCameraStations[i + 1].time <= t) {
        ++i;
    }
    auto polar = [](std::size_t k) {
        return Vec{kCameraStations[k].angle, kCameraStations[k].radius, kCameraStations[k].height};
    };
    auto slope = [&](std::size_t k) {
        if (k == 0 || k + 1 == kCount) {
            return Vec{0, 0, 0};
        }
        const Vec rise = polar(k + 1) - polar(k - 1);
        const double span = double(kCameraStations[k + 1].time) - double(kCameraStations[k - 1].time);
        return Vec{rise[0] / span, rise[1] / span, rise[2] / span};
    };
    const double length = double(kCameraStations[i + 1].time) - double(kCameraStations[i].time);
    const double u = std::clamp((double(t) - double(kCameraStations[i].time)) / length, 0.0, 1.0);
    const double h00 = 2 * u * u * u - 3 * u * u + 1;
    const double h10 = u * u * u - 2 * u * u + u;
    const double h01 = 3 * u * u - 2 * u * u * u;
    const double h11 = u * u * u - u * u;
    const Vec from = polar(i);
    const Vec to = polar(i + 1);
    const Vec leaving = slope(i);
    const Vec arriving = slope(i + 1);
    Vec at;
    for (int c = 0; c < 3; ++c) {
        at[c] = h00 * from[c] + h10 * leaving[c] * length + h11 * arriving[c] * length + h01 * to[c];
    }
    return at;
}

std::vector<ModelNodeData> cameraAndTarget() {
    std::vector<SmoothKey> camera;
    for (std::uint32_t t = 0; t <= kPartMs; t += kCameraKeyMs) {
        const Vec polar = cameraPolarAt(t);
        const double angle = polar[0] * kPi / 180;
        camera.push_back(key(t, {polar[1] * exactCos(angle), polar[1] * exactSin(angle), polar[2]}));
    }
    std::vector<SmoothKey> target;
    for (const CameraStation& station : kCameraStations) {
        target.push_back(key(station.time, station.target));
    }
    const std::vector<std::uint8_t> fov = smoothTrack(
        {{0, {0.66f}}, {140000, {0.66f}}, {150000, {0.56f}}, {180000, {0.56f}}, {190000, {0.66f}}});
    const std::vector<std::uint8_t> roll = smoothTrack({{0, {0.0f}},
                                                        {30000, {0.04f}},
                                                        {60000, {-0.05f}},
                                                        {90000, {0.03f}},
                                                        {140000, {0.0f}},
                                                        {190000, {0.0f}},
                                                        {220000, {-0.04f}},
                                                        {248000, {0.02f}}});
    return {targetNode(smoothTrack(target)), cameraNode(0, smoothTrack(camera), fov, roll)};
}

}  // namespace

HallLayout hallLayout() {
    HallLayout layout;
    for (int i = 0; i < kColumnCount; ++i) {
        const double a = kTwoPi * (i + 0.5) / kColumnCount;
        layout.columns.push_back({kColumnRing * exactCos(a), kColumnRing * exactSin(a)});
    }
    layout.columnRadius = kColumnRadius * kColumnFlare;
    layout.flame = {kBrazierAt[0], kBrazierAt[1], (kFlameBase + kFlameTongues[0].height) / 2};
    layout.emitter = {kEmitterOrigin[0], kEmitterOrigin[1], kEmitterOrigin[2]};
    return layout;
}

std::vector<std::uint8_t> makeMainPartMember() {
    ModelFileData file;
    // Pages in material order: stone, copper, brass, glass, the starred dome.
    file.pages.push_back(
        {rampPalette({0x0C1218, 0x24323C, 0x3E5A62, 0x6E8A8A, 0xA8B8B0}), paintPage(stoneTiles)});
    file.pages.push_back(
        {rampPalette({0x0E2A26, 0x2E6A5A, 0x8A5A30, 0xC87840, 0xFFC080}), paintPage(hammeredCopper)});
    file.pages.push_back(
        {rampPalette({0x1A1006, 0x5A3A14, 0xA07830, 0xE0B860, 0xFFF0C0}), paintPage(engravedBrass)});
    file.pages.push_back({rampPalette({0x10303A, 0x3A8090, 0x8AD0D8, 0xE0FFFF}), paintPage(glassStreaks)});
    file.pages.push_back(
        {rampPalette({0x02030A, 0x0A1430, 0x203A60, 0xC0A060, 0xFFF0D0}), paintPage(starredDome)});
    file.bumpHeights.push_back(heights([](int x, int y) { return tiledNoise(x, y, 16, 3, 211); }));
    file.bumpHeights.push_back(heights([](int x, int y) { return stoneTiles(x, y); }));
    file.materials = {{0, 0, 1}, {0, 1, 0}, {0, 2, -1}, {0, 3, -1}, {0, 4, -1}, {1, 0, -1}};

    // The light over the bump-lit rings: amber, turning teal in the middle of the part, and frozen for
    // ten seconds while the camera looks up at them.
    file.lightColour = smoothTrack({{0, {1.0f, 0.8f, 0.55f}},
                                    {60000, {0.9f, 0.85f, 0.7f}},
                                    {110000, {0.6f, 0.9f, 1.0f}},
                                    {170000, {1.0f, 0.75f, 0.45f}},
                                    {248000, {1.0f, 0.85f, 0.6f}}});
    file.lightIntensity =
        smoothTrack({{0, {1.0f}}, {40000, {1.25f}}, {80000, {0.9f}}, {140000, {1.3f}}, {248000, {1.1f}}});
    file.lightFrozen = {88000, 98000};

    file.roots = cameraAndTarget();
    file.roots.push_back(floorMesh());
    file.roots.push_back(domeMesh());
    file.roots.push_back(armillary());
    for (const std::array<double, 2>& at : hallLayout().columns) {
        const MeshBuilder pillar = column(kColumnRadius, kColumnHeight, kStone);
        file.roots.push_back(
            shadedMesh(pillar, columnLight(pillar), still({at[0], at[1], 0}), constantRotation(kNoRotation)));
    }
    file.roots.push_back(brazier(kBrazierAt));
    file.roots.push_back(glassLantern({-5, -3, 0}));
    file.roots.push_back(pendulum({-4, 5, 5.2}));
    file.roots.push_back(orbitingPlanet());
    file.roots.push_back(mercuryPool({4, 5, 0}));
    // The burst's emitter over the brazier: hidden from the very first frame (so that nothing arms the burst
    // before its time), shown again when the burst begins.
    file.roots.push_back(emitterNode(0, kEmitterOrigin, {0, kBurstShownMs}));
    return writeModelFile(file);
}

}  // namespace veldrin::tools
