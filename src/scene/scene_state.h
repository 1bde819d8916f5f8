// The scene part's state: the loaded world, the view pass, the lighting resources and the frame.
#pragma once

#include <cstdint>

#include "scene/colour_tables.h"
#include "scene/light_tables.h"
#include "scene/pass_scratch.h"
#include "scene/scene_records.h"
#include "shell/row_workers.h"

namespace veldrin {

class BeamQueue;
class FillQueue;
class LightQueue;

class SceneReader;

// Per-type entry of the object-type table: record size, loader, record array and fill cursor,
// and the update the hierarchy step runs for each node of the type.
struct NodeType {
    NodeKind kind;
    std::uint32_t recordSize;
    void (*load)(SceneReader& reader, SceneNode& node);
    void (*update)(SceneWorld& world, SceneNode& node, std::uint32_t time);
    std::uint8_t* base;
    std::uint8_t* cursor;  // next free record
    std::int32_t count;    // records reserved, as the file announced

    std::int32_t filled() const {
        return recordSize == 0 ? 0 : static_cast<std::int32_t>((cursor - base) / recordSize);
    }
    SceneNode* record(std::int32_t index) const {
        return reinterpret_cast<SceneNode*>(base + index * recordSize);
    }
};

inline NodeKind SceneNode::kind() const {
    return type->kind;
}

// A cell corner as one visibility pass saw it.
struct CornerView {
    float x, y, z;         // camera space
    float px, py;          // x / z and y / z in front of the near plane, else x and y
    std::uint8_t inFront;  // 1 when z >= 1
};

// One visited cell of a pass, in visiting order.
struct VisitEntry {
    CornerView corners[kCellCorners];
    Cell* cell;
    MeshObject* drawList;  // roots to draw, linked through nextDrawn
    std::int32_t level;    // ring of the portal walk: the camera's cell and its neighbours are 0
    std::int32_t surfaceId;
};

inline constexpr int kDepthBuckets = 16;

// A face of a bucket-sorted mesh, in its depth bucket's list.
struct BucketEntry {
    MeshFace* face;
    MeshObject* node;
    BucketEntry* next;
};

// The camera record of a view: the viewing camera or, for the spotlight passes, a light.
struct ViewCamera {
    tracks::Vec3 position;
    tracks::Vec3 right;    // scaled by the frustum set-up
    tracks::Vec3 up;       // scaled by the frustum set-up
    tracks::Vec3 forward;  // unit viewing direction
    Cell* startCell;
    std::uint32_t frontToBack;  // 0: draw lists far to near (view); 1: near to far (light)
    VisitEntry* visitList;
    std::int32_t visitCount;
    float zMin;
    BucketEntry* buckets[kDepthBuckets];
    float zMax;
    float frustumFactor;  // cot(fov) for the view, tan(cone) for a light
    tracks::Vec3 beamRight;
    tracks::Vec3 beamUp;
    std::uint32_t lightFlags;
};

// Surface depths of the objects drawn this frame, far first, for the flares and beams.
struct DepthPair {
    float depth;
    std::int32_t id;
};
inline constexpr int kDepthListCapacity = 256;
struct DepthList {
    std::int32_t count;
    DepthPair pairs[kDepthListCapacity];
};

inline constexpr int kBeamRows = 3;
inline constexpr int kBeamColumns = 32;
inline constexpr int kBeamProfileRows = 32;
inline constexpr int kBeamProfileColumns = 16;
inline constexpr int kFlareSpriteRows = 128;
inline constexpr int kFlareSpriteColumns = 256;
inline constexpr int kFlareScaleRows = 9;
inline constexpr int kFlareScaleColumns = 64;

// The loaded world: everything "scene.bin" holds, as records and cells, with the tables made from
// it (colours, light patterns). Nothing in it changes from frame to frame except the nodes'
// animated fields.
struct SceneWorld {
    NodeType types[kNodeKindCount];
    std::int32_t cellCount;
    Cell* cells;
    const std::uint8_t* palette;  // 256 x (red, green, blue)
    ColourTables* colourTables;
    const std::uint8_t* texels;
    std::int32_t texelBytes;
    std::int32_t materialCount;
    Material* materials;
    tracks::TrackRef* lightTrack;   // 2 components: shade, light
    std::uint8_t* spotPatternA;     // one round spot
    std::uint8_t* spotPatternB;     // a 2 x 2 grid of spots
    std::uint8_t* animatedPattern;  // 8 frames of 256 x 256
    SceneNode* roots;
    std::int32_t cornerPoolCount;
    float* cornerPool;
    CameraObject* viewCameraNode;
    SpotLight* spots;
    std::int32_t spotCount;
    bool firstRun;
};

// The view pass of a frame: the viewing camera with its visit list and buckets, the pass stamps,
// and the scratch that every pass of the frame (the spotlights' after the view's) takes from.
struct ViewPass {
    ViewCamera camera;
    PassScratch scratch;
    std::uint32_t passStamp;      // counts every visibility pass, the view's and each light's
    std::uint32_t viewPassStamp;  // the stamp of this frame's view pass
};

// What the spotlights, light volumes, flares and beams work with: the light camera, the light map
// and ramp, the beam and flare tables, the depth list the drawing fills for them, and the global
// light of the frame.
struct SceneLighting {
    ViewCamera camera;
    std::uint8_t* lightMap;   // 256 x 256, row = light-space y, column = light-space x
    std::uint8_t* lightRamp;  // 64 x 256, right after the map
    DepthList* depthList;
    float* beamDepth;            // 3 x 32
    std::uint8_t* beamProfile;   // 32 x 16
    std::uint8_t* beamFlicker;   // 32 x 32
    std::uint8_t* flareSprites;  // 128 x 256
    std::uint8_t* flareScale;    // 9 x 64
    std::int32_t flareStepX;
    std::int32_t flareStepY;
    std::int32_t globalShade;
    std::int32_t globalLight;
    std::uint32_t flareMarker;  // the object id counter after the last flare marker was drawn
};

// The frame every pass draws into, with what turns screen positions into pixels.
struct SceneFrame {
    std::uint32_t* pixels;  // width x height ScenePixels
    std::int32_t width;
    std::int32_t height;
    std::int32_t frameSize;  // width x height
    float* reciprocals;      // R[0] = 0, R[n] = 1 / n up to max(width, height) + 1
    std::int32_t reciprocalCount;
    float centreX;
    float centreY;
    // The rows this copy of the frame draws (all but while the frame is shared between workers; the
    // columns, for beam rays drawn by columns), and the workers that share it (none: one thread).
    RowShare share;
    RowWorkers* workers = nullptr;
};

// The scene part's whole state, built by loadScene in the arena.
struct SceneState {
    SceneWorld world;
    ViewPass view;
    SceneLighting lighting;
    SceneFrame frame;
    std::uint32_t time;  // the scene time the current frame is drawn at
    // Where the surface fills wait to be drawn by the frame's workers; none: each is drawn at once.
    FillQueue* fillQueue = nullptr;
    // Where the lamps' beam rays wait likewise.
    BeamQueue* beamQueue = nullptr;
    // Where the lamps' steps on the frame and the light map wait likewise.
    LightQueue* lightQueue = nullptr;
};

}  // namespace veldrin
