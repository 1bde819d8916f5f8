// Building the furniture meshes.
#include "tools/content/scene_meshes.h"

#include <cmath>
#include <map>

namespace veldrin::tools {
namespace {

// A full turn in radians. Every mesh below takes step s of n as the angle kTurn * s / n.
constexpr double kTurn = 6.283185307179586;
constexpr float kTexel = 256.0f;  // one texel in mesh texture coordinates

// Scales v to unit length. The callers here pass vectors whose length is not zero, because a zero
// vector would divide by zero.
Point3 normalised(const Point3& v) {
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return {v[0] / length, v[1] / length, v[2] / length};
}

}  // namespace

// Flips the outward normal and scales it to kStoredNormalLength, so (0, 0, 1) is stored as (0, 0,
// -16384).
Point3 storedNormal(const Point3& outward) {
    return {-outward[0] * kStoredNormalLength, -outward[1] * kStoredNormalLength,
            -outward[2] * kStoredNormalLength};
}

// Pushes to positions and normals together, so one index serves both lists. Nothing is shared or
// deduplicated. Corners at the same place can still carry different normals, as the box sides and
// prism caps need.
int MeshData::addVertex(const Point3& p, const Point3& n) {
    positions.push_back(p);
    normals.push_back(n);
    return static_cast<int>(positions.size() - 1);
}

// Each corner's uv pair moves with its vertex. Since b and c trade places, uv[2..3] and uv[4..5]
// trade places too.
void MeshData::addTriangle(int a, int b, int c, const std::array<float, 6>& uv, SceneTexture texture) {
    // Stored as a, c, b: the renderer takes clockwise-on-screen faces as front faces.
    faces.push_back({{a, c, b}, {uv[0], uv[1], uv[4], uv[5], uv[2], uv[3]}, texture});
}

// Splits the quad along the diagonal a to c. Both halves keep the counter-clockwise order, and c's
// uv appears in both.
void MeshData::addQuad(int a, int b, int c, int d, const std::array<float, 8>& uv, SceneTexture texture) {
    addTriangle(a, b, c, {uv[0], uv[1], uv[2], uv[3], uv[4], uv[5]}, texture);
    addTriangle(a, c, d, {uv[0], uv[1], uv[4], uv[5], uv[6], uv[7]}, texture);
}

// Faces are grouped by texture. The std::map orders groups by the texture's integer value, and
// faces keep their insertion order within each group. Vertex indices still refer to the single
// shared positions list.
void MeshData::fillGeometry(formats::MeshRecord& record) const {
    std::map<int, std::vector<const MeshFaceData*>> groups;
    for (const MeshFaceData& face : faces) {
        groups[static_cast<int>(face.texture)].push_back(&face);
    }
    // Groups and normals are cleared first so the record holds only this mesh, not anything from
    // an earlier fill.
    record.groups.clear();
    for (const auto& [texture, group] : groups) {
        formats::MeshFaceGroup stored{texture, {}};
        for (const MeshFaceData* face : group) {
            stored.faces.push_back({{face->vertices[0], face->vertices[1], face->vertices[2]}, face->uv});
        }
        record.groups.push_back(std::move(stored));
    }
    record.positions = positions;
    record.normals.clear();
    for (const Point3& n : normals) {
        record.normals.push_back(storedNormal(n));
    }
}

// The sides + 1 rings of vertices repeat the s = 0 position at s = sides. That gives the seam u =
// texelsAround texels instead of wrapping back to 0. vSpan scales height by the same texel density
// used around the side, which is the arc per side against texelsAround / sides texels. For
// example, with 8 sides, radius 1, height 2 and 64 texels around, each side is 0.785 units wide
// and holds 8 texels, so vSpan is about 20.4 texels, or 5215.
MeshData prism(int sides, float radius, float height, SceneTexture texture, float texelsAround) {
    MeshData mesh;
    const float vSpan = height / (kTurn * radius / sides) * (texelsAround / sides) * kTexel;
    std::vector<int> bottom, top;
    for (int s = 0; s <= sides; ++s) {
        const double a = kTurn * s / sides;
        const Point3 n = {static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a)), 0};
        const Point3 p = {radius * n[0], radius * n[1], 0};
        bottom.push_back(mesh.addVertex(p, n));
        top.push_back(mesh.addVertex({p[0], p[1], height}, n));
    }
    for (int s = 0; s < sides; ++s) {
        const float u0 = texelsAround * s / sides * kTexel;
        const float u1 = texelsAround * (s + 1) / sides * kTexel;
        // Going from bottom s to bottom s + 1 moves right when seen from outside, so this order is
        // counter-clockwise. The v coordinate is vSpan at the bottom and 0 at the top.
        mesh.addQuad(bottom[s], bottom[s + 1], top[s + 1], top[s], {u0, vSpan, u1, vSpan, u1, 0, u0, 0},
                     texture);
    }
    // Caps, as fans around their centres.
    const int topCentre = mesh.addVertex({0, 0, height}, {0, 0, 1});
    // Cap rims get their own vertices with vertical normals, so lighting doesn't blend them with
    // the side normals at the same positions. Every cap triangle maps to the same fixed texel
    // triangle, whatever the radius.
    const int bottomCentre = mesh.addVertex({0, 0, 0}, {0, 0, -1});
    for (int s = 0; s < sides; ++s) {
        const double a0 = kTurn * s / sides;
        const double a1 = kTurn * (s + 1) / sides;
        const Point3 p0 = {radius * static_cast<float>(std::cos(a0)),
                           radius * static_cast<float>(std::sin(a0)), 0};
        const Point3 p1 = {radius * static_cast<float>(std::cos(a1)),
                           radius * static_cast<float>(std::sin(a1)), 0};
        const int t0 = mesh.addVertex({p0[0], p0[1], height}, {0, 0, 1});
        const int t1 = mesh.addVertex({p1[0], p1[1], height}, {0, 0, 1});
        // The top fan runs counter-clockwise seen from +z. The bottom fan lists b1 before b0, so
        // it runs counter-clockwise seen from below.
        mesh.addTriangle(topCentre, t0, t1,
                         {32 * kTexel, 32 * kTexel, 60 * kTexel, 32 * kTexel, 60 * kTexel, 60 * kTexel},
                         texture);
        const int b0 = mesh.addVertex(p0, {0, 0, -1});
        const int b1 = mesh.addVertex(p1, {0, 0, -1});
        mesh.addTriangle(bottomCentre, b1, b0,
                         {32 * kTexel, 32 * kTexel, 60 * kTexel, 32 * kTexel, 60 * kTexel, 60 * kTexel},
                         texture);
    }
    return mesh;
}

