// The model file reader: pages, materials and global light, then the node tree depth first, kind by kind.
#include "mainpart/model_reader.h"

#include <cstring>
#include <new>

#include "fillers/bump_page.h"
#include "fillers/page_layout.h"
#include "mainpart/member_reader.h"

namespace veldrin::mainpart {
namespace {

// Indexed by kind number, in the same order as ModelNodeKind. Each entry becomes its pool's record
// stride and the element size passed to readCount.
constexpr std::uint32_t kRecordSizes[kModelNodeKindCount] = {
    sizeof(MeshNode), sizeof(CameraNode), sizeof(TargetNode), sizeof(MarkerNode), sizeof(EmitterNode),
};
// Every pool is aligned to the mesh record's alignment; the static_assert below makes sure no
// other record kind needs more.
constexpr std::uint32_t kRecordAlignment = alignof(MeshNode);
// What the file stores of each element at the least, for checking counts against the bytes left: a
// node's kind and child count; a texture page's palette and indices; a material's kind and page
// indices; a vertex's x, y, z (or its three values in a vertex track); a triangle's three corners of
// vertex index, u and v.
constexpr std::uint32_t kStoredNodeBytes = 8;
// One palette plus one index byte per texel of the page.
constexpr std::uint32_t kStoredTexturePageBytes = kPaletteBytes + kTexturePageTexels;
constexpr std::uint32_t kStoredMaterialBytes = 12;
constexpr std::uint32_t kStoredVertexBytes = 12;
// Each corner is a vertex index, u and v, four bytes each.
constexpr std::uint32_t kStoredTriangleBytes = 3 * 12;
static_assert(alignof(CameraNode) <= kRecordAlignment && alignof(MarkerNode) <= kRecordAlignment &&
              alignof(EmitterNode) <= kRecordAlignment && alignof(TargetNode) <= kRecordAlignment);

// Gives a kind's name for error messages. Every shown caller passes a kind in range, so the
// default branch is only reached through the emitter case.
const char* kindName(ModelNodeKind kind) {
    switch (kind) {
        case ModelNodeKind::kMesh:
            return "mesh";
        case ModelNodeKind::kCamera:
            return "camera";
        case ModelNodeKind::kTarget:
            return "target";
        case ModelNodeKind::kMarker:
            return "marker";
        case ModelNodeKind::kEmitter:
        default:
            return "emitter";
    }
}

// Fills one ModelFile from the model member. The MemberReader does the checked reads and reports
// corruption; the ModelFile collects pools, pages, materials, light and the node tree.
class ModelReader {
  public:
    ModelReader(DataStream& stream, Arena& arena, ModelFile& model)
        : reader_(stream, arena, kModelMember), model_(model) {}

    void read();

  private:
    void readPools();
    void readTexturePages();
    void readBumpPages();
    void readMaterials();
    void readGlobalLight();
    void checkPoolsFilled() const;

    ModelNode* readNodes(ModelNode* parent, std::int32_t count, int depth);
    ModelNode* takeRecord(std::int32_t kindNumber);
    void readMesh(MeshNode& mesh);
    void readTriangleGroups(MeshNode& mesh, std::int32_t capacity);
    void readCamera(CameraNode& camera);
    void readTarget(TargetNode& target);
    void readMarker(MarkerNode& marker);
    void readEmitter(EmitterNode& emitter);

    Arena& arena() { return reader_.arena(); }

