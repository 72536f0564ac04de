/*
 * Turns simple outlines into skinned vertices and outward-facing triangles in a
 * SkinnedMeshBuilder. Both cone functions describe themselves as rings and hand them to AddLoft,
 * which places a row of vertices per ring and joins neighbouring rows with quads. Ellipsoids and
 * membranes lay out their own grids. In each case the shape supplies a rough outward direction and
 * leaves winding and the dropping of collapsed triangles to the builder, so rings may shrink to a
 * point.
 */
#include "content/template/mesh_shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dinosim {

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// A point of a ring at `turn` (0 top, 0.25 right side).
Vec3 RingPoint(const Ring& r, float turn) {
    // The ring is two half-ellipses sharing one width. At a turn of 0.25 the cosine is about 0 and
    // the sine 1, giving centre + side * halfWidth whichever height is picked, so the halves meet
    // without a step even when above and below differ.
    const float a = kTwoPi * turn;
    const float c = std::cos(a), s = std::sin(a);
    return r.centre + r.side * (s * r.size.halfWidth) +
           r.up * (c * (c >= 0 ? r.size.above : r.size.below));
}

// d of a turn: 0 at the top, 1 at the bottom, mirrored left and right.
float MirrorD(float turn) {
    // Taking off the floor lets an arc start below 0 or run past 1: -0.25 becomes 0.75, which
    // gives 2 * 0.25 = 0.5, the same as a turn of 0.25.
    float f = turn - std::floor(turn);
    return f <= 0.5f ? 2 * f : 2 * (1 - f);
}

}  // namespace

Section Section::Lerp(const Section& a, const Section& b, float t) {
    return {a.halfWidth + (b.halfWidth - a.halfWidth) * t, a.above + (b.above - a.above) * t,
            a.below + (b.below - a.below) * t};
}

void FrameAlong(const Vec3& tangent, const Vec3& upHint, Vec3& side, Vec3& up) {
    // A path step too short to have a direction is treated as running along +Z, which avoids
    // normalising a zero vector.
    Vec3 t = glm::length(tangent) > 1e-6f ? glm::normalize(tangent) : Vec3(0, 0, 1);
    Vec3 s = glm::cross(upHint, t);
    // The cross product vanishes when the hint is parallel to the path. Z is tried next and then
    // X; a path cannot be parallel to both, so one of them gives a usable side.
    if (glm::length(s) < 1e-4f) s = glm::cross(Vec3(0, 0, 1), t);
    if (glm::length(s) < 1e-4f) s = glm::cross(Vec3(1, 0, 0), t);
    side = glm::normalize(s);
    // Recomputed from the path and the side, so the three are perpendicular even if the hint was
    // slanted. With a path along +Z and a hint of +Y, side is +X and up is +Y.
    up = glm::normalize(glm::cross(t, side));
}

UvMap HideUv() {
    return [](float d, float t) { return skin_atlas::Hide(d, t); };
}

UvMap RectUv(const UvRect& rect) {
    return [rect](float d, float t) { return rect.At(d, t); };
}