// Each of the four sides of the section forms a band of segments + 1 vertex pairs, and each band
// has its own normals. The u coordinate spans 512 texels around the ring. Each side takes a
// 16-texel band of v, with side 0 at 0 to 16 and side 3 at 48 to 64.
MeshData ring(float radius, float thickness, int segments, SceneTexture texture) {
    MeshData mesh;
    // Four sides of the cross-section: outer, top, inner, bottom.
    const float half = thickness / 2;
    // The fifth entry repeats the first corner, so section[side + 1] is valid for the bottom side
    // too.
    const std::array<std::array<float, 2>, 5> section = {{{radius + half, -half},
                                                          {radius + half, half},
                                                          {radius - half, half},
                                                          {radius - half, -half},
                                                          {radius + half, -half}}};
    const std::array<std::array<float, 2>, 4> sectionNormals = {{{1, 0}, {0, 1}, {-1, 0}, {0, -1}}};
    for (int side = 0; side < 4; ++side) {
        std::vector<int> a, b;
        for (int s = 0; s <= segments; ++s) {
            const double angle = kTurn * s / segments;
            const float c = static_cast<float>(std::cos(angle));
            const float sn = static_cast<float>(std::sin(angle));
            // The section normal is swept round by the angle. Its z part comes straight from the
            // section, so each of the four lists is already unit length.
            const Point3 n = normalised(
                {sectionNormals[side][0] * c, sectionNormals[side][0] * sn, sectionNormals[side][1]});
            a.push_back(mesh.addVertex({section[side][0] * c, section[side][0] * sn, section[side][1]}, n));
            b.push_back(mesh.addVertex(
                {section[side + 1][0] * c, section[side + 1][0] * sn, section[side + 1][1]}, n));
        }
        for (int s = 0; s < segments; ++s) {
            // For example, with 32 segments, step s = 1 runs from u 0 to 16 texels.
            const float u0 = 128.0f * s / segments * 4 * kTexel;
            const float u1 = 128.0f * (s + 1) / segments * 4 * kTexel;
            const float v0 = 16.0f * side * kTexel;
            const float v1 = v0 + 16.0f * kTexel;
            // Round the ring counter-clockwise seen from +z, then across the section: outward.
            mesh.addQuad(a[s], a[s + 1], b[s + 1], b[s], {u0, v0, u1, v0, u1, v1, u0, v1}, texture);
        }
    }
    return mesh;
}