    MemberReader reader_;
    ModelFile& model_;
};

// Reads in dependency order. Pools come first, because node records are taken from them and
// cameras index the target pool. Pages come before materials, because materials point into the
// page blocks. Materials come before nodes, because triangle groups copy each material's pages.
// The pool check runs last, once the whole tree has been read.
void ModelReader::read() {
    reader_.stream().open(kModelMember);
    readPools();
    readTexturePages();
    readBumpPages();
    readMaterials();
    readGlobalLight();
    // Element size 1 only checks the count against the bytes left, at eight bytes per node.
    const std::int32_t topLevel = reader_.readCount(1, "top-level node", kStoredNodeBytes);
    model_.root = readNodes(nullptr, topLevel, 0);
    checkPoolsFilled();
}

// All records of a pool start zeroed, so every node starts visible and untransformed.
void ModelReader::readPools() {
    // One announced count per kind, read in kind order.
    for (std::int32_t kind = 0; kind < kModelNodeKindCount; ++kind) {
        NodePool& pool = model_.pools[kind];
        pool.recordSize = kRecordSizes[kind];
        pool.count =
            reader_.readCount(pool.recordSize, kindName(static_cast<ModelNodeKind>(kind)), kStoredNodeBytes);
        pool.filled = 0;
        // readCount has already kept recordSize × count within 0x7FFFFFFF, so this product also
        // fits the memset size.
        const std::uint64_t bytes = std::uint64_t{pool.recordSize} * static_cast<std::uint32_t>(pool.count);
        pool.base = arenaAllocAligned(arena(), arenaCheckedSize(bytes), kRecordAlignment);
        std::memset(pool.base, 0, static_cast<std::size_t>(bytes));
    }
}

// Texels are stored ready for the fillers: palette blue, green, red in bytes 0, 1, 2 (0x00RRGGBB), in the
// pages' tiled layout.
// The page after the file's pages is the flame's; it starts black.
void ModelReader::readTexturePages() {
    // Each stored page is checked against its palette plus index bytes, while the arena holds it
    // as 32-bit texels.
    const std::int32_t pages = reader_.readCount(kTexturePageBytes, "texture page", kStoredTexturePageBytes);
    // The + 1 reserves the flame's page. With 3 file pages the block holds 4 pages, and
    // dynamicPage starts at block + 3 × kTexturePageTexels.
    const std::uint64_t bytes = (std::uint64_t{static_cast<std::uint32_t>(pages)} + 1) * kTexturePageBytes;
    auto* block =
        static_cast<std::uint32_t*>(arenaAllocAligned(arena(), arenaCheckedSize(bytes), kTexturePageBytes));
    model_.textureBlock = block;
    model_.texturePageCount = pages;
    model_.dynamicPage = block + std::size_t{static_cast<std::uint32_t>(pages)} * kTexturePageTexels;
    std::memset(model_.dynamicPage, 0, kTexturePageBytes);
    // The same index buffer is overwritten for every page; only the converted texels are kept.
    auto* indices = static_cast<std::uint8_t*>(arenaPeek(arena(), kTexturePageTexels));
    for (std::int32_t page = 0; page < pages; ++page) {
        std::uint8_t palette[kPaletteBytes];
        reader_.readBytes(palette, kPaletteBytes);
        reader_.readBytes(indices, kTexturePageTexels);
        std::uint32_t* texels = block + std::size_t{static_cast<std::uint32_t>(page)} * kTexturePageTexels;
        // Indices are stored row by row, and pageOffset places each texel in the tiled layout. A
        // palette entry with bytes 0x12, 0x34, 0x56 becomes the texel 0x00123456.
        for (std::uint32_t row = 0; row < kPageSide; ++row) {
            for (std::uint32_t column = 0; column < kPageSide; ++column) {
                const std::uint8_t* rgb = palette + 3 * indices[row * kPageSide + column];
                texels[pageOffset(row, column)] =
                    (std::uint32_t{rgb[0]} << 16) | (std::uint32_t{rgb[1]} << 8) | rgb[2];
            }
        }
    }
}

void ModelReader::readBumpPages() {
    // One height byte is stored per entry, and slopeMap turns a page's heights into its 16-bit
    // entries in the block.
    const std::int32_t pages = reader_.readCount(kBumpPageBytes, "bump page", kBumpPageEntries);
    const std::uint64_t bytes = std::uint64_t{static_cast<std::uint32_t>(pages)} * kBumpPageBytes;
    auto* block =
        static_cast<std::uint16_t*>(arenaAllocAligned(arena(), arenaCheckedSize(bytes), kBumpPageBytes));
    model_.bumpBlock = block;
    model_.bumpPageCount = pages;
    auto* heights = static_cast<std::uint8_t*>(arenaPeek(arena(), kBumpPageEntries));
    for (std::int32_t page = 0; page < pages; ++page) {
        reader_.readBytes(heights, kBumpPageEntries);
        slopeMap(heights, block + std::size_t{static_cast<std::uint32_t>(page)} * kBumpPageEntries);
    }
}

void ModelReader::readMaterials() {
    // Triangle groups index these materials later, through readIndex against materialCount.
    const std::int32_t count = reader_.readCount(12, "material", kStoredMaterialBytes);
    model_.materials = arenaArray<ModelMaterial>(arena(), static_cast<std::uint32_t>(count));
    model_.materialCount = count;
    for (std::int32_t m = 0; m < count; ++m) {
        ModelMaterial& material = model_.materials[m];
        material.kind = reader_.readI32();
        const std::int32_t pageIndex = reader_.readI32();
        const std::int32_t bumpIndex = reader_.readI32();
        // Both indices have already been read for every material, so the stream stays in step even
        // when a material ignores them.
        if (material.kind != kTexturedMaterial) {
            // The flame: the dynamic page, no bumps, whatever the indices say.
            material.texture = model_.dynamicPage;
            material.bumpMap = nullptr;
            continue;
        }
        // Only textured materials have their page index checked.
        if (pageIndex < 0 || pageIndex >= model_.texturePageCount) {
            reader_.corrupt("material %d texture page %d outside 0..%d", m, pageIndex,
                            model_.texturePageCount - 1);
        }
        material.texture =
            model_.textureBlock + std::size_t{static_cast<std::uint32_t>(pageIndex)} * kTexturePageTexels;
        // kNoBumpPage is tested before the range check, so it is accepted whatever its value.
        if (bumpIndex == kNoBumpPage) {
            material.bumpMap = nullptr;
        } else if (bumpIndex < 0 || bumpIndex >= model_.bumpPageCount) {
            reader_.corrupt("material %d bump page %d outside 0..%d", m, bumpIndex, model_.bumpPageCount - 1);
        } else {
            material.bumpMap =
                model_.bumpBlock + std::size_t{static_cast<std::uint32_t>(bumpIndex)} * kBumpPageEntries;
        }
    }
}

void ModelReader::readGlobalLight() {
    // A single light record; its tracks come through the same checked track readers as the nodes'
    // tracks.
    GlobalLight* light = arenaArray<GlobalLight>(arena());
    light->colourTrack = reader_.readSmoothTrack(3, "light colour");
    light->intensityTrack = reader_.readSmoothTrack(1, "light intensity");
    light->frozenList = reader_.readToggles("light frozen time");
    model_.light = light;
}

// A record announced but never read would be animated with no tracks at all; a file without a camera
// has no view to draw.
void ModelReader::checkPoolsFilled() const {
    for (std::int32_t kind = 0; kind < kModelNodeKindCount; ++kind) {
        const NodePool& pool = model_.pools[kind];
        if (pool.filled != pool.count) {
            reader_.corrupt("%d %s nodes announced, %d in the tree", pool.count,
                            kindName(static_cast<ModelNodeKind>(kind)), pool.filled);
        }
    }
    // Runs only after every pool has matched its announced count.
    if (model_.pool(ModelNodeKind::kCamera).count == 0) {
        reader_.corrupt("no camera");
    }
}

// Hands out the next unused record of the kind's pool, so records fill each pool in tree order.
// The kind number is range-checked before the cast, and a pool that is already full is refused.
// Placement new builds the concrete record in the pool's memory; the kind is set afterwards, so
// the base record knows its type.
ModelNode* ModelReader::takeRecord(std::int32_t kindNumber) {
    if (kindNumber < 0 || kindNumber >= kModelNodeKindCount) {
        reader_.corrupt("node kind %d", kindNumber);
    }
    NodePool& pool = model_.pools[kindNumber];
    const auto kind = static_cast<ModelNodeKind>(kindNumber);
    if (pool.filled >= pool.count) {
        reader_.corrupt("more %s nodes than the %d announced", kindName(kind), pool.count);
    }
    void* memory = pool.record<std::uint8_t>(pool.filled);
    pool.filled += 1;
    ModelNode* node = nullptr;
    switch (kind) {
        case ModelNodeKind::kMesh:
            node = new (memory) MeshNode{};
            break;
        case ModelNodeKind::kCamera:
            node = new (memory) CameraNode{};
            break;
        case ModelNodeKind::kTarget:
            node = new (memory) TargetNode{};
            break;
        case ModelNodeKind::kMarker:
            node = new (memory) MarkerNode{};
            break;
        case ModelNodeKind::kEmitter:
            node = new (memory) EmitterNode{};
            break;
    }
    node->kind = kind;
    return node;
}

// Each node is linked in front of the one read before it: sibling lists run in reverse file order.
ModelNode* ModelReader::readNodes(ModelNode* parent, std::int32_t count, int depth) {
    // This runs for every node's children, even when there are none. A node at depth
    // kMaxModelDepth therefore already fails, so nodes can sit only at depths 0 to kMaxModelDepth
    // − 1, and the recursion stays bounded.
    if (depth > kMaxModelDepth) {
        reader_.corrupt("node tree deeper than %d levels", kMaxModelDepth);
    }
    ModelNode* head = nullptr;
    for (std::int32_t i = 0; i < count; ++i) {
        // A node is stored as its kind, its child count and its kind's body, followed by its
        // children.
        ModelNode* node = takeRecord(reader_.readI32());
        node->parent = parent;
        node->nextSibling = head;
        // The child count is read before the body, but the children are read after it.
        const std::int32_t childCount = reader_.readCount(1, "child", kStoredNodeBytes);
        switch (node->kind) {
            case ModelNodeKind::kMesh:
                readMesh(*static_cast<MeshNode*>(node));
                break;
            case ModelNodeKind::kCamera:
                readCamera(*static_cast<CameraNode*>(node));
                break;
            case ModelNodeKind::kTarget:
                readTarget(*static_cast<TargetNode*>(node));
                break;
            case ModelNodeKind::kMarker:
                readMarker(*static_cast<MarkerNode*>(node));
                break;
            case ModelNodeKind::kEmitter:
                readEmitter(*static_cast<EmitterNode*>(node));
                break;
        }
        // Children are read before the node becomes the list head, so each subtree is complete
        // before its next sibling starts.
        node->firstChild = readNodes(node, childCount, depth + 1);
        head = node;
    }
    return head;
}

void ModelReader::readMesh(MeshNode& mesh) {
    // The bias is added in unsigned arithmetic, so it wraps instead of overflowing.
    mesh.flags =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(reader_.readI32()) + kMeshStoredFlagsBias);
    if ((mesh.flags & kMeshVertexTrack) != 0 && (mesh.flags & kMeshDeltaTracked) == 0) {
        reader_.corrupt("mesh flags 0x%x: vertices from a track without delta tracks", mesh.flags);
    }
    // Each vertex gets a pointer in vertexList pointing back at it.
    const std::int32_t vertexCount = reader_.readCount(sizeof(FillVertex), "mesh vertex", kStoredVertexBytes);
    const auto vertices = static_cast<std::uint32_t>(vertexCount);
    mesh.vertexCount = vertexCount;
    mesh.vertices = arenaArray<FillVertex>(arena(), vertices);
    mesh.vertexList = arenaArray<FillVertex*>(arena(), vertices, ArenaFill::kUninitialised);
    for (std::uint32_t v = 0; v < vertices; ++v) {
        mesh.vertexList[v] = &mesh.vertices[v];
    }
    // Meshes with a vertex track store no positions here; the check above ensures such meshes are
    // delta-tracked and read a vertex track below.
    if ((mesh.flags & kMeshVertexTrack) == 0) {
        for (std::uint32_t v = 0; v < vertices; ++v) {
            mesh.vertices[v].objX = reader_.readF32();
            mesh.vertices[v].objY = reader_.readF32();
            mesh.vertices[v].objZ = reader_.readF32();
        }
    }
    if ((mesh.flags & kMeshShadeTrack) != 0) {
        // The shading track has three components per vertex.
        mesh.shadeTrack = reader_.readDeltaTrack(3 * vertices, "mesh shading");
    }

