#pragma once
// The shapes creature meshes are made of, laid into a SkinnedMeshBuilder: lofts (a surface
// through a row of elliptical rings: bodies, necks, tails, limbs, skulls), cones (horns, claws,
// teeth, spikes), ellipsoids (eyes, domes, clubs, shells) and double-sided membranes (wings,
// sails, frills, fins). Each vertex takes its bones from the ring or point it belongs to.

#include <functional>
#include <vector>

#include "content/template/skinned_mesh_builder.h"
#include "content/texture/skin_atlas.h"
#include "platform/math/types.h"

namespace dinosim {

// An elliptical cross-section: half-width to the sides, and the heights above and below the
// centre (a belly can hang deeper than the back rises).
struct Section {
    float halfWidth = 0;
    float above = 0;
    float below = 0;

    Section Scaled(float s) const { return {halfWidth * s, above * s, below * s}; }
    static Section Round(float r) { return {r, r, r}; }
    static Section Lerp(const Section& a, const Section& b, float t);
};

struct Ring {
    Vec3 centre{0};
    Vec3 side{1, 0, 0};  // unit, to the right of the path
    Vec3 up{0, 1, 0};    // unit, toward the back (d = 0)
    Section size;
    BoneBlend blend;
    float t = 0;  // texture coordinate along the part
};

// The ring frame of a path running along `tangent`, with `up` as close to `upHint` as it can be.
void FrameAlong(const Vec3& tangent, const Vec3& upHint, Vec3& side, Vec3& up);

// Texture coordinates from d (around: 0 at the ring's top, 1 at its bottom, the same on both
// sides) and t (along).
using UvMap = std::function<Vec2(float d, float t)>;
UvMap HideUv();
UvMap RectUv(const UvRect& rect);  // d across the rectangle, t along it

struct LoftStyle {
    int segments = 12;  // around a full circle
    // The arc covered, in turns from the top (0) through the right side (0.25), the bottom (0.5)
    // and the left side (0.75). A span of a whole turn closes the ring.
    float arcFrom = 0;
    float arcTo = 1;
    UvMap uv = HideUv();
    int subMesh = SkinnedMeshBuilder::kSkinSubMesh;
    bool capEnds = true;  // close full rings at both ends with a fan
};

void AddLoft(SkinnedMeshBuilder& mesh, const std::vector<Ring>& rings, const LoftStyle& style);

// A cone from a round base to a point, closed at the base.
void AddCone(SkinnedMeshBuilder& mesh, const Vec3& base, const Vec3& tip, float radius,
             const BoneBlend& blend, const UvRect& uv, int segments = 6);
// A curved cone (a claw or a horn that bends): the axis bends toward `bend` over its length.
void AddCurvedCone(SkinnedMeshBuilder& mesh, const Vec3& base, const Vec3& tip, const Vec3& bend,
                   float radius, const BoneBlend& blend, const UvRect& uv, int segments = 6);

// An ellipsoid with the given centre and semi-axes (any three directions scaled to length).
// `uv` maps the unit-sphere point (x, y, z along the three axes) to texture coordinates.
void AddEllipsoid(SkinnedMeshBuilder& mesh, const Vec3& centre, const Vec3& axisX,
                  const Vec3& axisY, const Vec3& axisZ, const BoneBlend& blend,
                  const std::function<Vec2(const Vec3&)>& uv, int subMesh, int rings = 6,
                  int segments = 10);

// A membrane through a grid of points (rows × columns), drawn on both faces. uv(row, column)
// gives each point's texture coordinates.
struct MembranePoint {
    Vec3 position{0};
    BoneBlend blend;
    Vec2 uv{0};
};
void AddMembrane(SkinnedMeshBuilder& mesh, const std::vector<std::vector<MembranePoint>>& grid);

}  // namespace dinosim
