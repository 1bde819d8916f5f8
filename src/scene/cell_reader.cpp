// Reading the cells: corner pool, six faces per cell split into portal planes and wall polygons.
#include "scene/scene_reader.h"
#include "shell/arena.h"

namespace veldrin {

using tracks::Vec3;

namespace {

// One face as read: flags, then the wall material and four uv pairs only when the wall flag is
// set, and the neighbour only when the portal flag is set; fields a face does not read keep the
// zero the array was initialised with.
struct FaceEntry {
    std::int32_t flags;
    const Material* material;
    float uv[4][2];
    Cell* neighbour;

    int pieces() const { return (flags & kFaceWhole) != 0 ? 1 : 2; }
};

// The face corners of each polygon a face is cut into, in order.
struct FacePieces {
    int count;
    int corners[2][4];
    int cornerCount;
};

// A whole face is one quad over face corners 0..3; otherwise it is two triangles, split along the
// 0-2 diagonal when kFaceOtherDiagonal is set and along the 1-3 diagonal when it is not; both
// triangles have three corners, so one cornerCount serves both.
FacePieces piecesOf(std::int32_t flags) {
    if ((flags & kFaceWhole) != 0) {
        return {1, {{0, 1, 2, 3}, {}}, 4};
    }
    if ((flags & kFaceOtherDiagonal) != 0) {
        return {2, {{0, 2, 3}, {0, 1, 2}}, 3};
    }
    return {2, {{1, 2, 3}, {0, 1, 3}}, 3};
}

// e2 x e1 of the polygon's first three corners, not normalised: it points into the cell.
Vec3 inwardNormal(const Vec3& p0, const Vec3& p1, const Vec3& p2) {
    const Vec3 e1 = p1 - p0;
    const Vec3 e2 = p2 - p0;
    return {e1.z * e2.y - e1.y * e2.z, e1.x * e2.z - e1.z * e2.x, e1.y * e2.x - e1.x * e2.y};
}

}  // namespace

void SceneReader::readCells() {
    SceneWorld& world = world_;
    // The pool holds floats, four bytes each; cell corners point into it.
    world.cornerPoolCount = readCount(4, "corner pool", 4);
    world.cornerPool = arenaArray<float>(arena_, static_cast<std::uint32_t>(world.cornerPoolCount));
    readBytes(world.cornerPool, static_cast<std::uint32_t>(world.cornerPoolCount) * 4);
    // The file repeats the cell count here, and a mismatch is reported before any cell is read.
    const std::int32_t repeated = readI32();
    if (repeated != world.cellCount) {
        corrupt("cell count %d differs from the %d announced", repeated, world.cellCount);
    }
    for (std::int32_t c = 0; c < world.cellCount; ++c) {
        Cell& cell = world.cells[c];
        FaceEntry faces[kCellFaces] = {};
        int planeCount = 0;
        int polygonCount = 0;
        // First pass: read all six face records and count planes and polygons, so the arena arrays
        // below get their exact sizes; a face flagged both wall and portal counts in both, once
        // per piece.
        for (FaceEntry& face : faces) {
            face.flags = readI32();
            if ((face.flags & kFaceWall) != 0) {
                face.material = &world.materials[readIndex(world.materialCount, "wall material")];
                for (auto& uv : face.uv) {
                    uv[0] = readF32();
                    uv[1] = readF32();
                }
                polygonCount += face.pieces();
            }
            if ((face.flags & kFacePortal) != 0) {
                face.neighbour = &world.cells[readIndex(world.cellCount, "portal neighbour")];
                planeCount += face.pieces();
            }
        }
        for (const float*& corner : cell.corners) {
            const std::int32_t reference = readI32();
            // A reference names the first of three floats, so it may run only up to pool size
            // minus three: a pool of 9 floats allows references 0 to 6.
            if (reference < 0 || reference > world.cornerPoolCount - 3) {
                corrupt("cell corner reference %d outside a pool of %d", reference, world.cornerPoolCount);
            }
            corner = world.cornerPool + reference;
        }
        // The second pass appends one plane per piece of each portal face and one polygon per
        // piece of each wall face, using the same piece counts as pieces(), so it fills these
        // arrays exactly.
        cell.planes = arenaArray<CellPlane>(arena_, static_cast<std::uint32_t>(planeCount));
        cell.polygons = arenaArray<CellPolygon>(arena_, static_cast<std::uint32_t>(polygonCount));
        for (int f = 0; f < kCellFaces; ++f) {
            const FaceEntry& face = faces[f];
            // Faces with neither flag are cut into pieces too, but they produce neither a plane
            // nor a polygon.
            const FacePieces pieces = piecesOf(face.flags);
            for (int piece = 0; piece < pieces.count; ++piece) {
                const int* faceCorners = pieces.corners[piece];
                const Vec3 p0 = cell.corner(kFaceCorners[f][faceCorners[0]]);
                const Vec3 p1 = cell.corner(kFaceCorners[f][faceCorners[1]]);
                const Vec3 p2 = cell.corner(kFaceCorners[f][faceCorners[2]]);
                const Vec3 normal = inwardNormal(p0, p1, p2);
                if ((face.flags & kFacePortal) != 0) {
                    // A plane is a point on the piece, its unnormalised inward normal and the cell
                    // seen through it.
                    cell.planes[cell.planeCount++] = CellPlane{p0, normal, face.neighbour};
                }
                if ((face.flags & kFaceWall) != 0) {
                    CellPolygon& polygon = cell.polygons[cell.polygonCount++];
                    polygon.vertexCount = pieces.cornerCount;
                    polygon.material = face.material;
                    polygon.point = p0;
                    polygon.normal = normal;
                    // Each corner keeps an index into the cell's corners plus the uv read for that
                    // face corner, so both triangles of a split face share the face's four uv
                    // pairs.
                    for (int k = 0; k < pieces.cornerCount; ++k) {
                        const int faceCorner = faceCorners[k];
                        polygon.corners[k] = {kFaceCorners[f][faceCorner], face.uv[faceCorner][0],
                                              face.uv[faceCorner][1]};
                    }
                }
            }
        }
    }
}

}  // namespace veldrin
