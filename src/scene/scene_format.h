// The layout of "scene.bin" and "credits.bin" as stored: sections, node kinds, flag bits and limits.
//
// The loaders read these files and the content generator and the tests write them; all of them
// take the numbers from here, so a layout changes in one place.
#pragma once

#include <cstdint>

namespace veldrin {

// ---- scene.bin ----
//
// Little-endian throughout. The sections, in file order:
//   record counts     kNodeKindCount i32, one per node kind
//   cell count        i32
//   palette           kScenePaletteBytes (red, green, blue per entry)
//   texels            i32 byte count, then the bytes (rows 256 bytes apart)
//   materials         i32 count, then per material i32 texel offset and u32 index mask
//   light tracks      two length-prefixed smooth tracks of 2 components; a run reads one of them
//   nodes             i32 root count, then the root entries (below)
//   corner pool       i32 float count, then the floats (x, y, z triples)
//   cells             i32 cell count (again), then the cell entries (below)
//
// A node entry is its header (i32 kind, i32 cell or kNoCell, i32 child count), its kind's record,
// then its children's entries. Records:
//   mesh      u32 flags, the geometry (below), then without kNodeAbsolute a smooth position
//             track and a rotation track (both length-prefixed), with it a delta position block
//             and, with kMeshVertexAnimation, delta blocks of the vertex positions and normals;
//             then the two toggle blocks
//   camera    i32 target index, smooth tracks of position (3), field of view (1) and roll (1),
//             i32 cell-event count, then per event u32 time and i32 cell
//   spotlight i32 target index, smooth tracks of position (3), cone (1) and roll (1), the two
//             toggle blocks, u32 flags, i32 pattern kind
//   target    a smooth position track (3)
//   point     u32 flags, then a delta position block with kNodeAbsolute, else a smooth track
// Mesh geometry: i32 face count; face groups, each i32 face count (kFaceGroupEnd ends the list),
// i32 material, and per face three corners of i32 vertex reference and float u, v; then i32
// vertex count and, unless the vertices come from delta blocks, the positions (x, y, z) of every
// vertex followed by their normals.
// A toggle block is an i32 count and that many u32 times; the first block serves the first run,
// the second the second run.
// A cell entry is kCellFaces faces (i32 flags; with kFaceWall i32 material and the u, v of its
// four corners; with kFacePortal i32 neighbour cell) and kCellCorners i32 references into the
// corner pool.

inline constexpr const char* kSceneMember = "scene.bin";

// Type numbers as stored in the file.
enum class NodeKind : std::uint32_t {
    kMesh = 0,
    kCamera = 1,
    kSpotLight = 2,
    kTarget = 3,
    kPoint = 4,
};
inline constexpr int kNodeKindCount = 5;

// A node's cell when it starts in none (children follow their parent).
inline constexpr std::int32_t kNoCell = -1;

inline constexpr std::uint32_t kScenePaletteBytes = 768;

// Mesh flags (bits 0 and 1 are always set by the loader).
inline constexpr std::uint32_t kMeshInheritsRotation = 0x1;
inline constexpr std::uint32_t kMeshDrawable = 0x2;
inline constexpr std::uint32_t kNodeAbsolute =
    0x4;  // meshes: no inheritance, delta position; points: delta position
inline constexpr std::uint32_t kMeshVertexAnimation = 0x8;
inline constexpr std::uint32_t kMeshDepthBuckets = 0x10;
inline constexpr std::uint32_t kMeshNoShadow = 0x20;
inline constexpr std::uint32_t kMeshFullBright = 0x40;
inline constexpr std::uint32_t kMeshPerspective = 0x80;
inline constexpr std::uint32_t kMeshLightVolume = 0x400;
inline constexpr std::uint32_t kMeshFlareMarker = 0x800;
// Spotlight flags.
inline constexpr std::uint32_t kSpotBeam = 0x80;
inline constexpr std::uint32_t kSpotAnimatedPattern = 0x400;
inline constexpr std::uint32_t kSpotFlare = 0x800;
// Spotlight pattern kinds: this one selects the second fixed pattern, any other the first.
inline constexpr std::int32_t kSpotPatternKindB = 1;

// A mesh face refers to a vertex by the index of its x among the positions: 3 x the vertex index.
inline constexpr std::uint32_t kVertexReferenceScale = 3;
inline constexpr std::uint32_t kFloatsPerVertex = 6;  // position and normal
inline constexpr std::int32_t kFaceGroupEnd = 0;

// Cell face flags.
inline constexpr std::int32_t kFaceOtherDiagonal = 0x1;
inline constexpr std::int32_t kFaceWhole = 0x4;  // one four-cornered polygon instead of two triangles
inline constexpr std::int32_t kFaceWall = 0x8;
inline constexpr std::int32_t kFacePortal = 0x10;

inline constexpr int kCellFaces = 6;
inline constexpr int kCellCorners = 8;
inline constexpr int kFaceCornerCount = 4;
// The cell corners of each face, in the face's corner order 0 to 3.
inline constexpr int kFaceCorners[kCellFaces][kFaceCornerCount] = {
    {2, 3, 7, 6}, {0, 4, 7, 3}, {0, 1, 5, 4}, {1, 2, 6, 5}, {4, 5, 6, 7}, {0, 3, 2, 1},
};

// ---- credits.bin ----
//
// Little-endian throughout:
//   picture     i32 width, i32 height, the planar palette (kCreditPaletteBytes: 256 reds, 256
//               greens, 256 blues), then width x height palette indices
//   timing      i32 first time, i32 scroll speed, i32 duration, i32 interval
//   tints       i32 count, then per tint i32 red, green, blue and strength
//   images      i32 count, then per image i32 width, i32 height, width x height tint levels,
//               i32 x, y, start, base, speed and tint index
//   screens     i32 count, then per screen i32 scroll start and two image indices (kNoCreditImage
//               for none)

inline constexpr const char* kCreditsMember = "credits.bin";
inline constexpr std::uint32_t kCreditPaletteBytes = 768;
inline constexpr std::int32_t kNoCreditImage = -1;
// Picture columns the frame's width shows; a narrower picture is refused.
inline constexpr std::int32_t kCreditWindowColumns = 320;

}  // namespace veldrin