void AddLoft(SkinnedMeshBuilder& mesh, const std::vector<Ring>& rings, const LoftStyle& style) {
    if (rings.size() < 2) return;
    // The small tolerance lets an arc that adds up to a hair under one turn still close.
    const bool closed = style.arcTo - style.arcFrom >= 0.999f;
    const float span = closed ? 1.0f : style.arcTo - style.arcFrom;
    // An open arc gets its share of the segments and one more vertex than steps; a closed ring
    // reuses its first vertex. With 12 segments, an arc from 0.25 to 0.75 has 6 steps and 7
    // vertices per ring, a full circle 12 of each.
    const int steps = std::max(2, static_cast<int>(std::lround(style.segments * span)));
    const int perRing = closed ? steps : steps + 1;

    std::vector<std::uint32_t> first(rings.size());
    for (std::size_t i = 0; i < rings.size(); ++i) {
        first[i] = static_cast<std::uint32_t>(mesh.vertexCount());
        for (int k = 0; k < perRing; ++k) {
            const float turn = style.arcFrom + span * static_cast<float>(k) / steps;
            // A closed ring needs no duplicated seam vertex: MirrorD falls back to 0 as the turn
            // nears 1, so the texture coordinate is continuous where the ring joins itself.
            mesh.AddVertex(RingPoint(rings[i], turn), style.uv(MirrorD(turn), rings[i].t),
                           rings[i].blend);
        }
    }
    for (std::size_t i = 0; i + 1 < rings.size(); ++i) {
        // The midpoint of the two centres stands for the path here; the direction from it to a
        // quad's middle is that quad's outward side.
        const Vec3 axis = (rings[i].centre + rings[i + 1].centre) * 0.5f;
        for (int k = 0; k < steps; ++k) {
            const std::uint32_t k1 = static_cast<std::uint32_t>(closed ? (k + 1) % perRing : k + 1);
            const std::uint32_t a = first[i] + k, b = first[i] + k1;
            const std::uint32_t c = first[i + 1] + k1, d = first[i + 1] + k;
            const Vec3 mid =
                (mesh.Position(a) + mesh.Position(b) + mesh.Position(c) + mesh.Position(d)) * 0.25f;
            Vec3 out = mid - axis;
            // Where the quad's middle lies on the path there is no direction to take, so the
            // ring's up stands in.
            if (glm::dot(out, out) < 1e-12f) out = rings[i].up;
            mesh.AddQuad(style.subMesh, a, b, c, d, out);
        }
    }
    if (!closed || !style.capEnds) return;
    // Fans over the open ends, facing away from the neighbouring ring.
    for (int end = 0; end < 2; ++end) {
        const std::size_t i = end == 0 ? 0 : rings.size() - 1;
        const std::size_t j = end == 0 ? 1 : rings.size() - 2;
        const Ring& r = rings[i];
        // A ring shrunk to a point, such as a cone's tip, has no opening to close.
        if (r.size.halfWidth <= 1e-5f && r.size.above <= 1e-5f && r.size.below <= 1e-5f) continue;
        const Vec3 out = r.centre - rings[j].centre;
        // The fan reuses the rim vertices and adds only this centre, whose d of 0.5 is halfway
        // between the ring's top and bottom.
        const std::uint32_t centre = mesh.AddVertex(r.centre, style.uv(0.5f, r.t), r.blend);
        for (int k = 0; k < steps; ++k) {
            const std::uint32_t k1 = static_cast<std::uint32_t>((k + 1) % perRing);
            mesh.AddTriangle(style.subMesh, centre, first[i] + k, first[i] + k1, out);
        }
    }
}

// Samples the bent axis at five points, shrinks the radius linearly to zero along it and lofts the
// result. The base is closed by AddLoft's cap, while the zero-sized last ring gets none.
void AddCurvedCone(SkinnedMeshBuilder& mesh, const Vec3& base, const Vec3& tip, const Vec3& bend,
                   float radius, const BoneBlend& blend, const UvRect& uv, int segments) {
    const int steps = 4;
    std::vector<Ring> rings;
    Vec3 previous = base;
    for (int i = 0; i <= steps; ++i) {
        const float f = static_cast<float>(i) / steps;
        // The axis bows toward `bend` most in the middle and meets the tip exactly.
        const Vec3 p = base + (tip - base) * f + bend * (f * (1 - f) * 4 * 0.5f);
        Ring r;
        r.centre = p;
        // The first ring has no previous point, so it faces along the straight line to the tip;
        // later ones face along the chord just travelled.
        const Vec3 tangent = i == 0 ? (tip - base) : (p - previous);
        // An axis close to vertical would be nearly parallel to a Y hint and give an unsteady
        // side, so Z is used there. The choice depends on the whole axis, not on each tangent, so
        // the hint stays the same for all rings.
        FrameAlong(tangent,
                   std::abs(glm::normalize(tip - base).y) > 0.9f ? Vec3(0, 0, 1) : Vec3(0, 1, 0),
                   r.side, r.up);
        r.size = Section::Round(radius * (1 - f));
        r.blend = blend;
        r.t = f;
        rings.push_back(r);
        previous = p;
    }
    LoftStyle style;
    style.segments = segments;
    style.uv = RectUv(uv);
    AddLoft(mesh, rings, style);
}

// Two rings are enough for a straight cone. They share one frame so that their vertices line up
// without a twist, and the tip ring has size zero, which collapses one triangle of each quad.
void AddCone(SkinnedMeshBuilder& mesh, const Vec3& base, const Vec3& tip, float radius,
             const BoneBlend& blend, const UvRect& uv, int segments) {
    Ring a, b;
    const Vec3 axis = tip - base;
    FrameAlong(axis, std::abs(glm::normalize(axis).y) > 0.9f ? Vec3(0, 0, 1) : Vec3(0, 1, 0),
               a.side, a.up);
    b.side = a.side, b.up = a.up;
    a.centre = base, b.centre = tip;
    a.size = Section::Round(radius);
    b.size = Section::Round(0);
    a.blend = b.blend = blend;
    a.t = 0, b.t = 1;
    LoftStyle style;
    style.segments = segments;
    style.uv = RectUv(uv);
    AddLoft(mesh, {a, b}, style);
}

