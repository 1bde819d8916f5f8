// loadErzPart: checked reading of both members in their stored order, then the set-up of tables and tubes.
#include "erz/erz_loader.h"

#include <cstdarg>
#include <cstdio>

#include "erz/end_text.h"
#include "erz/erz_runner.h"
#include "erz/tube_geometry.h"
#include "erz/tube_physics.h"
#include "shell/fatal.h"
#include "shell/stream_readers.h"
#include "tracks/track_readers.h"

namespace veldrin::erz {
namespace {

// The stored scale factors are whole numbers; these turn them into 8.8 texel factors just short
// of the texture's full width, so a coordinate of exactly 1 (or a normal of exactly +1) stays on
// the last texel.
constexpr float kBackdropScale = 255.9f;
constexpr float kEnvScale = 127.9f;
// Far more than two textures need; a larger block is a damaged size field.
constexpr std::int32_t kMaxImageBlock = 64 * 1024 * 1024;
// What the members store of each element at the least: a path's point count; a point's x and y; a
// glyph's width.
constexpr std::uint32_t kStoredPathBytes = 4;
constexpr std::uint32_t kStoredPointBytes = 8;
constexpr std::uint32_t kStoredGlyphBytes = 4;

// Formats the detail into a 256-byte buffer, so longer text is cut short. It then ends the show
// through fatal with the member's name in front. The format attribute lets the compiler check each
// call's arguments against its format.
[[noreturn]] __attribute__((format(printf, 2, 3))) void corrupt(const char* member, const char* format, ...) {
    char what[256];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(what, sizeof what, format, arguments);
    va_end(arguments);
    fatal("Corrupt data in %s: %s", member, what);
}

// Reads one signed 32-bit value and accepts it only within low..high inclusive. For example, a
// path count of 5000 against 0..4096 ends the show with "path count 5000 outside 0..4096".
std::int32_t readRange(DataStream& stream, const char* member, std::int32_t low, std::int32_t high,
                       const char* what) {
    const std::int32_t value = stream.readI32();
    if (value < low || value > high) {
        corrupt(member, "%s %d outside %d..%d", what, value, low, high);
    }
    return value;
}

// Reads the member's fields in stored order. Each count is checked against the bytes still stored
// before anything is allocated for it, so a damaged count cannot claim a huge arena block.
void readFigure(DataStream& stream, Arena& arena, ErzState& state) {
    stream.open(kFigureMember);
    state.pathCount = readRange(stream, kFigureMember, 0, kMaxPaths, "path count");
    // The product is taken in 64 bits, so a large count cannot wrap it.
    requireStoredBytes(stream, kFigureMember, std::uint64_t{kStoredPathBytes} * state.pathCount,
                       "path count %d", state.pathCount);
    state.paths = arenaArray<ErzPath>(arena, static_cast<std::uint32_t>(state.pathCount));
    for (std::int32_t i = 0; i < state.pathCount; ++i) {
        ErzPath& path = state.paths[i];
        // At least 2 points, because buildTubeStart reads points 0 and 1 and rebuildTubeEnd needs
        // two attached points. At most 238, so the tube's rings fit the projected-corner
        // workspace.
        path.pointCount = readRange(stream, kFigureMember, 2, kMaxPathPoints, "point count");
        const auto points = static_cast<std::uint32_t>(path.pointCount);
        requireStoredBytes(stream, kFigureMember, std::uint64_t{kStoredPointBytes} * points,
                           "path %d of %u points", i, points);
        // With 10 points this is (10 + 14) × 8 = 192 slots. The tube builders write these rings,
        // so they are left unfilled here.
        const std::uint32_t ringSlots = (points + kExtraRings) * kRingPoints;
        path.points = arenaArray<ErzPoint>(arena, points);
        path.ringPoints = arenaArray<Vec3>(arena, ringSlots, ArenaFill::kUninitialised);
        path.ringNormals = arenaArray<Vec3>(arena, ringSlots, ArenaFill::kUninitialised);
        // The file draws with y down at half the figure's scale.
        for (std::uint32_t p = 0; p < points; ++p) {
            // A stored point (3, 5) becomes (6, -10).
            path.points[p].x = 2.0f * stream.readF32();
            path.points[p].y = -2.0f * stream.readF32();
        }
        // Every point starts joined into the tube.
        path.attachedCount = path.pointCount;
    }
}

// The offset must leave a whole 65,536-byte texture inside the block. With a 131,072-byte block,
// offsets 0..65,536 pass. A block smaller than one texture makes the upper bound negative, so
// every offset fails.
const std::uint8_t* textureAt(DataStream& stream, const std::uint8_t* block, std::int32_t blockSize,
                              const char* what) {
    const std::int32_t offset = stream.readI32();
    if (offset < 0 || offset > blockSize - kTextureBytes) {
        corrupt(kLookMember, "%s texture at %d does not fit the %d-byte image block", what, offset,
                blockSize);
    }
    return block + offset;
}

TrackRef* readCameraTrack(DataStream& stream, Arena& arena, const char* what) {
    TrackRef* track = tracks::readTrackBlock(stream, arena, kLookMember);
    // A track that smoothTrackFits rejects ends the show, and the message names the track's byte
    // length.
    if (!smoothTrackFits(*track, 3)) {
        corrupt(kLookMember, "%s track of %u bytes is shorter than its keys", what, track->length);
    }
    return track;
}

void readEndText(DataStream& stream, Arena& arena, ErzState& state) {
    state.textCanvas = arenaArray<std::uint8_t>(arena, std::uint32_t{kCanvasWidth} * kCanvasRows);
    state.glyphHeight = readRange(stream, kLookMember, 1, kMaxGlyphHeight, "glyph height");
    state.glyphCount = readRange(stream, kLookMember, 0, kMaxGlyphs, "glyph count");
    requireStoredBytes(stream, kLookMember, std::uint64_t{kStoredGlyphBytes} * state.glyphCount,
                       "glyph count %d", state.glyphCount);
    state.glyphs = arenaArray<ErzGlyph>(arena, static_cast<std::uint32_t>(state.glyphCount));
    for (std::int32_t g = 0; g < state.glyphCount; ++g) {
        ErzGlyph& glyph = state.glyphs[g];
        glyph.width = readRange(stream, kLookMember, 0, kMaxGlyphWidth, "glyph width");
        // At most 320 × 240 = 76,800 bytes, so the int product cannot overflow. A zero-width glyph
        // reads nothing, because of the guard below.
        const auto bytes = static_cast<std::uint32_t>(glyph.width * state.glyphHeight);
        requireStoredBytes(stream, kLookMember, bytes, "glyph %d of %d x %d", g, glyph.width,
                           state.glyphHeight);
        auto* pixels = arenaArray<std::uint8_t>(arena, bytes, ArenaFill::kUninitialised);
        if (bytes > 0) {
            stream.read(pixels, static_cast<std::int32_t>(bytes));
        }
        glyph.pixels = pixels;
    }
    // The text is drawn as it is read.
    EndTextWriter writer(state.textCanvas, state.glyphHeight);
    // Bytes are read until 0xFE, and 0xFF starts a new line. Any other byte must index a loaded
    // glyph: with 60 glyphs, byte 60 is rejected.
    for (std::uint8_t byte = stream.readU8(); byte != kTextEnd; byte = stream.readU8()) {
        if (byte == kTextNewLine) {
            writer.newLine();
        } else if (byte < state.glyphCount) {
            writer.glyph(state.glyphs[byte]);
        } else {
            corrupt(kLookMember, "glyph %d of the end text, but only %d glyphs", byte, state.glyphCount);
        }
    }
    // This needs state.height, so loadErzPart must set the frame size before readLook. At height
    // 480 the limit is 24000 × 480 / 240 = 48,000 frame rows.
    state.scrollLimit = scrollLimitFor(state.height);
}

void readLook(DataStream& stream, Arena& arena, ErzState& state, std::uint8_t* palette) {
    stream.open(kLookMember);
    // 256 RGB triples, turned into frame colours by loadErzPart once reading is done.
    stream.read(palette, 768);
    const std::int32_t blockSize = readRange(stream, kLookMember, 0, kMaxImageBlock, "image block size");
    requireStoredBytes(stream, kLookMember, static_cast<std::uint32_t>(blockSize), "image block of %d bytes",
                       blockSize);
    auto* block =
        arenaArray<std::uint8_t>(arena, static_cast<std::uint32_t>(blockSize), ArenaFill::kUninitialised);
    if (blockSize > 0) {
        stream.read(block, blockSize);
    }
    state.backdropTexture = textureAt(stream, block, blockSize, "backdrop");
    // The stored whole number is scaled. For example, 2 becomes 511.8.
    state.backdropScaleU = static_cast<float>(stream.readI32()) * kBackdropScale;
    state.backdropScaleV = static_cast<float>(stream.readI32()) * kBackdropScale;
    state.envTexture = textureAt(stream, block, blockSize, "environment");
    state.envScaleU = static_cast<float>(stream.readI32()) * kEnvScale;
    state.envScaleV = static_cast<float>(stream.readI32()) * kEnvScale;
    // Filled in loadErzPart from the palette after the look has been read.
    state.frameColors = arenaArray<std::uint32_t>(arena, 256);
    // The eye track is stored before the target track.
    state.eyeTrack = readCameraTrack(stream, arena, "eye");
    state.targetTrack = readCameraTrack(stream, arena, "target");
    readEndText(stream, arena, state);
}

// A palette channel packed as the frame's channel descriptor says: ((c << bits) >> 8) << shift.
std::uint32_t packChannel(std::uint8_t c, std::uint8_t bits, std::uint8_t shift) {
    // Keeps the channel's top `bits` bits and places them at `shift`. For c = 200, bits = 5, shift
    // = 11: 200 << 5 = 6400, >> 8 = 25, << 11 = 51,200.
    return ((std::uint32_t{c} << bits) >> 8) << shift;
}

}  // namespace

// Needs width + 1 entries. The divisor counts up exactly while it stays below 2^24, so each entry
// is 1.0f divided by the whole number i. A width of 0 writes only entry 0.
void buildReciprocals(float* reciprocals, std::int32_t width) {
    reciprocals[0] = 0.0f;
    float divisor = 0.0f;
    for (std::int32_t i = 1; i <= width; ++i) {
        divisor += 1.0f;
        reciprocals[i] = 1.0f / divisor;
    }
}

ErzState* loadErzPart(ShowContext& context) {
    Arena& arena = context.arena;
    DataStream& stream = context.stream;
    // The closing part converts every float upward, and the show keeps that rule to its end.
    context.roundingMode = RoundingMode::kUpward;
    auto* state = arenaArray<ErzState>(arena);
    state->rounding = context.roundingMode;
    state->sphereShape = arenaArray<Vec3>(arena, kSphereRings * kRingPoints);
    state->dropShape = arenaArray<Vec3>(arena, kDropRings * kRingPoints);
    state->dropNormals = arenaArray<Vec3>(arena, kDropRings * kRingPoints);

    // The figure member is read before the look member, in the order they are stored in the
    // stream.
    readFigure(stream, arena, *state);

    // The frame size must be known before readLook, whose end text computes the scroll limit from
    // the height.
    state->width = context.surface.width;
    state->height = context.surface.height;
    const auto width = static_cast<std::uint32_t>(state->width);
    const auto height = static_cast<std::uint32_t>(state->height);
    state->reciprocals = arenaArray<float>(arena, width + 1);
    // The size is checked as a 64-bit product. A 1920 × 1080 frame needs 2,073,600 bytes.
    state->indexImage = arenaArray<std::uint8_t>(arena, arenaCheckedSize(std::uint64_t{width} * height));
    // Sized for the longest possible tube: 252 rings × 8 = 2,016 corners.
    state->projected = arenaArray<ProjectedCorner>(arena, kMaxRings * kRingPoints, ArenaFill::kUninitialised);
    state->placedShape = arenaArray<Vec3>(arena, kSphereRings * kRingPoints, ArenaFill::kUninitialised);

    std::uint8_t palette[768];
    readLook(stream, arena, *state, palette);

    const FrameSurface& surface = context.surface;
    // Palette entry i's red, green and blue are bytes i × 3, i × 3 + 1 and i × 3 + 2.
    for (int i = 0; i < 256; ++i) {
        state->frameColors[i] = packChannel(palette[i * 3], surface.redBits, surface.redShift) |
                                packChannel(palette[i * 3 + 1], surface.greenBits, surface.greenShift) |
                                packChannel(palette[i * 3 + 2], surface.blueBits, surface.blueShift);
    }
    buildReciprocals(state->reciprocals, state->width);
    state->halfWidth = static_cast<float>(state->width) * 0.5f;
    state->halfHeight = static_cast<float>(state->height) * 0.5f;
    // The directions are built first, because the shapes and every tube start are made from them.
    state->ringDirections = buildRingDirections();
    buildSphereShape(state->ringDirections, state->sphereShape);
    buildDropShape(state->ringDirections, state->dropShape, state->dropNormals);
    // Uses the points read by readFigure. Each path has at least 2 points, which buildTubeStart
    // requires.
    for (std::int32_t i = 0; i < state->pathCount; ++i) {
        buildTubeStart(state->ringDirections, state->paths[i]);
    }
    // The part runs once per show: its physics clock and sweep line start here.
    state->stepTime = 0;
    state->sweepLevel = kSweepStart;
    return state;
}

}  // namespace veldrin::erz
