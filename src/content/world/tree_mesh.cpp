#include "content/world/tree_mesh.h"

#include <array>
#include <cmath>

#include "content/world/mesh_builder.h"
#include "content/world/terrain_colors.h"
#include "platform/core/random.h"
#include "platform/math/rotation.h"
#include "platform/math/scalar.h"
#include "platform/terrain/terrain_data.h"

namespace dinosim {

namespace {

constexpr Color kBark{0.38f, 0.27f, 0.17f, 1};
constexpr Color kNeedles{0.13f, 0.31f, 0.15f, 1};
constexpr Color kNeedlesLight{0.20f, 0.40f, 0.18f, 1};
constexpr Color kLeaves{0.24f, 0.46f, 0.14f, 1};
constexpr Color kLeavesLight{0.40f, 0.56f, 0.18f, 1};

// Places shapes built around the origin at the tree's foot, turned by its yaw.
struct Frame {
    Vec3 foot;
    Quat turn;
    Vec3 operator()(const Vec3& local) const { return foot + Rotate(turn, local); }
};

Vec3 OnRing(float radius, float y, int k, int sides, float phase) {
    const float a = (float(k) / float(sides)) * 2.0f * kPi + phase;
    return {radius * std::cos(a), y, radius * std::sin(a)};
}

// Open-ended prism from y0 to y1, tapering from r0 to r1.
void Trunk(MeshBuilder& b, const Frame& f, float r0, float r1, float y0, float y1, int sides,
           const Color& color) {
    for (int k = 0; k < sides; ++k) {
        const Vec3 a0 = f(OnRing(r0, y0, k, sides, 0)), a1 = f(OnRing(r0, y0, k + 1, sides, 0));
        const Vec3 c0 = f(OnRing(r1, y1, k, sides, 0)), c1 = f(OnRing(r1, y1, k + 1, sides, 0));
        const Vec3 out = (a0 + a1) * 0.5f - f(Vec3(0, y0, 0));
        b.FlatTriangleFacing(a0, c0, c1, out, color);
        b.FlatTriangleFacing(a0, c1, a1, out, color);
    }
}

// A cone with its base at y0 (closed underneath, seen when walking below the branches).
void Cone(MeshBuilder& b, const Frame& f, float radius, float y0, float y1, int sides, float phase,
          const Color& side, const Color& under) {
    const Vec3 apex = f(Vec3(0, y1, 0));
    const Vec3 centre = f(Vec3(0, y0, 0));
    for (int k = 0; k < sides; ++k) {
        const Vec3 p0 = f(OnRing(radius, y0, k, sides, phase));
        const Vec3 p1 = f(OnRing(radius, y0, k + 1, sides, phase));
        b.FlatTriangleFacing(p0, apex, p1, (p0 + p1) * 0.5f - centre, side);
        b.FlatTriangleFacing(p0, p1, centre, Vec3(0, -1, 0), under);
    }
}

// A faceted blob: an icosahedron stretched by `scale`, its corners jittered.
void Blob(MeshBuilder& b, const Frame& f, const Vec3& centre, const Vec3& scale,
          RandomSource& random, const Color& color, const Color& light) {
    constexpr float t = 1.61803398875f;
    std::array<Vec3, 12> v = {Vec3(-1, t, 0), Vec3(1, t, 0), Vec3(-1, -t, 0), Vec3(1, -t, 0),
                              Vec3(0, -1, t), Vec3(0, 1, t), Vec3(0, -1, -t), Vec3(0, 1, -t),
                              Vec3(t, 0, -1), Vec3(t, 0, 1), Vec3(-t, 0, -1), Vec3(-t, 0, 1)};
    constexpr int faces[20][3] = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                  {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                  {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                  {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    const float unit = 1.0f / std::sqrt(1 + t * t);
    for (Vec3& p : v) p = centre + p * unit * scale * random.Range(0.85f, 1.1f);
    const Vec3 middle = f(centre);
    for (const auto& face : faces) {
        const Vec3 a = f(v[face[0]]), c = f(v[face[1]]), d = f(v[face[2]]);
        // Upper faces catch more sky: lighter.
        const float up = Clamp01(((a + c + d) / 3.0f - middle).y / scale.y * 0.8f + 0.4f);
        b.FlatTriangleFacing(a, c, d, (a + c + d) / 3.0f - middle, Mix(color, light, up * 0.6f));
    }
}

void AppendConifer(MeshBuilder& b, const Frame& f, float height, float radius, RandomSource& random,
                   TreeDetail detail) {
    const Color needles = Mix(kNeedles, kNeedlesLight, random.Value() * 0.6f);
    const Color under = Mix(needles, Color{0, 0, 0, 1}, 0.35f);
    const float spread = height * 0.24f * random.Range(0.9f, 1.15f);
    if (detail == TreeDetail::Simple) {
        Trunk(b, f, radius, radius * 0.6f, -0.3f, height * 0.3f, 4, kBark);
        Cone(b, f, spread, height * 0.18f, height, 6, 0, needles, under);
        return;
    }
    Trunk(b, f, radius, radius * 0.6f, -0.3f, height * 0.35f, 6, kBark);
    // Three tiers, each narrower and overlapping the one below.
    float base = height * 0.18f;
    for (int tier = 0; tier < 3; ++tier) {
        const float tierRadius = spread * (1.0f - 0.27f * float(tier));
        const float top = tier == 2 ? height : base + height * 0.42f;
        Cone(b, f, tierRadius, base, top, 7, float(tier) * 0.5f, needles, under);
        base += height * 0.24f;
    }
}

void AppendBroadleaf(MeshBuilder& b, const Frame& f, float height, float radius,
                     RandomSource& random, TreeDetail detail) {
    const Color leaves = Mix(kLeaves, kLeavesLight, random.Value() * 0.5f);
    const float crown = height * 0.27f * random.Range(0.9f, 1.15f);
    const float middle = height * 0.68f;
    const bool simple = detail == TreeDetail::Simple;
    Trunk(b, f, radius, radius * 0.7f, -0.3f, height * 0.55f, simple ? 4 : 6, kBark);
    if (simple) {
        // One blob as wide as the whole clump.
        Blob(b, f, Vec3(0, middle + crown * 0.1f, 0), Vec3(crown * 1.3f, crown, crown * 1.3f),
             random, leaves, kLeavesLight);
        return;
    }
    Blob(b, f, Vec3(0, middle, 0), Vec3(crown, crown * 0.8f, crown), random, leaves, kLeavesLight);
    for (int k = 0; k < 3; ++k) {
        const Vec3 side = OnRing(crown * 0.55f, middle + crown * random.Range(-0.1f, 0.35f), k, 3,
                                 random.Range(0.0f, 1.0f));
        const float r = crown * random.Range(0.55f, 0.7f);
        Blob(b, f, side, Vec3(r, r * 0.85f, r), random, leaves, kLeavesLight);
    }
}

}  // namespace

namespace {

float TreeHeight(const TreePrototype& prototype, const TreePlacement& at) {
    return std::max(prototype.height, 1.0f) * at.heightScale;
}

float TrunkRadius(const TreePrototype& prototype, const TreePlacement& at) {
    return std::max(prototype.radius, 0.05f) * at.widthScale;
}

}  // namespace

void AppendTree(MeshBuilder& builder, const TreePrototype& prototype, const TreePlacement& at,
                RandomSource& random, TreeDetail detail) {
    const Frame frame{at.foot, AngleAxis(at.yawDegrees, kUp)};
    const float height = TreeHeight(prototype, at);
    const float radius = TrunkRadius(prototype, at);
    if (prototype.name == "Pine")
        AppendConifer(builder, frame, height, radius, random, detail);
    else
        AppendBroadleaf(builder, frame, height, radius, random, detail);
}

Bounds TreeBounds(const TreePrototype& prototype, const TreePlacement& at) {
    const float height = TreeHeight(prototype, at);
    // The widest shapes are a broadleaf's blobs: the simple one 1.3 crowns across, the side ones
    // 0.55 of the crown out and 0.7 of it across, their corners up to 1.1 of that from their
    // centres in any direction, with the crown at most 0.31 of the height: within 0.45 of the
    // height of the trunk's axis (a conifer's cones within 0.28). None reaches much above the
    // height; the trunk starts 0.3 m under the foot.
    const float reach = std::max(1.05f * TrunkRadius(prototype, at), 0.5f * height);
    return Bounds::FromMinMax(at.foot + Vec3(-reach, -0.35f, -reach),
                              at.foot + Vec3(reach, 1.1f * height, reach));
}

}  // namespace dinosim
