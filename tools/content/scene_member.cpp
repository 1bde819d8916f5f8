// Assembling "scene.bin": palette and textures, the light tracks, the node hierarchy and the cells.
//
// A descent through the observatory. The first run (camera 1) walks the entrance corridor into
// the hall of the gyroscope, drops through the grate down the shaft and follows the copper
// corridor to the vault of the crystal. The second run (camera 0) starts in the vault, climbs
// the shaft into the hall, and cuts back to the crystal for its close.
#include "tools/content/scene_member.h"

#include <cmath>
#include <functional>
#include <stdexcept>

#include "tools/content/scene_meshes.h"
#include "tools/content/scene_motion.h"
#include "tools/content/scene_textures.h"
#include "tools/formats/scene_writer.h"
#include "tools/formats/track_writers.h"

namespace veldrin::tools {
namespace {

constexpr double kPi = 3.141592653589793;

using formats::constantTrack;
using formats::deltaTrack;
using formats::SmoothKey;
using formats::smoothTrack;

// Delta-coded tracks have no loop: they are sampled over both runs' length and then hold.
constexpr std::uint32_t kDeltaSpanMs = 90000;

// Target point indices, in file order.
enum Target : std::int32_t {
    kSecondRunTarget,
    kFirstRunTarget,
    kHallSpotTarget,
    kCorridorSpotTarget,
    kVaultSpotTarget
};

struct Waypoint {
    std::uint32_t time;
    Point3 position;
};

std::vector<SmoothKey> keysOf(const std::vector<Waypoint>& path) {
    std::vector<SmoothKey> keys;
    for (const Waypoint& w : path) {
        keys.push_back({w.time, {w.position[0], w.position[1], w.position[2]}});
    }
    return keys;
}

// Flat tangents everywhere: values ease between keys and never leave their range.
std::vector<std::uint8_t> easedTrack(const std::vector<SmoothKey>& keys) {
    return smoothTrack(keys, false, std::vector<bool>(keys.size(), true));
}

// Points on a circle around centre at height z, from angle a0 to a1 over [t0, t1].
std::vector<Waypoint> arc(Point3 centre, float radius, double a0, double a1, std::uint32_t t0,
                          std::uint32_t t1, int steps, float z0, float z1) {
    std::vector<Waypoint> points;
    for (int s = 0; s <= steps; ++s) {
        const double f = static_cast<double>(s) / steps;
        const double a = a0 + (a1 - a0) * f;
        points.push_back(
            {t0 + static_cast<std::uint32_t>((t1 - t0) * f),
             {centre[0] + radius * static_cast<float>(std::cos(a)),
              centre[1] + radius * static_cast<float>(std::sin(a)), z0 + (z1 - z0) * static_cast<float>(f)}});
    }
    return points;
}

void append(std::vector<Waypoint>& path, const std::vector<Waypoint>& more) {
    for (const Waypoint& w : more) {
        if (path.empty() || w.time > path.back().time) {
            path.push_back(w);
        }
    }
}

// The places of the observatory.
constexpr Point3 kGyroscope = {68, 25, 40};
constexpr Point3 kCrystal = {125, 14, 5};
constexpr Point3 kHallLamp = {56, 25, 53.5f};
constexpr Point3 kCorridorLamp = {24, 25, 54.5f};
constexpr Point3 kVaultLamp = {137, 15, 18.5f};

// First run: corridor, hall, grate, shaft, copper corridor, vault.
std::vector<Waypoint> firstRunCamera() {
    std::vector<Waypoint> path = {
        {0, {4, 25, 47}},      {6000, {13, 25.5f, 47}},     {12000, {26, 24.5f, 47.5f}},
        {17000, {40, 25, 48}}, {20500, {52, 24.5f, 48.5f}},
    };
    append(path, arc(kGyroscope, 9.5f, kPi, 2.25 * kPi, 23000, 32000, 6, 49, 51));
    append(path, {{34000, {80, 14, 50}},
                  {36000, {80, 14.5f, 43}},
                  {39000, {80.5f, 14, 30}},
                  {42000, {80, 13.5f, 17}},
                  {44500, {80, 14, 6}},
                  {46500, {86, 14, 5}},
                  {49000, {97, 14.5f, 5}},
                  {52000, {109, 13.5f, 5.5f}},
                  {54000, {116.5f, 14, 5.5f}},
                  {56000, {118, 14, 5.5f}}});
    return path;
}

std::vector<Waypoint> firstRunTarget() {
    std::vector<Waypoint> path = {
        {0, {20, 25, 46.5f}},     {6000, {28, 24, 46}},        {12000, {42, 25, 47}},
        {17000, {60, 25, 47}},    {20500, {68, 25, 48}},       {32000, {68, 25, 48.5f}},
        {34000, {81, 15.5f, 36}}, {39000, {81.5f, 15.5f, 18}}, {42000, {82, 15, 5}},
        {44500, {92, 14, 4}},     {46500, {104, 14, 5}},       {52000, {125, 14, 5}},
        {56000, {125, 14, 5}},
    };
    return path;
}

// Second run: orbit the crystal, out through the copper corridor, up the shaft, round the hall,
// then a cut back to the vault.
constexpr std::uint32_t kCutMs = 58000;

std::vector<Waypoint> secondRunCamera() {
    std::vector<Waypoint> path;
    append(path, arc(kCrystal, 6.5f, 0.35, 0.35 + 1.75 * kPi, 0, 15000, 10, 6.5f, 7.5f));
    append(path, {{18000, {112, 14, 5}},
                  {21000, {98, 14.5f, 5}},
                  {24000, {86, 14, 4.5f}},
                  {26000, {80, 14, 5}},
                  {30000, {80.5f, 14, 16}},
                  {34000, {80, 14.5f, 28}},
                  {37000, {80, 14, 37}},
                  {39500, {79, 15, 45}}});
    append(path, arc(kGyroscope, 9.5f, -0.6 * kPi, 0.75 * kPi, 42000, 55000, 8, 48, 52));
    append(path, {{kCutMs - 1, {72, 34.5f, 51}}});
    append(path, {{kCutMs, {120.5f, 5, 15}},
                  {66000, {121, 7, 11}},
                  {76500, {121.5f, 9.5f, 8}},
                  {80000, {121.5f, 9.5f, 8}}});
    return path;
}

std::vector<Waypoint> secondRunTarget() {
    std::vector<Waypoint> path = {{0, {125, 14, 5}},     {15000, {125, 14, 5}},       {18000, {100, 14, 5}},
                                  {24000, {80, 14, 5}},  {26000, {81.5f, 15.5f, 30}}, {37000, {81, 16, 56}},
                                  {40000, {70, 25, 50}}, {kCutMs - 1, {68, 25, 48}},  {kCutMs, {125, 14, 4}},
                                  {80000, {125, 14, 5}}};
    return path;
}

// Where the hall's searchlight points: it sweeps the floor, rests on the east wall behind the
// gyroscope (whose rings then throw their shadows onto it), and in each run turns to follow the
// camera for a few seconds as it circles the gyroscope, so that the viewer looks into its flare.
std::vector<SmoothKey> hallSearchlightSweep() {
    const std::vector<Waypoint> path = {
        {0, {60, 25, 40}},
        {4000, {74, 16, 41}},
        {8000, {80, 34, 44}},
        {12000, {62, 36, 40}},
        {16000, {66, 22, 40}},
        {20000, {80, 18, 45}},
        {24000, {80, 32, 46}},
        {27000, {74, 19, 48}},
        // First run: the camera's path round the gyroscope.
        {28500, {75.0f, 18.6f, 50.2f}},
        {29500, {77.1f, 22.1f, 50.4f}},
        {30500, {77.4f, 26.2f, 50.6f}},
        {33000, {80, 34, 44}},
        {37000, {62, 36, 40}},
        {41000, {80, 20, 45}},
        {44000, {80, 31, 46}},
        {46000, {76, 20, 48}},
        // Second run.
        {47000, {77.2f, 22.6f, 49.5f}},
        {48500, {77.2f, 27.2f, 50.0f}},
        {50000, {75.1f, 31.3f, 50.5f}},
        {53000, {80, 34, 44}},
        {56000, {62, 36, 40}},
        {60000, {66, 22, 40}},
        {64000, {80, 18, 45}},
        {68000, {80, 32, 46}},
        {72000, {60, 25, 40}},
    };
    return keysOf(path);
}

// Tangents stop at the cut so that neither side of it swings towards the other.
std::vector<std::uint8_t> pathTrack(const std::vector<Waypoint>& path, std::uint32_t cut = 0) {
    std::vector<bool> flat(path.size(), false);
    for (std::size_t i = 0; i < path.size(); ++i) {
        flat[i] = cut != 0 && (path[i].time == cut || path[i].time + 1 == cut);
    }
    flat.front() = true;
    flat.back() = true;
    return smoothTrack(keysOf(path), false, flat);
}

// The file being built, and the world whose cells the nodes are placed in.
class NodeWriter {
  public:
    explicit NodeWriter(const World& world) : world_(world) {}