void AddEllipsoid(SkinnedMeshBuilder& mesh, const Vec3& centre, const Vec3& axisX,
                  const Vec3& axisY, const Vec3& axisZ, const BoneBlend& blend,
                  const std::function<Vec2(const Vec3&)>& uv, int subMesh, int rings,
                  int segments) {
    // Fewer than 2 rings or 3 segments would enclose no volume.
    rings = std::max(rings, 2);
    segments = std::max(segments, 3);
    std::vector<std::uint32_t> index;
    // Poles on the ±Y axis, one vertex per ring and segment (the seam repeats the first).
    for (int r = 0; r <= rings; ++r) {
        // Runs from 0 at +axisY to pi at -axisY, so the first and last rows each gather at one
        // pole.
        const float polar = std::numbers::pi_v<float> * r / rings;
        for (int s = 0; s <= segments; ++s) {
            const float azimuth = kTwoPi * s / segments;
            const Vec3 unit(std::sin(polar) * std::cos(azimuth), std::cos(polar),
                            std::sin(polar) * std::sin(azimuth));
            const Vec3 p = centre + axisX * unit.x + axisY * unit.y + axisZ * unit.z;
            index.push_back(mesh.AddVertex(p, uv(unit), blend));
        }
    }
    const int row = segments + 1;
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            // Vertices were added row by row, so one row down is `row` further on. With 10
            // segments a row is 11 long, and for r = 1, s = 2 the corners are entries 13, 14, 25
            // and 24.
            const std::uint32_t a = index[r * row + s], b = index[r * row + s + 1];
            const std::uint32_t c = index[(r + 1) * row + s + 1], d = index[(r + 1) * row + s];
            const Vec3 mid =
                (mesh.Position(a) + mesh.Position(b) + mesh.Position(c) + mesh.Position(d)) * 0.25f;
            // The surface is convex, so the direction from the centre to the quad always points
            // outward. At the poles two corners coincide and the builder drops the empty half of
            // the quad.
            mesh.AddQuad(subMesh, a, b, c, d, mid - centre);
        }
    }
}

void AddMembrane(SkinnedMeshBuilder& mesh, const std::vector<std::vector<MembranePoint>>& grid) {
    if (grid.size() < 2) return;
    const std::size_t cols = grid.front().size();
    // A ragged grid is refused before the first vertex is added, so the mesh is either given the
    // whole membrane or left untouched.
    for (const auto& row : grid) {
        if (row.size() != cols) return;
    }
    if (cols < 2) return;
    // Both faces get their own vertices so each is lit from its own side.
    for (int face = 0; face < 2; ++face) {
        std::vector<std::vector<std::uint32_t>> ids(grid.size(), std::vector<std::uint32_t>(cols));
        for (std::size_t r = 0; r < grid.size(); ++r) {
            for (std::size_t c = 0; c < cols; ++c) {
                ids[r][c] = mesh.AddVertex(grid[r][c].position, grid[r][c].uv, grid[r][c].blend);
            }
        }
        for (std::size_t r = 0; r + 1 < grid.size(); ++r) {
            for (std::size_t c = 0; c + 1 < cols; ++c) {
                const Vec3& p = grid[r][c].position;
                Vec3 n = glm::cross(grid[r][c + 1].position - p, grid[r + 1][c].position - p);
                // When the corner at (r, c) coincides with a neighbour, its edges span no area.
                // The normal is then taken at the next corner, with the edges ordered so that it
                // points to the same side.
                if (glm::dot(n, n) < 1e-14f) {
                    n = glm::cross(grid[r + 1][c + 1].position - grid[r][c + 1].position,
                                   grid[r + 1][c].position - grid[r][c + 1].position);
                }
                // The second pass uses the same points with the direction reversed, which makes
                // AddQuad wind its triangles the other way.
                if (face == 1) n = -n;
                mesh.AddQuad(SkinnedMeshBuilder::kSkinSubMesh, ids[r][c], ids[r][c + 1],
                             ids[r + 1][c + 1], ids[r + 1][c], n);
            }
        }
    }
}

}  // namespace dinosim
