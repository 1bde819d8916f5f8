// Furniture of the observatory as triangle meshes: pillars, gyroscope rings, the crystal, lamps, light.
#pragma once

#include <array>
#include <vector>

#include "tools/content/scene_textures.h"
#include "tools/content/scene_world.h"
#include "tools/formats/scene_writer.h"

namespace veldrin::tools {

struct MeshFaceData {
    std::array<int, 3> vertices;
    std::array<float, 6> uv;  // u, v per corner in 1/256 texel
    SceneTexture texture;
};

// How long a stored vertex normal is. The lamps read a normal's light-space z as an integer whose
// bits 8 to 15 say how squarely the face meets the light (full light from 11,264 on), so a normal
// of this length turns full light at about 47 degrees and stays clear of the byte's sign bit.
inline constexpr float kStoredNormalLength = 16384.0f;

// A unit normal pointing out of the mesh, as the file stores it: pointing into the mesh, scaled.
Point3 storedNormal(const Point3& outward);

// Vertices in the mesh's own frame; normals are unit vectors pointing out of the mesh. Faces are stored so
// that they face the viewer when seen from outside (clockwise on the screen).
struct MeshData {
    std::vector<Point3> positions;
    std::vector<Point3> normals;
    std::vector<MeshFaceData> faces;

    int addVertex(const Point3& p, const Point3& n);
    // A triangle given counter-clockwise as seen from outside.
    void addTriangle(int a, int b, int c, const std::array<float, 6>& uv, SceneTexture texture);
    // A quadrilateral given counter-clockwise as seen from outside, as two triangles.
    void addQuad(int a, int b, int c, int d, const std::array<float, 8>& uv, SceneTexture texture);

    // Fills the record's face groups (one per texture, in texture order), positions and the
    // stored normals.
    void fillGeometry(formats::MeshRecord& record) const;
};

// An n-sided prism standing on z = 0: a pillar with fluted stone, or a tube.
MeshData prism(int sides, float radius, float height, SceneTexture texture, float texelsAround);
// A ring in the x-y plane around the origin with a square cross-section.
MeshData ring(float radius, float thickness, int segments, SceneTexture texture);
// A bipyramid along z: the crystal.
MeshData bipyramid(int sides, float radius, float halfHeight, SceneTexture texture);
// A box from low to high.
MeshData box(const Point3& low, const Point3& high, SceneTexture texture, float texelsPerUnit);
// A frustum of light: a square of halfTop at z = 0 widening to halfBottom at z = -height.
MeshData lightFrustum(float halfTop, float halfBottom, float height);

}  // namespace veldrin::tools
