// Checked reading of "scene.bin": every count, index and size is validated before it is used.
#pragma once

#include <cstdint>

#include "scene/scene_state.h"
#include "shell/arena.h"
#include "shell/data_stream.h"

namespace veldrin {

// Nodes may nest this deep; the hierarchy is walked recursively, so a deeper (corrupt) file is
// refused rather than allowed to exhaust the stack.
inline constexpr int kMaxHierarchyDepth = 64;

// What a member stores of each element at the least, for checking counts against the bytes left:
// a node's type, cell and child count; a cell's face flags and corner references.
inline constexpr std::uint32_t kStoredNodeHeaderBytes = 12;
inline constexpr std::uint32_t kStoredCellBytes = (kCellFaces + kCellCorners) * 4;

class SceneReader {
  public:
    SceneReader(DataStream& stream, Arena& arena, SceneWorld& world, std::int32_t variant)
        : stream_(stream), arena_(arena), world_(world), variant_(variant) {}

    // Ends the show with "Corrupt data in scene.bin: <what>".
    [[noreturn]] static void corrupt(const char* format, ...) __attribute__((format(printf, 1, 2)));

    std::int32_t readI32() { return stream_.readI32(); }
    std::uint32_t readU32() { return stream_.readU32(); }
    float readF32() { return stream_.readF32(); }
    void readBytes(void* destination, std::uint32_t count);

    // A count of elements of elementSize bytes in the arena, each stored in at least storedBytes
    // bytes of the member; refused when negative, when the arena bytes would not fit a 32-bit size,
    // or when what is left of the member cannot hold that many elements.
    std::int32_t readCount(std::uint32_t elementSize, const char* what, std::uint32_t storedBytes = 1);
    // An index in 0 .. limit - 1.
    std::int32_t readIndex(std::int32_t limit, const char* what);

    tracks::TrackRef* readSmoothTrack(std::uint32_t components, const char* what);
    tracks::TrackRef* readRotationTrack(const char* what);
    tracks::DeltaTrack* readDeltaBlock(std::uint32_t components, const char* what);
    // The two alternative toggle blocks: the variant's own is read, the other passed over.
    tracks::ToggleList readToggles();

    SceneNode* readNodes(SceneNode* parent, std::int32_t count, int depth);
    void readCells();

    Arena& arena() { return arena_; }
    SceneWorld& world() { return world_; }

  private:
    tracks::ToggleList readToggleBlock();
    void skipToggleBlock();
    SceneNode* takeRecord(std::int32_t typeNumber);

    DataStream& stream_;
    Arena& arena_;
    SceneWorld& world_;
    std::int32_t variant_;
};

// Record loaders, one per type, reading exactly that type's data after a node's header.
void loadMeshRecord(SceneReader& reader, SceneNode& node);
void loadCameraRecord(SceneReader& reader, SceneNode& node);
void loadSpotLightRecord(SceneReader& reader, SceneNode& node);
void loadTargetRecord(SceneReader& reader, SceneNode& node);
void loadPointRecord(SceneReader& reader, SceneNode& node);

}  // namespace veldrin
