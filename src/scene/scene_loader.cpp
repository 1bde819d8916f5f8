// loadScene: the sections of "scene.bin" in order, the buffers in their order, then the derived tables.
#include "scene/scene_loader.h"

#include <algorithm>
#include <cstddef>

#include "scene/colour_tables.h"
#include "scene/flare_tables.h"
#include "scene/light_tables.h"
#include "scene/node_types.h"
#include "scene/scene_reader.h"
#include "scene/span_kernels.h"

namespace veldrin {
namespace {

constexpr std::uint32_t kLightMapAlignment = 65536;
constexpr std::uint32_t kFlareScaleAlignment = 64;
// Texel offset and mask.
constexpr std::uint32_t kStoredMaterialBytes = 8;

// Zeroed storage shared by records of several types (node records, the pass scratch), aligned
// for any of them.
std::uint8_t* recordStorage(Arena& arena, std::uint64_t bytes) {
    // Rounds up to whole max_align_t units so the block is aligned for any record type: with a
    // 16-byte unit, 40 bytes become 3 units (48 bytes), and 0 bytes asks for no units.
    constexpr std::uint64_t kUnit = sizeof(std::max_align_t);
    return reinterpret_cast<std::uint8_t*>(
        arenaArray<std::max_align_t>(arena, arenaCheckedSize((bytes + kUnit - 1) / kUnit)));
}
constexpr std::uint32_t kBeamFlickerBytes = 2048;  // the table uses the first 1,024
// Flare occlusion samples lie this fraction of the frame apart.
constexpr std::int32_t kFlareSampleColumns = 266;
constexpr std::int32_t kFlareSampleRows = 200;

// Each material is stored as a 32-bit texel offset followed by a 32-bit mask. This must run after
// the texels are read, since it checks against texelBytes and points into the texel storage.
void readMaterials(SceneReader& reader, SceneState& scene) {
    scene.world.materialCount = reader.readCount(sizeof(Material), "material", kStoredMaterialBytes);
    scene.world.materials =
        arenaArray<Material>(reader.arena(), static_cast<std::uint32_t>(scene.world.materialCount));
    for (std::int32_t m = 0; m < scene.world.materialCount; ++m) {
        // Example: offset 1000 with mask 0x1FF reaches 1000 + 511 = 1511, so the texel block must
        // hold at least 1512 bytes. Mask bits above the low 16 play no part in the check.
        const std::int32_t offset = reader.readI32();
        const auto mask = static_cast<std::uint32_t>(reader.readI32());
        // The largest texel a lookup can reach is offset + (mask & 0xFFFF).
        if (offset < 0 || std::int64_t{offset} + (mask & 0xFFFF) >= scene.world.texelBytes) {
            SceneReader::corrupt("material %d at texel %d with mask 0x%x outside %d texel bytes", m, offset,
                                 mask, scene.world.texelBytes);
        }
        // The full mask is kept, high bits included. The texel pointer is formed only once the
        // offset has passed the check.
        scene.world.materials[m] = Material{scene.world.texels + offset, mask};
    }
}

// The unused light track is passed over as a 32-bit count followed by that many bytes. With
// alternateLight 0 the first stored track is read and the second skipped; otherwise the first is
// skipped and the second read. Only lightTrack is kept, as a two-component smooth track.
void readLightTracks(SceneReader& reader, DataStream& stream, SceneState& scene,
                     std::int32_t alternateLight) {
    if (alternateLight == 0) {
        scene.world.lightTrack = reader.readSmoothTrack(2, "light");
        stream.skip(reader.readCount(1, "light track byte"));
    } else {
        stream.skip(reader.readCount(1, "light track byte"));
        scene.world.lightTrack = reader.readSmoothTrack(2, "light");
    }
}

constexpr std::uint32_t kFrameAlignment = 64;

// Needs frame.width and frame.height already set. For a 320 by 200 frame, frameSize is 64,000
// pixels, so the pixel block is 256,000 bytes.
void reserveWorkingBuffers(Arena& arena, SceneState& scene) {
    scene.view.scratch = PassScratch{recordStorage(arena, kPassScratchBytes), kPassScratchBytes, 0};
    scene.frame.frameSize = scene.frame.width * scene.frame.height;
    // On a cache line of its own: workers that share the frame then meet in no line but at stripe ends.
    scene.frame.pixels = static_cast<std::uint32_t*>(arenaAllocAligned(
        arena, static_cast<std::uint32_t>(scene.frame.frameSize) * sizeof(std::uint32_t), kFrameAlignment));
    // The light pattern and the ramp share one aligned block, with the ramp starting right after
    // the kLightPatternBytes pattern bytes.
    scene.lighting.lightMap = static_cast<std::uint8_t*>(
        arenaAllocAligned(arena, kLightPatternBytes + kLightRampBytes, kLightMapAlignment));
    scene.lighting.lightRamp = scene.lighting.lightMap + kLightPatternBytes;
    // One reciprocal per index up to the larger frame side plus two, so 320 by 200 gives 322
    // floats.
    scene.frame.reciprocalCount = std::max(scene.frame.width, scene.frame.height) + 2;
    scene.frame.reciprocals =
        arenaArray<float>(arena, static_cast<std::uint32_t>(scene.frame.reciprocalCount));
    scene.lighting.depthList = arenaArray<DepthList>(arena);
    scene.lighting.beamDepth = arenaArray<float>(arena, kBeamRows * kBeamColumns);
    // The beam profile and flicker tables are left uninitialised. buildDerivedTables hands both to
    // their builders before loadScene returns.
    scene.lighting.beamProfile =
        arenaArray<std::uint8_t>(arena, kBeamProfileRows * kBeamProfileColumns, ArenaFill::kUninitialised);
    scene.lighting.beamFlicker =
        arenaArray<std::uint8_t>(arena, kBeamFlickerBytes, ArenaFill::kUninitialised);
    scene.lighting.flareSprites = arenaArray<std::uint8_t>(arena, kFlareSpriteRows * kFlareSpriteColumns);
    scene.lighting.flareScale = static_cast<std::uint8_t*>(
        arenaAllocAligned(arena, kFlareScaleRows * kFlareScaleColumns, kFlareScaleAlignment));
}

// Runs last in loadScene, once the palette, the colour table storage and every pattern and beam
// buffer exist. The frame centre is half of each side, 160.0 by 100.0 for a 320 by 200 frame.
void buildDerivedTables(SceneState& scene, const FrameSurface& surface) {
    buildColourTables(*scene.world.colourTables, scene.world.palette, surface);
    scene.frame.centreX = static_cast<float>(scene.frame.width) * 0.5f;
    scene.frame.centreY = static_cast<float>(scene.frame.height) * 0.5f;
    buildReciprocals(scene.frame.reciprocals, scene.frame.reciprocalCount);
    buildSpotLightRamp(scene.lighting.lightRamp);
    buildSpotPattern(kSpotPatternStepA, scene.world.spotPatternA);
    buildSpotPattern(kSpotPatternStepB, scene.world.spotPatternB);
    buildAnimatedPattern(scene.world.animatedPattern);
    buildBeamProfile(scene.lighting.beamProfile);
    buildBeamFlicker(scene.lighting.beamFlicker);
    buildFlareSprites(scene.lighting.flareSprites);
    buildFlareScale(scene.lighting.flareScale);
    // These are integer divisions: a 320-wide frame gives a step of 1, and a frame narrower than
    // 266 columns or lower than 200 rows gives a step of 0.
    scene.lighting.flareStepX = scene.frame.width / kFlareSampleColumns;
    scene.lighting.flareStepY = scene.frame.height / kFlareSampleRows;
}

}  // namespace

// The reading order matters. Type counts reserve record storage, and cells must exist before
// readNodes links nodes into them. Texels come before the materials that point into them. The
// camera choice is checked only after every camera record has been read.
SceneState* loadScene(ShowContext& context, std::int32_t cameraIndex, std::int32_t variant,
                      std::int32_t alternateLight) {
    Arena& arena = context.arena;
    DataStream& stream = context.stream;
    // Arena storage is zeroed by default, so every state field not set below starts at zero or
    // null.
    auto* scene = arenaArray<SceneState>(arena);
    scene->world.firstRun = variant == 0;
    scene->frame.width = context.surface.width;
    scene->frame.height = context.surface.height;
    stream.open(kSceneMember);
    context.roundingMode = RoundingMode::kUpward;
    SceneReader reader(stream, arena, scene->world, variant);

    // For each node type, its static description is copied, then zeroed storage is reserved for
    // the announced count. Each node needs at least kStoredNodeHeaderBytes left in the member, so
    // 100 announced meshes need 1,200 unread bytes.
    for (int t = 0; t < kNodeKindCount; ++t) {
        NodeType& type = scene->world.types[t];
        type = nodeTypeTable()[t];
        type.count = reader.readCount(type.recordSize, "record", kStoredNodeHeaderBytes);
        // The product is taken in 64 bits. readCount has already refused any count whose records
        // would exceed 0x7FFFFFFF bytes.
        type.base =
            recordStorage(arena, std::uint64_t{static_cast<std::uint32_t>(type.count)} * type.recordSize);
        type.cursor = type.base;
    }
    // Cells are allocated zeroed here but filled by readCells only after the nodes, because
    // readNodes already links nodes into cell lists by index.
    scene->world.cellCount = reader.readCount(sizeof(Cell), "cell", kStoredCellBytes);
    scene->world.cells = arenaArray<Cell>(arena, static_cast<std::uint32_t>(scene->world.cellCount));

    auto* palette = arenaArray<std::uint8_t>(arena, kScenePaletteBytes, ArenaFill::kUninitialised);
    reader.readBytes(palette, kScenePaletteBytes);
    scene->world.palette = palette;
    // Left uninitialised until buildColourTables fills it from the palette in buildDerivedTables.
    scene->world.colourTables = arenaArray<ColourTables>(arena, 1, ArenaFill::kUninitialised);

    scene->world.texelBytes = reader.readCount(1, "texel byte");
    const auto texelBytes = static_cast<std::uint32_t>(scene->world.texelBytes);
    // The padding after the texels is zeroed (the arena's default), then the texels are read over the rest.
    auto* texels = arenaArray<std::uint8_t>(arena, texelBytes + kTexelReadPadding);
    reader.readBytes(texels, texelBytes);
    scene->world.texels = texels;
    readMaterials(reader, *scene);
    readLightTracks(reader, stream, *scene, alternateLight);

    // The light fills read patterns as they read light maps, padding and all.
    scene->world.spotPatternA = arenaArray<std::uint8_t>(arena, kLightPatternBytes + kTexelReadPadding);
    scene->world.spotPatternB = arenaArray<std::uint8_t>(arena, kLightPatternBytes + kTexelReadPadding);
    // The light volumes read their pattern frames as texels, padding and all.
    scene->world.animatedPattern =
        arenaArray<std::uint8_t>(arena, kLightPatternBytes * kAnimatedPatternFrames + kTexelReadPadding);

    const std::int32_t rootCount = reader.readCount(1, "root", kStoredNodeHeaderBytes);
    scene->world.roots = reader.readNodes(nullptr, rootCount, 0);
    for (int t = 0; t < kNodeKindCount; ++t) {
        // takeRecord refuses more nodes than were announced; this check refuses fewer, so every
        // reserved record has been constructed.
        if (scene->world.types[t].filled() != scene->world.types[t].count) {
            SceneReader::corrupt("%d nodes of type %d where %d were announced",
                                 scene->world.types[t].filled(), t, scene->world.types[t].count);
        }
    }
    reader.readCells();

    const NodeType& cameras = scene->world.types[static_cast<int>(NodeKind::kCamera)];
    // cameraIndex counts camera records in the order readNodes took them, which is file order,
    // depth first.
    if (cameraIndex < 0 || cameraIndex >= cameras.count) {
        SceneReader::corrupt("no camera %d among %d cameras", cameraIndex, cameras.count);
    }
    scene->world.viewCameraNode = static_cast<CameraObject*>(cameras.record(cameraIndex));
    const NodeType& spots = scene->world.types[static_cast<int>(NodeKind::kSpotLight)];
    // Spotlight records are taken back to back from the type's base, so base together with
    // filled() covers every spotlight read.
    scene->world.spots = reinterpret_cast<SpotLight*>(spots.base);
    scene->world.spotCount = spots.filled();

    reserveWorkingBuffers(arena, *scene);
    scene->view.camera.frontToBack = 0;
    scene->lighting.camera.frontToBack = 1;
    buildDerivedTables(*scene, context.surface);
    return scene;
}

}  // namespace veldrin
