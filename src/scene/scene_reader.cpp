// Checked field readers, the track and toggle blocks, and the depth-first node reader.
#include "scene/scene_reader.h"

#include <cstdarg>
#include <new>

#include "archive/corrupt_data.h"
#include "shell/arena.h"
#include "shell/fatal.h"
#include "shell/stream_readers.h"
#include "tracks/track_readers.h"

namespace veldrin {

using tracks::DeltaTrack;
using tracks::readDeltaTrack;
using tracks::readTrackBlock;
using tracks::ToggleList;
using tracks::TrackRef;

namespace {

// The largest arena size a counted block may take, so every accepted size fits a signed 32-bit
// value.
constexpr std::uint32_t kMaxBlockBytes = 0x7FFFFFFF;

}  // namespace

// The arguments are formatted into the message, and va_end runs before fatal, which does not
// return.
void SceneReader::corrupt(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const std::string message = corruptDataMessage(kSceneMember, format, arguments);
    va_end(arguments);
    fatal("%s", message.c_str());
}

// A zero count makes no stream call.
void SceneReader::readBytes(void* destination, std::uint32_t count) {
    if (count > 0) {
        stream_.read(destination, static_cast<std::int32_t>(count));
    }
}

// Example: 1,000 cells pass only if 1,000 times the cell's size is at most 0x7FFFFFFF and the
// member still holds at least 1,000 times kStoredCellBytes bytes. The stored-bytes product is
// taken in 64 bits so large counts cannot wrap.
std::int32_t SceneReader::readCount(std::uint32_t elementSize, const char* what, std::uint32_t storedBytes) {
    const std::int32_t count = readI32();
    if (count < 0 || std::uint64_t(count) * elementSize > kMaxBlockBytes) {
        corrupt("%s count %d", what, count);
    }
    requireStoredBytes(stream_, kSceneMember, std::uint64_t{static_cast<std::uint32_t>(count)} * storedBytes,
                       "%s count %d", what, count);
    return count;
}

std::int32_t SceneReader::readIndex(std::int32_t limit, const char* what) {
    const std::int32_t index = readI32();
    if (index < 0 || index >= limit) {
        corrupt("%s index %d outside 0..%d", what, index, limit - 1);
    }
    return index;
}

// The block is read into the arena first, then refused if its length is too short for its keys at
// the given number of components.
TrackRef* SceneReader::readSmoothTrack(std::uint32_t components, const char* what) {
    TrackRef* track = readTrackBlock(stream_, arena_, kSceneMember);
    if (!smoothTrackFits(*track, components)) {
        corrupt("%s track of %u bytes is shorter than its keys", what, track->length);
    }
    return track;
}

TrackRef* SceneReader::readRotationTrack(const char* what) {
    TrackRef* track = readTrackBlock(stream_, arena_, kSceneMember);
    if (!rotationTrackFits(*track)) {
        corrupt("%s rotation track of %u bytes is shorter than its keys", what, track->length);
    }
    return track;
}

DeltaTrack* SceneReader::readDeltaBlock(std::uint32_t components, const char* what) {
    DeltaTrack* track = readDeltaTrack(stream_, arena_, components, kSceneMember);
    if (!deltaTrackFits(*track, components)) {
        corrupt("%s delta track announces more keys than it holds", what);
    }
    return track;
}

// Each toggle time is stored as four bytes and read straight into the arena array. The list's last
// field starts at 0.
ToggleList SceneReader::readToggleBlock() {
    const std::int32_t count = readCount(4, "toggle time", 4);
    auto* times = arenaArray<std::uint32_t>(arena_, static_cast<std::uint32_t>(count));
    readBytes(times, static_cast<std::uint32_t>(count) * 4);
    return ToggleList{static_cast<std::uint32_t>(count), times, 0};
}

void SceneReader::skipToggleBlock() {
    const std::int32_t count = readCount(4, "toggle time", 4);
    stream_.skip(count * 4);
}

// Both blocks are always consumed, so the stream ends at the same place for every variant. Variant
// 0 keeps the first block, and any other value keeps the second.
ToggleList SceneReader::readToggles() {
    if (variant_ == 0) {
        ToggleList list = readToggleBlock();
        skipToggleBlock();
        return list;
    }
    skipToggleBlock();
    return readToggleBlock();
}

// Records of a type are handed out consecutively from its storage, advancing cursor by one
// recordSize each time. The type pointer is set after placement because value-initialising the
// record clears it.
SceneNode* SceneReader::takeRecord(std::int32_t typeNumber) {
    if (typeNumber < 0 || typeNumber >= kNodeKindCount) {
        corrupt("node type %d", typeNumber);
    }
    NodeType& type = world_.types[typeNumber];
    if (type.filled() >= type.count) {
        corrupt("more nodes of type %d than the %d announced", typeNumber, type.count);
    }
    void* memory = type.cursor;
    type.cursor += type.recordSize;
    SceneNode* node = nullptr;
    switch (type.kind) {
        case NodeKind::kMesh:
            node = new (memory) MeshObject{};
            break;
        case NodeKind::kCamera:
            node = new (memory) CameraObject{};
            break;
        case NodeKind::kSpotLight:
            node = new (memory) SpotLight{};
            break;
        case NodeKind::kTarget:
            node = new (memory) TargetPoint{};
            break;
        case NodeKind::kPoint:
            node = new (memory) PointObject{};
            break;
    }
    node->type = &type;
    return node;
}

// Reads count sibling nodes in pre-order: each node's header and type data come before its
// children. Each node is pushed at the front of both the sibling list and its cell's list, so both
// lists end up in reverse file order and the returned head is the last sibling read.
SceneNode* SceneReader::readNodes(SceneNode* parent, std::int32_t count, int depth) {
    // depth is 0 for the roots, so a chain of kMaxHierarchyDepth + 1 levels is accepted and one
    // more level is refused.
    if (depth > kMaxHierarchyDepth) {
        corrupt("node hierarchy deeper than %d levels", kMaxHierarchyDepth);
    }
    SceneNode* head = nullptr;
    for (std::int32_t i = 0; i < count; ++i) {
        SceneNode* node = takeRecord(readI32());
        node->parent = parent;
        node->nextSibling = head;
        const std::int32_t cellIndex = readI32();
        // kNoCell leaves the node with no cell and in no cell list.
        if (cellIndex != kNoCell) {
            if (cellIndex < 0 || cellIndex >= world_.cellCount) {
                corrupt("node cell index %d outside 0..%d", cellIndex, world_.cellCount - 1);
            }
            Cell& cell = world_.cells[cellIndex];
            node->cell = &cell;
            node->nextInCell = cell.nodes;
            cell.nodes = node;
        }
        const std::int32_t childCount = readCount(1, "child", kStoredNodeHeaderBytes);
        node->type->load(*this, *node);
        node->firstChild = readNodes(node, childCount, depth + 1);
        head = node;
    }
    return head;
}

}  // namespace veldrin
