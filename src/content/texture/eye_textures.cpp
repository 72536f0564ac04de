/*
 * Paints the eye textures from one table that pairs iris and white colours with a pupil shape. The
 * clamped index is captured by a closure, which fills an RGBA buffer when the texture asks for its
 * pixels. Each texel is built in layers, from streaked iris to white, dark rim, pupil and
 * highlight, and the order matters because each layer blends over the colour so far.
 */
#include "content/texture/eye_textures.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/texture/paint_noise.h"
#include "platform/math/types.h"
#include "platform/render/texture.h"

namespace dinosim {

namespace {

// The row number is the eye type and also seeds its streaks, so reordering rows changes existing
// eyes. Too few rows would still compile, leaving the rest black with round pupils.
constexpr EyeLook kLooks[kEyeVariants] = {
    {{0.86f, 0.66f, 0.14f}, {0.85f, 0.8f, 0.6f}, PupilShape::VerticalSlit},   // gold
    {{0.9f, 0.45f, 0.08f}, {0.85f, 0.78f, 0.6f}, PupilShape::VerticalSlit},   // amber
    {{0.72f, 0.1f, 0.08f}, {0.3f, 0.12f, 0.1f}, PupilShape::NarrowSlit},      // blood red
    {{0.36f, 0.66f, 0.2f}, {0.8f, 0.82f, 0.6f}, PupilShape::VerticalSlit},    // green
    {{0.72f, 0.8f, 0.18f}, {0.84f, 0.84f, 0.62f}, PupilShape::Round},         // lime
    {{0.2f, 0.45f, 0.85f}, {0.88f, 0.88f, 0.86f}, PupilShape::Round},         // blue
    {{0.45f, 0.27f, 0.12f}, {0.8f, 0.74f, 0.6f}, PupilShape::WideRound},      // brown
    {{0.55f, 0.3f, 0.75f}, {0.8f, 0.78f, 0.82f}, PupilShape::VerticalSlit},   // violet
    {{0.92f, 0.85f, 0.3f}, {0.2f, 0.16f, 0.1f}, PupilShape::HorizontalSlit},  // yellow, goat
    {{0.82f, 0.86f, 0.92f}, {0.7f, 0.72f, 0.78f}, PupilShape::NarrowSlit},    // ice
    {{0.2f, 0.15f, 0.1f}, {0.25f, 0.2f, 0.15f}, PupilShape::WideRound},       // black
    {{0.95f, 0.3f, 0.05f}, {0.3f, 0.2f, 0.12f}, PupilShape::VerticalSlit},    // fire orange
    {{0.1f, 0.6f, 0.55f}, {0.82f, 0.85f, 0.78f}, PupilShape::Round},          // teal
    {{0.6f, 0.1f, 0.3f}, {0.85f, 0.75f, 0.75f}, PupilShape::HorizontalSlit},  // crimson
    {{0.65f, 0.55f, 0.35f}, {0.82f, 0.78f, 0.68f}, PupilShape::Round},        // hazel
    {{0.3f, 0.85f, 0.35f}, {0.12f, 0.12f, 0.1f}, PupilShape::NarrowSlit},     // venom green
};

// The edges must differ, or the division has a zero divisor.
float SmoothStep(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// 1 inside the pupil, 0 outside, softened over the edge (x, y in units of the eye's radius).
float Pupil(PupilShape shape, float x, float y) {
    float rx = 0.3f, ry = 0.3f;
    switch (shape) {
        case PupilShape::Round:
            rx = ry = 0.28f;
            break;
        case PupilShape::WideRound:
            rx = ry = 0.42f;
            break;
        case PupilShape::VerticalSlit:
            rx = 0.1f, ry = 0.6f;
            break;
        case PupilShape::NarrowSlit:
            rx = 0.05f, ry = 0.64f;
            break;
        case PupilShape::HorizontalSlit:
            rx = 0.5f, ry = 0.13f;
            break;
    }
    // Distance scaled by the radii, so 1 lies on the ellipse itself. For a vertical slit, (0.1, 0)
    // gives e = 1, three quarters through the fade, which leaves about 0.16.
    const float e = std::sqrt((x * x) / (rx * rx) + (y * y) / (ry * ry));
    return 1 - SmoothStep(0.85f, 1.05f, e);
}

}  // namespace

const EyeLook& EyeLookOf(int index) {
    return kLooks[std::clamp(index, 0, kEyeVariants - 1)];
}

std::shared_ptr<Texture2D> MakeEyeTexture(int index) {
    // Clamped before the capture, so the table lookup, noise seed and name agree.
    index = std::clamp(index, 0, kEyeVariants - 1);
    const int n = kEyeTextureSize;
    // Painted when first drawn: headless runs never paint an eye.
    auto paint = [index, n] {
        const EyeLook& look = kLooks[index];
        const Vec3 iris{look.iris[0], look.iris[1], look.iris[2]};
        const Vec3 sclera{look.sclera[0], look.sclera[1], look.sclera[2]};
        const PaintNoise noise(NameSeed("eyes", index));
        std::vector<std::uint8_t> px(static_cast<std::size_t>(n) * n * 4, 255);
        for (int y = 0; y < n; ++y) {
            for (int x = 0; x < n; ++x) {
                const float fx = (x + 0.5f) / n * 2 - 1, fy = (y + 0.5f) / n * 2 - 1;
                const float r = std::sqrt(fx * fx + fy * fy);
                // A full turn spans about 38 noise cells against 3 along the radius, which
                // stretches the noise into spokes.
                const float angle = std::atan2(fy, fx);
                // Radial streaks, lighter toward the pupil.
                const float streak = noise.Fractal(angle * 6.0f + 20, r * 3.0f, 3);
                // The factor falls from 1.2 at the centre to 0.83 at r = 0.74, give or take 0.175
                // for streaks, so channels can pass 1 until the clamp.
                Vec3 c = iris * (0.7f + 0.5f * (1 - r) + 0.35f * (streak - 0.5f));
                c = c + (sclera - c) * SmoothStep(0.74f, 0.8f, r);  // iris into the white
                // The steps subtract to a ring, full from 0.74 to 0.78, where the colour drops to
                // 0.4 of itself. Coming after the white, it also darkens the join.
                c = c * (1 - 0.6f * (SmoothStep(0.62f, 0.74f, r) - SmoothStep(0.78f, 0.86f, r)));
                c = c * (1 - 0.95f * Pupil(look.pupil, fx, fy));  // the pupil
                // Added after the pupil, which would otherwise darken it.
                const float glint = 1 - SmoothStep(0.05f, 0.11f, std::hypot(fx + 0.3f, fy - 0.32f));
                c = c + (Vec3(1) - c) * glint * 0.85f;
                c = glm::clamp(c, Vec3(0), Vec3(1));
                const std::size_t i = (static_cast<std::size_t>(y) * n + x) * 4;
                px[i] = ToByte(c.x), px[i + 1] = ToByte(c.y), px[i + 2] = ToByte(c.z);
                px[i + 3] = 255;
            }
        }
        return px;
    };
    auto texture = Texture2D::Painted(n, n, "Eyes" + std::to_string(index), std::move(paint));
    texture->wrapMode = WrapMode::Clamp;
    return texture;
}

}  // namespace dinosim
