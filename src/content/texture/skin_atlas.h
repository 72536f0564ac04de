#pragma once
// Where each kind of surface sits in a creature's skin texture. The skin painter draws to this
// layout and the body mesh lays its texture coordinates on it, so a stripe painted across the
// back lands across the back.
//
//   hide     u 0 … 0.75, v 0 … 1: the body's skin. Across (u) runs the dorsal–ventral
//            coordinate d: 0 on the back's midline, 1 on the belly's. The two flanks share it
//            (a mirror fold at both midlines, so no seam shows). Along (v) runs t: 0 at the tail
//            tip, 1 at the snout.
//   keratin  u 0.75 … 1, v 0 … 0.25: horns, claws, beaks, teeth.
//   mouth    u 0.75 … 1, v 0.25 … 0.5: the inside of the mouth.
//   membrane u 0.75 … 1, v 0.5 … 1: wings, sails, frills, fins; across runs the distance from
//            the membrane's root edge, along runs its length.
//
// Every region is inset by a texel and a half so bilinear filtering never mixes neighbours.

#include <algorithm>

#include "platform/math/types.h"

namespace dinosim {

struct UvRect {
    Vec2 min{0, 0};
    Vec2 max{1, 1};

    // The point at fractions (a, b) of the rectangle, clamped into it and kept off its edges.
    Vec2 At(float a, float b) const;
};

namespace skin_atlas {

inline constexpr int kSkinWidth = 128;
inline constexpr int kSkinHeight = 128;

inline constexpr UvRect kHide{{0.0f, 0.0f}, {0.75f, 1.0f}};
inline constexpr UvRect kKeratin{{0.75f, 0.0f}, {1.0f, 0.25f}};
inline constexpr UvRect kMouth{{0.75f, 0.25f}, {1.0f, 0.5f}};
inline constexpr UvRect kMembrane{{0.75f, 0.5f}, {1.0f, 1.0f}};

// Texture coordinates of a hide point: d across (0 back, 1 belly), t along (0 tail, 1 snout).
inline Vec2 Hide(float d, float t) {
    return kHide.At(d, t);
}

}  // namespace skin_atlas

inline Vec2 UvRect::At(float a, float b) const {
    const float insetU = 1.5f / skin_atlas::kSkinWidth;
    const float insetV = 1.5f / skin_atlas::kSkinHeight;
    const float u0 = min.x + insetU, u1 = max.x - insetU;
    const float v0 = min.y + insetV, v1 = max.y - insetV;
    return {u0 + (u1 - u0) * std::clamp(a, 0.0f, 1.0f), v0 + (v1 - v0) * std::clamp(b, 0.0f, 1.0f)};
}

}  // namespace dinosim