    // Capacity is an upper bound: the groups may hold fewer triangles, and polygonCount records
    // how many were read.
    const std::int32_t capacity = reader_.readCount(sizeof(FillTriangle) + 3 * sizeof(FillCorner),
                                                    "mesh triangle", kStoredTriangleBytes);
    const auto triangles = static_cast<std::uint32_t>(capacity);
    mesh.polygons = arenaArray<FillTriangle>(arena(), triangles);
    mesh.polygonList = arenaArray<FillTriangle*>(arena(), triangles, ArenaFill::kUninitialised);
    for (std::uint32_t t = 0; t < triangles; ++t) {
        mesh.polygonList[t] = &mesh.polygons[t];
    }
    // Corners are allocated for the whole capacity, and cornerCount follows capacity rather than
    // the number of triangles read.
    mesh.corners = arenaArray<FillCorner>(arena(), 3 * triangles);
    mesh.cornerCount = 3 * capacity;
    readTriangleGroups(mesh, capacity);

    // Only triangles actually read get the bias.
    const float depthBias = (mesh.flags & kMeshDepthBias) != 0 ? kMeshDepthBiasAmount : 0.0f;
    for (std::int32_t t = 0; t < mesh.polygonCount; ++t) {
        mesh.polygons[t].depthBias = depthBias;
    }
    // Smooth-tracked meshes get a position track and a rotation track; delta-tracked meshes get a
    // position delta track and, if flagged, a vertex delta track.
    if ((mesh.flags & kMeshDeltaTracked) == 0) {
        mesh.positionTrack = reader_.readSmoothTrack(3, "mesh position");
        mesh.rotationTrack = reader_.readRotationTrack("mesh");
    } else {
        mesh.positionDeltaTrack = reader_.readDeltaTrack(3, "mesh position");
        if ((mesh.flags & kMeshVertexTrack) != 0) {
            mesh.vertexTrack = reader_.readDeltaTrack(3 * vertices, "mesh vertex");
        }
    }
    mesh.visibility = reader_.readToggles("mesh visibility time");
}

// Groups of triangles sharing a material and a filler, until a group of size 0.
void ModelReader::readTriangleGroups(MeshNode& mesh, std::int32_t capacity) {
    // The group check keeps read within capacity. With capacity 10, groups of 4 and 6 followed by
    // 0 fill it, while a group of 7 after the 4 is refused.
    std::int32_t read = 0;
    for (;;) {
        const std::int32_t groupSize = reader_.readI32();
        if (groupSize == 0) {
            break;
        }
        if (groupSize < 0 || groupSize > capacity - read) {
            reader_.corrupt("mesh triangle group of %d after %d of %d triangles", groupSize, read, capacity);
        }
        const ModelMaterial& material =
            model_.materials[reader_.readIndex(model_.materialCount, "mesh material")];
        const std::int32_t type = reader_.readIndex(kFillerTypeCount, "filler type");
        // The bump-lit filler reads the material's bump page, so a material without one is refused
        // for it.
        if (type == static_cast<std::int32_t>(FillerType::BumpLit) && material.bumpMap == nullptr) {
            reader_.corrupt("bump-lit triangle group whose material has no bump page");
        }
        for (std::int32_t t = 0; t < groupSize; ++t) {
            FillTriangle& triangle = mesh.polygons[read];
            for (std::int32_t c = 0; c < 3; ++c) {
                FillCorner& corner = mesh.corners[3 * read + c];
                // Corner 3 × read + c belongs to triangle read, and its vertex index is checked
                // against the mesh's vertex count.
                corner.vertex = &mesh.vertices[reader_.readIndex(mesh.vertexCount, "mesh vertex")];
                corner.u = reader_.readF32();
                corner.v = reader_.readF32();
                triangle.corners[c] = &corner;
            }
            triangle.texture = material.texture;
            triangle.bumpMap = material.bumpMap;
            triangle.type = type;
            triangle.flags = 0;
            read += 1;
        }
    }
    mesh.polygonCount = read;
}

void ModelReader::readCamera(CameraNode& camera) {
    const NodePool& targets = model_.pool(ModelNodeKind::kTarget);
    // The index is checked against the announced target count rather than the filled count. A
    // camera may therefore name a target read later in the tree; the pointer is into pool memory
    // that takeRecord constructs in place.
    camera.target = targets.record<TargetNode>(reader_.readIndex(targets.count, "camera target"));
    camera.positionTrack = reader_.readSmoothTrack(3, "camera position");
    camera.fovTrack = reader_.readSmoothTrack(1, "camera field of view");
    camera.rollTrack = reader_.readSmoothTrack(1, "camera roll");
}

void ModelReader::readTarget(TargetNode& target) {
    target.positionTrack = reader_.readSmoothTrack(3, "target position");
}

void ModelReader::readMarker(MarkerNode& marker) {
    marker.positionTrack = reader_.readSmoothTrack(3, "marker position");
    marker.valueTrack = reader_.readSmoothTrack(3, "marker value");
    marker.visibility = reader_.readToggles("marker visibility time");
}

// The first toggle hides the emitter, the second shows it again: the burst runs from then.
void ModelReader::readEmitter(EmitterNode& emitter) {
    // Stored and kept as it stands, without any check.
    emitter.disabled = reader_.readI32();
    emitter.origin = reader_.readVector();
    emitter.visibility = reader_.readToggles("emitter visibility time");
    // With fewer than two toggles the burst start is 0. The toggle time is stored unsigned and
    // narrowed to a signed millisecond value.
    emitter.burstStart =
        emitter.visibility.count >= 2 ? static_cast<std::int32_t>(emitter.visibility.times[1]) : 0;
}

}  // namespace

ModelFile* readModelFile(DataStream& stream, Arena& arena) {
    // The ModelFile lives in the arena; the ModelReader is temporary and only fills it.
    ModelFile* model = arenaArray<ModelFile>(arena);
    ModelReader(stream, arena, *model).read();
    return model;
}

}  // namespace veldrin::mainpart