    // Starts a node entry; the kind's record and `children` entries must follow.
    void begin(NodeKind kind, std::int32_t cell, std::int32_t children, bool root) {
        formats::beginNode(file, kind, cell, children, root);
    }
    // The cell a placed node starts in; a place outside every cell is a mistake in this file.
    std::int32_t cellAt(const Point3& p) const {
        const std::int32_t cell = world_.cellAt(p);
        if (cell < 0) {
            throw std::logic_error("scene content: a node placed outside the cells");
        }
        return cell;
    }

    formats::SceneFile file;

  private:
    const World& world_;
};

void target(NodeWriter& w, const std::vector<std::uint8_t>& track) {
    w.begin(NodeKind::kTarget, kNoCell, 0, true);
    formats::writeTargetRecord(w.file.nodes, track);
}

void camera(NodeWriter& w, Target targetIndex, const std::vector<Waypoint>& path,
            const std::vector<SmoothKey>& fov, const std::vector<SmoothKey>& roll,
            const std::vector<std::pair<std::uint32_t, std::int32_t>>& events, std::uint32_t cut) {
    w.begin(NodeKind::kCamera, w.cellAt(path.front().position), 0, true);
    formats::writeCameraRecord(
        w.file.nodes, {targetIndex, pathTrack(path, cut), easedTrack(fov), smoothTrack(roll), events});
}

struct MeshNode {
    std::uint32_t flags = 0;
    const MeshData* mesh = nullptr;
    std::vector<std::uint8_t> position;  // smooth track, or a delta block with kNodeAbsolute
    std::vector<std::uint8_t> rotation;  // without kNodeAbsolute
    std::vector<std::uint8_t> vertexPositions, vertexNormals;  // delta blocks with kMeshVertexAnimation
    std::vector<std::uint32_t> togglesFirstRun, togglesSecondRun;
};

void mesh(NodeWriter& w, const MeshNode& node, std::int32_t cell, std::int32_t children, bool root) {
    w.begin(NodeKind::kMesh, cell, children, root);
    formats::MeshRecord record;
    record.flags = node.flags;
    node.mesh->fillGeometry(record);
    record.position = node.position;
    record.rotation = node.rotation;
    record.vertexPositions = node.vertexPositions;
    record.vertexNormals = node.vertexNormals;
    record.togglesFirstRun = node.togglesFirstRun;
    record.togglesSecondRun = node.togglesSecondRun;
    formats::writeMeshRecord(w.file.nodes, record);
}

void spot(NodeWriter& w, Target targetIndex, const Point3& at, const std::vector<SmoothKey>& cone,
          std::uint32_t flags, std::int32_t patternKind, const std::vector<std::uint32_t>& firstRun,
          const std::vector<std::uint32_t>& secondRun) {
    w.begin(NodeKind::kSpotLight, w.cellAt(at), 0, true);
    formats::writeSpotRecord(w.file.nodes,
                             {targetIndex, constantTrack({at[0], at[1], at[2]}), easedTrack(cone),
                              constantTrack({0.0f}), firstRun, secondRun, flags, patternKind});
}

// A delta-coded position wandering around a base point, sampled every 250 ms.
std::vector<std::uint8_t> wanderingDelta(const Point3& base, const Point3& reach, double period) {
    std::vector<std::uint32_t> times;
    std::vector<std::vector<float>> values;
    for (std::uint32_t t = 250; t <= kDeltaSpanMs; t += 250) {
        const double phase = 2 * kPi * t / period;
        times.push_back(t);
        values.push_back({base[0] + reach[0] * static_cast<float>(std::sin(phase)),
                          base[1] + reach[1] * static_cast<float>(std::sin(phase * 0.7 + 1)),
                          base[2] + reach[2] * static_cast<float>(std::sin(phase * 1.3 + 2))});
    }
    return deltaTrack({base[0], base[1] + reach[1] * static_cast<float>(std::sin(1.0)),
                       base[2] + reach[2] * static_cast<float>(std::sin(2.0))},
                      0, times, values);
}

// The crystal's breathing facets: each vertex pushed out and twisted about the axis over time.
void crystalAnimation(const MeshData& crystal, std::vector<std::uint8_t>& positions,
                      std::vector<std::uint8_t>& normals) {
    auto shape = [&](double t, bool normal) {
        std::vector<float> out;
        const double breathe = 1.0 + 0.12 * std::sin(2 * kPi * t / 2400.0);
        const double twist = 0.35 * std::sin(2 * kPi * t / 7000.0);
        for (std::size_t v = 0; v < crystal.positions.size(); ++v) {
            const Point3 p = normal ? storedNormal(crystal.normals[v]) : crystal.positions[v];
            const double a = twist * (p[2] / 3.0);
            const double c = std::cos(a);
            const double s = std::sin(a);
            const double scale = normal ? 1.0 : breathe;
            out.push_back(static_cast<float>((p[0] * c - p[1] * s) * scale));
            out.push_back(static_cast<float>((p[0] * s + p[1] * c) * scale));
            out.push_back(static_cast<float>(p[2] * (normal ? 1.0 : 2.0 - breathe)));
        }
        return out;
    };
    std::vector<std::uint32_t> times;
    std::vector<std::vector<float>> positionKeys, normalKeys;
    for (std::uint32_t t = 200; t <= kDeltaSpanMs; t += 200) {
        times.push_back(t);
        positionKeys.push_back(shape(t, false));
        normalKeys.push_back(shape(t, true));
    }
    positions = deltaTrack(shape(0, false), 0, times, positionKeys);
    normals = deltaTrack(shape(0, true), 0, times, normalKeys);
}

std::vector<std::uint8_t> placed(const Point3& p) {
    return constantTrack({p[0], p[1], p[2]});
}

void writeFurniture(NodeWriter& w, const World& world) {
    // Pillars in the hall's corners, fluted stone, mapped in perspective (they are large and near).
    static const MeshData pillar = prism(10, 1.2f, 15.9f, SceneTexture::kPillarStone, 128);
    const Point3 pillars[] = {{53.5f, 11.5f, 40.05f}, {53.5f, 38.5f, 40.05f}, {82.5f, 38.5f, 40.05f}};
    for (std::size_t i = 0; i < std::size(pillars); ++i) {
        MeshNode node{kMeshPerspective | (i == 2 ? kMeshNoShadow : 0),
                      &pillar,
                      placed(pillars[i]),
                      constantRotation(kNoRotation),
                      {},
                      {},
                      {},
                      {}};
        mesh(w, node, w.cellAt(pillars[i]), 0, true);
    }

    // The gyroscope: a brass stand carrying three nested rings, each turning inside the last, and a
    // brass core; all faces sorted into depth buckets together.
    static const MeshData stand = prism(8, 0.5f, 5.0f, SceneTexture::kBrass, 64);
    static const MeshData outer = ring(3.1f, 0.35f, 28, SceneTexture::kBrass);
    static const MeshData middle = ring(2.55f, 0.3f, 24, SceneTexture::kBrass);
    static const MeshData inner = ring(2.0f, 0.28f, 20, SceneTexture::kBrass);
    static const MeshData core = bipyramid(6, 0.55f, 0.8f, SceneTexture::kBrass);
    const Point3 standAt = {kGyroscope[0], kGyroscope[1], kGyroscope[2] + 0.02f};
    mesh(w,
         MeshNode{kMeshDepthBuckets, &stand, placed(standAt), constantRotation(kNoRotation), {}, {}, {}, {}},
         w.cellAt({kGyroscope[0], kGyroscope[1], kGyroscope[2] + 1}), 1, true);
    const Quat upright = axisAngle({1, 0, 0}, kPi / 2);
    mesh(w,
         MeshNode{
             0, &outer, constantTrack({0, 0, 8.6f}), spinTrack({0, 0, 1}, 14000, upright), {}, {}, {}, {}},
         -1, 1, false);
    mesh(w,
         MeshNode{
             0, &middle, constantTrack({0, 0, 0}), spinTrack({1, 0, 0}, 9000, kNoRotation), {}, {}, {}, {}},
         -1, 1, false);
    mesh(w,
         MeshNode{
             0, &inner, constantTrack({0, 0, 0}), spinTrack({0, 1, 0}, 6000, kNoRotation), {}, {}, {}, {}},
         -1, 1, false);
    mesh(w,
         MeshNode{kMeshFullBright,
                  &core,
                  constantTrack({0, 0, 0}),
                  spinTrack({0, 0, 1}, 4000, kNoRotation),
                  {},
                  {},
                  {},
                  {}},
         -1, 0, false);

    // The shaft of light from the oculus onto the gyroscope.
    static const MeshData hallBeam = lightFrustum(1.6f, 4.2f, 15.7f);
    const Point3 oculus = {kGyroscope[0], kGyroscope[1], 55.9f};
    mesh(w,
         MeshNode{kMeshLightVolume | kMeshNoShadow,
                  &hallBeam,
                  placed(oculus),
                  constantRotation(kNoRotation),
                  {},
                  {},
                  {},
                  {}},
         w.cellAt({oculus[0], oculus[1], 50}), 0, true);

    // The searchlight's housing: drawn full bright, and the marker for its lens flare.
    static const MeshData lamp = box({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, SceneTexture::kLampGlass, 64);
    const Point3 housing = {kHallLamp[0] - 0.9f, kHallLamp[1], kHallLamp[2] + 0.2f};
    mesh(w,
         MeshNode{kMeshFullBright | kMeshFlareMarker | kMeshNoShadow,
                  &lamp,
                  placed(housing),
                  constantRotation(kNoRotation),
                  {},
                  {},
                  {},
                  {}},
         w.cellAt(housing), 0, true);

    // The telescope in the niche: a mount with the tube rocking on it, an eyepiece point at its end.
    static const MeshData mount = box({-0.9f, -0.9f, 0}, {0.9f, 0.9f, 2.2f}, SceneTexture::kCopperPanels, 12);
    static const MeshData tube = prism(8, 0.55f, 5.0f, SceneTexture::kBrass, 64);
    const Point3 mountAt = {68, 46, 40.02f};
    mesh(w,
         MeshNode{kMeshPerspective, &mount, placed(mountAt), constantRotation(kNoRotation), {}, {}, {}, {}},
         w.cellAt({68, 46, 41}), 1, true);
    mesh(w,
         MeshNode{kMeshPerspective,
                  &tube,
                  constantTrack({0, 0, 2.2f}),
                  rockTrack({0, 0, 1}, 0.6, 16000, axisAngle({1, 0, 0}, 0.8)),
                  {},
                  {},
                  {},
                  {}},
         -1, 1, false);
    w.begin(NodeKind::kPoint, kNoCell, 0, false);
    formats::writePointRecord(w.file.nodes, {0, constantTrack({0, 0, 5.0f})});

    // The crystal of the vault: floating (delta-coded position), breathing (vertex animation),
    // glowing (full bright).
    static const MeshData crystal = bipyramid(6, 1.3f, 2.6f, SceneTexture::kCrystal);
    MeshNode crystalNode;
    crystalNode.flags = kNodeAbsolute | kMeshVertexAnimation | kMeshFullBright | kMeshNoShadow;
    crystalNode.mesh = &crystal;
    crystalNode.position = wanderingDelta(kCrystal, {0.15f, 0.15f, 0.5f}, 5200);
    crystalAnimation(crystal, crystalNode.vertexPositions, crystalNode.vertexNormals);
    mesh(w, crystalNode, w.cellAt(kCrystal), 0, true);

    // Light falling on the crystal; in the first run it appears as the camera reaches the vault.
    static const MeshData vaultBeam = lightFrustum(0.8f, 2.8f, 9.8f);
    const Point3 vaultBeamTop = {kCrystal[0], kCrystal[1], 9.9f};
    MeshNode beamNode{kMeshLightVolume | kMeshNoShadow,
                      &vaultBeam,
                      placed(vaultBeamTop),
                      constantRotation(kNoRotation),
                      {},
                      {},
                      {},
                      {}};
    beamNode.togglesFirstRun = {0, 47000};
    mesh(w, beamNode, w.cellAt({kCrystal[0], kCrystal[1], 5}), 0, true);

    // Motes of crystal drifting through the corridors (delta-coded positions, no rotation of
    // their own). The upper one shows in the second run only from 40 s.
    static const MeshData mote = bipyramid(4, 0.35f, 0.6f, SceneTexture::kCrystal);
    MeshNode upperMote{kNodeAbsolute | kMeshFullBright | kMeshNoShadow,
                       &mote,
                       wanderingDelta({35, 25, 50}, {6, 2, 1.5f}, 11000),
                       {},
                       {},
                       {},
                       {},
                       {}};
    upperMote.togglesSecondRun = {0, 40000};
    mesh(w, upperMote, w.cellAt({35, 25, 50}), 0, true);
    MeshNode lowerMote{kNodeAbsolute | kMeshFullBright | kMeshNoShadow,
                       &mote,
                       wanderingDelta({100, 14, 6}, {5, 3, 1.5f}, 9000),
                       {},
                       {},
                       {},
                       {},
                       {}};
    mesh(w, lowerMote, w.cellAt({100, 14, 6}), 0, true);
    (void)world;
}

std::vector<std::uint8_t> lightTrack(const std::vector<std::array<float, 3>>& keys) {
    std::vector<SmoothKey> smooth;
    for (const auto& k : keys) {
        smooth.push_back({static_cast<std::uint32_t>(k[0]), {k[1], k[2]}});
    }
    return easedTrack(smooth);
}

}  // namespace

World sceneWorld() {
    return buildWorld();
}

std::vector<std::uint8_t> makeSceneMember() {
    const World world = buildWorld();
    const SceneTextures textures = makeSceneTextures();
    NodeWriter w(world);

    // Targets first, in their index order.
    target(w, pathTrack(secondRunTarget(), kCutMs));
    target(w, pathTrack(firstRunTarget()));
    target(w, easedTrack(hallSearchlightSweep()));
    target(w, placed({34, 25, 40}));
    target(w, placed({kCrystal[0], kCrystal[1], 2}));

    // Camera 0 flies the second run, camera 1 the first.
    const std::int32_t vaultCell = world.cellAt({120.5f, 5, 15});
    camera(w, kSecondRunTarget, secondRunCamera(),
           {{0, {0.72f}}, {40000, {0.78f}}, {kCutMs, {0.62f}}, {76500, {0.52f}}},
           {{0, {0.0f}},
            {12000, {0.05f}},
            {26000, {0.0f}},
            {36000, {-0.12f}},
            {46000, {0.04f}},
            {kCutMs, {0.0f}},
            {80000, {0.06f}}},
           {{kCutMs, vaultCell}}, kCutMs);
    camera(w, kFirstRunTarget, firstRunCamera(),
           {{0, {0.7f}}, {20000, {0.78f}}, {34000, {0.7f}}, {54000, {0.64f}}},
           {{0, {0.0f}},
            {9000, {0.04f}},
            {20000, {-0.03f}},
            {30000, {0.05f}},
            {38000, {0.25f}},
            {44000, {0.0f}},
            {56000, {0.0f}}},
           {}, 0);

    // Spotlights: the hall's sweeping searchlight (beam and lens flare; dark at the start of the
    // second run), the corridor lamp (a grid of spots), the vault lamp (flickering, animated).
    spot(w, kHallSpotTarget, kHallLamp, {{0, {0.32f}}}, kSpotBeam | kSpotFlare, 0, {}, {0, 41000});
    spot(w, kCorridorSpotTarget, kCorridorLamp, {{0, {0.55f}}}, 0, 1, {8000, 8400, 8700, 9300}, {});
    spot(w, kVaultSpotTarget, kVaultLamp, {{0, {0.22f}}, {30000, {0.27f}}, {60000, {0.2f}}},
         kSpotAnimatedPattern | kSpotBeam, 1, {}, {});

    writeFurniture(w, world);
    // A drifting point of reference near the vault lamp (delta-coded).
    w.begin(NodeKind::kPoint, w.cellAt(kVaultLamp), 0, true);
    formats::writePointRecord(w.file.nodes,
                              {kNodeAbsolute, wanderingDelta(kVaultLamp, {0.5f, 0.5f, 0.2f}, 4000)});

    formats::SceneFile& file = w.file;
    file.palette = textures.palette;
    file.texels = textures.texels;
    for (const auto& [offset, mask] : textures.materials) {
        file.materials.push_back({offset, static_cast<std::uint32_t>(mask)});
    }
    // Global light, shade and light: the first run fades in and brightens in the vault; the
    // second rises from darkness, flashes at the cut and fades out at its end.
    file.light = lightTrack({{0, 28, 0},
                             {3500, 60, 0},
                             {20000, 62, 0},
                             {33000, 58, 4},
                             {40000, 50, 0},
                             {48000, 60, 4},
                             {54000, 64, 10},
                             {60000, 64, 10}});
    file.alternateLight = lightTrack({{0, 0, 0},
                                      {4500, 56, 0},
                                      {20000, 60, 0},
                                      {38000, 54, 0},
                                      {45000, 64, 8},
                                      {57500, 60, 4},
                                      {kCutMs, 64, 40},
                                      {60500, 62, 6},
                                      {72000, 60, 12},
                                      {76400, 0, 0},
                                      {80000, 0, 0}});
    file.cornerPool = world.pool;
    file.cells = world.cellRecords();
    return formats::writeSceneFile(file);
}

}  // namespace veldrin::tools