// Each facet gets three vertices of its own that share one flat normal. That normal leans out by
// halfHeight against radius along the facet's middle angle, which is the slope from the rim up to
// the tip.
MeshData bipyramid(int sides, float radius, float halfHeight, SceneTexture texture) {
    MeshData mesh;
    for (int s = 0; s < sides; ++s) {
        const double a0 = kTurn * s / sides;
        const double a1 = kTurn * (s + 1) / sides;
        const Point3 p0 = {radius * static_cast<float>(std::cos(a0)),
                           radius * static_cast<float>(std::sin(a0)), 0};
        const Point3 p1 = {radius * static_cast<float>(std::cos(a1)),
                           radius * static_cast<float>(std::sin(a1)), 0};
        const double mid = (a0 + a1) / 2;
        for (int half = 0; half < 2; ++half) {
            const float tipZ = half == 0 ? halfHeight : -halfHeight;
            const Point3 n = normalised({static_cast<float>(std::cos(mid)) * halfHeight,
                                         static_cast<float>(std::sin(mid)) * halfHeight,
                                         (half == 0 ? 1.0f : -1.0f) * radius});
            const int tip = mesh.addVertex({0, 0, tipZ}, n);
            const int v0 = mesh.addVertex(p0, n);
            const int v1 = mesh.addVertex(p1, n);
            const float u0 = 128.0f * s / sides * kTexel;
            const float u1 = 128.0f * (s + 1) / sides * kTexel;
            // The tip takes the middle u at v 0, and both rim corners sit at v 60 texels.
            const std::array<float, 6> uv = {(u0 + u1) / 2, 0, u0, 60 * kTexel, u1, 60 * kTexel};
            if (half == 0) {
                mesh.addTriangle(tip, v0, v1, uv, texture);
            } else {
                // Seen from below, the winding is mirrored, so v0 and v1 trade places along with
                // their uv pairs to keep the face pointing outward.
                mesh.addTriangle(tip, v1, v0, {uv[0], uv[1], uv[4], uv[5], uv[2], uv[3]}, texture);
            }
        }
    }
    return mesh;
}

// The box has 24 vertices, four per side, so each side keeps a flat normal. Each side's uv span is
// its extent times texelsPerUnit. A 2 × 1 × 3 box at 16 texels per unit gives the top 32 by 16
// texels and the +x side 16 by 48.
MeshData box(const Point3& low, const Point3& high, SceneTexture texture, float texelsPerUnit) {
    MeshData mesh;
    const float s = texelsPerUnit * kTexel;
    // Each side as its own four vertices, counter-clockwise from outside.
    const Point3 c[8] = {{low[0], low[1], low[2]},    {high[0], low[1], low[2]}, {high[0], high[1], low[2]},
                         {low[0], high[1], low[2]},   {low[0], low[1], high[2]}, {high[0], low[1], high[2]},
                         {high[0], high[1], high[2]}, {low[0], high[1], high[2]}};
    // The rows are bottom, top, -y, +x, +y and -x, in the same order as normals. Each row runs
    // counter-clockwise seen from outside.
    const int sides[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                             {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    const Point3 normals[6] = {{0, 0, -1}, {0, 0, 1}, {0, -1, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}};
    const float w = (high[0] - low[0]) * s;
    const float d = (high[1] - low[1]) * s;
    const float h = (high[2] - low[2]) * s;
    const float spans[6][2] = {{w, d}, {w, d}, {w, h}, {d, h}, {w, h}, {d, h}};
    for (int f = 0; f < 6; ++f) {
        int v[4];
        for (int k = 0; k < 4; ++k) {
            v[k] = mesh.addVertex(c[sides[f][k]], normals[f]);
        }
        const float u = spans[f][0];
        const float vv = spans[f][1];
        // The first two corners take v = vv and the last two take v = 0. On the upright sides,
        // this puts v 0 along the upper edge.
        mesh.addQuad(v[0], v[1], v[2], v[3], {0, vv, u, vv, u, 0, 0, 0}, texture);
    }
    return mesh;
}

MeshData lightFrustum(float halfTop, float halfBottom, float height) {
    MeshData mesh;
    const float top = halfTop;
    const float bottom = halfBottom;
    const Point3 c[8] = {{-bottom, -bottom, -height},
                         {bottom, -bottom, -height},
                         {bottom, bottom, -height},
                         {-bottom, bottom, -height},
                         {-top, -top, 0},
                         {top, -top, 0},
                         {top, top, 0},
                         {-top, top, 0}};
    // Only the four sides: seen from anywhere in the room, the front sides cover the beam. The
    // pattern is stretched once across each side.
    const int sides[4][4] = {{0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    // Each side maps the texture's full 255 texels once in each direction, whatever the frustum's
    // size.
    const float full = 255.0f * kTexel;
    for (const auto& side : sides) {
        int v[4];
        for (int k = 0; k < 4; ++k) {
            // Every corner uses the normal (0, 0, 1), whatever the side faces.
            v[k] = mesh.addVertex(c[side[k]], {0, 0, 1});
        }
        mesh.addQuad(v[0], v[1], v[2], v[3], {0, full, full, full, full, 0, 0, 0}, SceneTexture::kLampGlass);
    }
    return mesh;
}

}  // namespace veldrin::tools
