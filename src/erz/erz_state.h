// The closing part's records: the figure's paths, the loaded tables and the runner's clock and camera.
#pragma once

#include <cstdint>

#include "shell/rounding.h"
#include "tracks/keyframe_tracks.h"
#include "tracks/track_records.h"
#include "tracks/vector_math.h"

namespace veldrin::erz {

using tracks::TrackRef;
using tracks::Vec3;
using tracks::vec3From;

inline constexpr const char* kFigureMember = "erzdata.bin";
inline constexpr const char* kLookMember = "erz.bin";

// Every tube ring has this many points around it.
inline constexpr int kRingPoints = 8;
// A path of n points carries n + 14 rings: five start-cap rings, the interior rings, seven neck
// rings and five end-cap rings (the neck starts over the ring of the last point but one).
inline constexpr int kExtraRings = 14;
// The per-frame workspace was 32 KB: 128 bytes of projected corners per ring leave room for
// (238 + 14) rings and the clipped polygons, so a path holds at most this many points.
inline constexpr std::int32_t kMaxPathPoints = 238;
inline constexpr std::int32_t kMaxRings = kMaxPathPoints + kExtraRings;
// More paths than this is not a figure any more but a damaged file.
inline constexpr std::int32_t kMaxPaths = 4096;

inline constexpr int kSphereRings = 9;
inline constexpr int kDropRings = 8;

// The two textures are 256 x 256 palette indices, row-major.
inline constexpr std::int32_t kTextureSide = 256;
inline constexpr std::int32_t kTextureBytes = kTextureSide * kTextureSide;

// The end text is drawn once into a canvas 320 columns wide; the scroller stretches it to the frame.
inline constexpr std::int32_t kCanvasWidth = 320;
inline constexpr std::int32_t kCanvasRows = 24000;
// One frame height shows this many canvas rows, whatever the frame's size.
inline constexpr std::int32_t kCanvasRowsPerFrameHeight = 240;
// Glyph sizes beyond these cannot be meant for a 320-column canvas: such a file is damaged.
inline constexpr std::int32_t kMaxGlyphWidth = kCanvasWidth;
inline constexpr std::int32_t kMaxGlyphHeight = 240;
// Glyph indices are bytes below the two control bytes.
inline constexpr std::int32_t kMaxGlyphs = 254;
inline constexpr std::uint8_t kTextEnd = 0xFE;
inline constexpr std::uint8_t kTextNewLine = 0xFF;
// Gap between glyphs and between lines, in canvas pixels.
inline constexpr std::int32_t kGlyphGap = 2;

// A point of the figure: position in the figure plane (y up), its velocity per physics step, and
// how heavy it has become since it was released.
struct ErzPoint {
    float x, y, vx, vy, weight;
};
static_assert(sizeof(ErzPoint) == 20);

struct ErzPath {
    std::int32_t pointCount;
    ErzPoint* points;
    Vec3* ringPoints;            // (pointCount + 14) rings of kRingPoints
    Vec3* ringNormals;           // matching unit normals
    std::int32_t attachedCount;  // leading points still joined into the tube
};

struct ErzGlyph {
    std::int32_t width;
    const std::uint8_t* pixels;  // width x glyphHeight palette indices, row-major
};

// cos and sin of the eight angles around a ring.
struct RingDirections {
    float cosine[kRingPoints];
    float sine[kRingPoints];
};

// The camera: position and its three axes (world z is up).
struct ErzCamera {
    Vec3 eye, right, up, forward;
};

// A corner on screen with its texture coordinates (8.8 texels, still as floats).
struct ProjectedCorner {
    float x, y, u, v;
};

struct ErzState {
    // The figure.
    std::int32_t pathCount;
    ErzPath* paths;

    // The look: textures with their 8.8 scale factors, the camera tracks, the colours.
    const std::uint8_t* backdropTexture;
    const std::uint8_t* envTexture;
    float backdropScaleU, backdropScaleV;
    float envScaleU, envScaleV;
    TrackRef* eyeTrack;
    TrackRef* targetTrack;
    std::uint32_t* frameColors;  // 256 palette entries as frame pixels

    // The end text.
    std::int32_t glyphHeight;
    std::int32_t glyphCount;
    ErzGlyph* glyphs;
    std::uint8_t* textCanvas;  // kCanvasWidth x kCanvasRows
    std::int32_t scrollLimit;

    // The working image and the tables sized by it.
    std::int32_t width, height;
    std::uint8_t* indexImage;  // width x height palette indices
    float* reciprocals;        // width + 1 entries: 0, then 1 / i
    float halfWidth, halfHeight;

    // Shapes shared by all paths.
    RingDirections ringDirections;
    Vec3* sphereShape;  // kSphereRings rings, its own normals
    Vec3* dropShape;    // kDropRings rings
    Vec3* dropNormals;

    // Per-frame workspace: a tube's projected corners and a shape placed in the world.
    ProjectedCorner* projected;  // kMaxRings x kRingPoints
    Vec3* placedShape;           // kSphereRings x kRingPoints

    // How floats become integers for the rest of the show.
    RoundingMode rounding;

    // The runner's clock and camera.
    std::int32_t partStart;
    std::int32_t stepTime;  // time up to which the physics has been stepped
    float stepFraction;     // how far the next step has come, 0 to 1
    float sweepLevel;       // height of the line that releases the tubes' tips
    ErzCamera camera;
};

}  // namespace veldrin::erz
