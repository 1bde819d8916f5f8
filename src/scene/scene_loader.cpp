// loadScene: the sections of "scene.bin" in order, the buffers in their order, then the derived tables.
#include "scene/scene_loader.h"

#include <algorithm>
#include <cstddef>

#include "scene/colour_tables.h"
#include "scene/flare_tables.h"
#include "scene/light_tables.h"
#include "scene/node_types.h"
#include "scene/scene_reader.h"

namespace veldrin {
namespace {

constexpr std::uint32_t kLightMapAlignment = 65536;
constexpr std::uint32_t kFlareScaleAlignment = 64;

// Zeroed storage shared by records of several types (node records, the pass scratch), aligned
// for any of them.
std::uint8_t* recordStorage(Arena& arena, std::uint64_t bytes) {
    constexpr std::uint64_t kUnit = sizeof(std::max_align_t);
    return reinterpret_cast<std::uint8_t*>(
        arenaArray<std::max_align_t>(arena, arenaCheckedSize((bytes + kUnit - 1) / kUnit)));
}
constexpr std::uint32_t kBeamFlickerBytes = 2048;  // the table uses the first 1,024
// Flare occlusion samples lie this fraction of the frame apart.
constexpr std::int32_t kFlareSampleColumns = 266;
constexpr std::int32_t kFlareSampleRows = 200;

void readMaterials(SceneReader& reader, SceneState& scene) {
    scene.materialCount = reader.readCount(sizeof(Material), "material");
    scene.materials = arenaArray<Material>(reader.arena(), static_cast<std::uint32_t>(scene.materialCount));
    for (std::int32_t m = 0; m < scene.materialCount; ++m) {
        const std::int32_t offset = reader.readI32();
        const auto mask = static_cast<std::uint32_t>(reader.readI32());
        // The largest texel a lookup can reach is offset + (mask & 0xFFFF).
        if (offset < 0 || std::int64_t{offset} + (mask & 0xFFFF) >= scene.texelBytes) {
            SceneReader::corrupt("material %d at texel %d with mask 0x%x outside %d texel bytes", m, offset,
                                 mask, scene.texelBytes);
        }
        scene.materials[m] = Material{scene.texels + offset, mask};
    }
}

void readLightTracks(SceneReader& reader, DataStream& stream, SceneState& scene,
                     std::int32_t alternateLight) {
    if (alternateLight == 0) {
        scene.lightTrack = reader.readSmoothTrack(2, "light");
        stream.skip(reader.readCount(1, "light track byte"));
    } else {
        stream.skip(reader.readCount(1, "light track byte"));
        scene.lightTrack = reader.readSmoothTrack(2, "light");
    }
}

void reserveWorkingBuffers(Arena& arena, SceneState& scene) {
    scene.scratch = PassScratch{recordStorage(arena, kPassScratchBytes), kPassScratchBytes, 0};
    scene.frameSize = scene.width * scene.height;
    scene.frame = arenaArray<std::uint32_t>(arena, static_cast<std::uint32_t>(scene.frameSize), ArenaFill::kUninitialised);
    scene.lightMap = static_cast<std::uint8_t*>(arenaAllocAligned(arena, kLightPatternBytes + kLightRampBytes, kLightMapAlignment));
    scene.reciprocalCount = std::max(scene.width, scene.height) + 2;
    scene.reciprocals = arenaArray<float>(arena, static_cast<std::uint32_t>(scene.reciprocalCount));
    scene.depthList = arenaArray<DepthList>(arena);
    scene.beamDepth = arenaArray<float>(arena, kBeamRows * kBeamColumns);
    scene.beamProfile = arenaArray<std::uint8_t>(arena, kBeamProfileRows * kBeamProfileColumns, ArenaFill::kUninitialised);
    scene.beamFlicker = arenaArray<std::uint8_t>(arena, kBeamFlickerBytes, ArenaFill::kUninitialised);
    scene.flareSprites = arenaArray<std::uint8_t>(arena, kFlareSpriteRows * kFlareSpriteColumns);
    scene.flareScale = static_cast<std::uint8_t*>(arenaAllocAligned(arena, kFlareScaleRows * kFlareScaleColumns, kFlareScaleAlignment));
}

void buildDerivedTables(SceneState& scene, const FrameSurface& surface) {
    buildColourTables(*scene.colourTables, scene.palette, surface);
    scene.centreX = static_cast<float>(scene.width) * 0.5f;
    scene.centreY = static_cast<float>(scene.height) * 0.5f;
    buildReciprocals(scene.reciprocals, scene.reciprocalCount);
    buildSpotLightRamp(scene.lightMap + kLightPatternBytes);
    buildSpotPattern(kSpotPatternStepA, scene.spotPatternA);
    buildSpotPattern(kSpotPatternStepB, scene.spotPatternB);
    buildAnimatedPattern(scene.animatedPattern);
    buildBeamProfile(scene.beamProfile);
    buildBeamFlicker(scene.beamFlicker);
    buildFlareSprites(scene.flareSprites);
    buildFlareScale(scene.flareScale);
    scene.flareStepX = scene.width / kFlareSampleColumns;
    scene.flareStepY = scene.height / kFlareSampleRows;
}

}  // namespace

SceneState* loadScene(ShowContext& context, std::int32_t cameraIndex, std::int32_t variant,
                      std::int32_t alternateLight) {
    Arena& arena = context.arena;
    DataStream& stream = context.stream;
    auto* scene = arenaArray<SceneState>(arena);
    scene->firstRun = variant == 0;
    scene->width = context.surface.width;
    scene->height = context.surface.height;
    stream.open(kSceneMember);
    context.roundingMode = RoundingMode::kUpward;
    SceneReader reader(stream, arena, *scene, variant);

    for (int t = 0; t < kNodeKindCount; ++t) {
        NodeType& type = scene->types[t];
        type = nodeTypeTable()[t];
        type.count = reader.readCount(type.recordSize, "record");
        type.base = recordStorage(arena, std::uint64_t{static_cast<std::uint32_t>(type.count)} * type.recordSize);
        type.cursor = type.base;
    }
    scene->cellCount = reader.readCount(sizeof(Cell), "cell");
    scene->cells = arenaArray<Cell>(arena, static_cast<std::uint32_t>(scene->cellCount));

    auto* palette = arenaArray<std::uint8_t>(arena, kScenePaletteBytes, ArenaFill::kUninitialised);
    reader.readBytes(palette, kScenePaletteBytes);
    scene->palette = palette;
    scene->colourTables = arenaArray<ColourTables>(arena, 1, ArenaFill::kUninitialised);

    scene->texelBytes = reader.readCount(1, "texel byte");
    auto* texels = arenaArray<std::uint8_t>(arena, static_cast<std::uint32_t>(scene->texelBytes), ArenaFill::kUninitialised);
    reader.readBytes(texels, static_cast<std::uint32_t>(scene->texelBytes));
    scene->texels = texels;
    readMaterials(reader, *scene);
    readLightTracks(reader, stream, *scene, alternateLight);

    scene->spotPatternA = arenaArray<std::uint8_t>(arena, kLightPatternBytes, ArenaFill::kUninitialised);
    scene->spotPatternB = arenaArray<std::uint8_t>(arena, kLightPatternBytes, ArenaFill::kUninitialised);
    scene->animatedPattern = arenaArray<std::uint8_t>(arena, kLightPatternBytes * kAnimatedPatternFrames, ArenaFill::kUninitialised);

    const std::int32_t rootCount = reader.readCount(1, "root");
    scene->roots = reader.readNodes(nullptr, rootCount, 0);
    for (int t = 0; t < kNodeKindCount; ++t) {
        if (scene->types[t].filled() != scene->types[t].count) {
            SceneReader::corrupt("%d nodes of type %d where %d were announced", scene->types[t].filled(), t,
                                 scene->types[t].count);
        }
    }
    reader.readCells();

    const NodeType& cameras = scene->types[static_cast<int>(NodeKind::kCamera)];
    if (cameraIndex < 0 || cameraIndex >= cameras.count) {
        SceneReader::corrupt("no camera %d among %d cameras", cameraIndex, cameras.count);
    }
    scene->viewCameraNode = static_cast<CameraObject*>(cameras.record(cameraIndex));
    const NodeType& spots = scene->types[static_cast<int>(NodeKind::kSpotLight)];
    scene->spots = reinterpret_cast<SpotLight*>(spots.base);
    scene->spotCount = spots.filled();

    reserveWorkingBuffers(arena, *scene);
    scene->view.frontToBack = 0;
    scene->light.frontToBack = 1;
    buildDerivedTables(*scene, context.surface);
    return scene;
}

}  // namespace veldrin
