#include "content/texture/skin_textures.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "content/texture/paint_noise.h"
#include "content/texture/skin_atlas.h"
#include "platform/render/texture.h"

namespace dinosim {

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

Vec3 Rgb(const Color& c) {
    return {c.r, c.g, c.b};
}

float SmoothStep(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

Vec3 Mix(const Vec3& a, const Vec3& b, float t) {
    return a + (b - a) * t;
}

// Hue rotation and value scaling in HSV, for the tints of SkinB and SkinC.
Vec3 Shift(const Vec3& rgb, float hueDegrees, float saturation, float value) {
    const float mx = std::max({rgb.x, rgb.y, rgb.z});
    const float mn = std::min({rgb.x, rgb.y, rgb.z});
    const float delta = mx - mn;
    float h = 0;
    if (delta > 1e-5f) {
        if (mx == rgb.x)
            h = std::fmod((rgb.y - rgb.z) / delta, 6.0f);
        else if (mx == rgb.y)
            h = (rgb.z - rgb.x) / delta + 2.0f;
        else
            h = (rgb.x - rgb.y) / delta + 4.0f;
        h *= 60.0f;
    }
    float s = mx > 1e-5f ? delta / mx : 0.0f;
    float v = mx;
    h = std::fmod(h + hueDegrees + 720.0f, 360.0f);
    s = std::clamp(s * saturation, 0.0f, 1.0f);
    v = std::clamp(v * value, 0.0f, 1.0f);
    const float c = v * s;
    const float x = c * (1.0f - std::abs(std::fmod(h / 60.0f, 2.0f) - 1.0f));
    const float m = v - c;
    Vec3 out;
    if (h < 60)
        out = {c, x, 0};
    else if (h < 120)
        out = {x, c, 0};
    else if (h < 180)
        out = {0, c, x};
    else if (h < 240)
        out = {0, x, c};
    else if (h < 300)
        out = {x, 0, c};
    else
        out = {c, 0, x};
    return out + Vec3(m);
}

struct Palette {
    Vec3 primary, secondary, belly;
};

Palette PaletteOf(const SkinColours& colours, int variant) {
    const Vec3 p = Rgb(colours.primary), s = Rgb(colours.secondary), b = Rgb(colours.belly);
    switch (variant) {
        case 1:  // darker and shifted toward the warm (or cool) neighbour hue
            return {Shift(Mix(p, s, 0.25f), 28.0f, 1.15f, 0.82f), Shift(s, 20.0f, 1.1f, 0.75f),
                    Shift(b, 10.0f, 0.9f, 0.95f)};
        case 2:  // paler and duller, with a dark pattern
            return {Shift(Mix(p, b, 0.3f), -12.0f, 0.75f, 1.05f), Shift(s, -20.0f, 1.1f, 0.55f),
                    Shift(b, -6.0f, 0.8f, 1.02f)};
        default:
            return {p, s, b};
    }
}

// Everything the hide painter needs, sized from the animal so patterns keep their proportions.
struct Hide {
    SkinPattern pattern;
    Palette colours;
    float around;  // world length of d 0 → 1 (half the body's girth)
    float along;   // world length of t 0 → 1
    PaintNoise noise;
};

// Share of the pattern colour at a hide point (d across, t along; wx, wy the same in units).
float PatternAt(const Hide& h, float d, float wx, float wy) {
    const float L = h.along;
    switch (h.pattern) {
        case SkinPattern::Plain:
            return 0.25f * SmoothStep(0.55f, 0.8f, h.noise.Fractal(wx * 6 / L, wy * 6 / L, 3)) *
                   (1 - d);
        case SkinPattern::Stripes: {
            const float wobble = 0.6f * (h.noise.Fractal(wx * 5 / L, wy * 5 / L, 2) - 0.5f);
            const float phase = wy * 15.0f / L + wobble + 0.8f * d;
            const float wave = 0.5f + 0.5f * std::sin(kTwoPi * phase);
            const float edge = 0.5f + 0.45f * d;  // stripes thin out down the flank
            return SmoothStep(edge - 0.05f, edge + 0.05f, wave) * (1 - SmoothStep(0.55f, 0.75f, d));
        }
        case SkinPattern::Bands: {
            const float wobble = 0.35f * (h.noise.Fractal(wx * 4 / L, wy * 4 / L, 2) - 0.5f);
            const float wave = 0.5f + 0.5f * std::sin(kTwoPi * (wy * 7.0f / L + wobble));
            const float edge = 0.3f + 0.35f * d;
            const float dorsal = 1 - SmoothStep(0.04f, 0.08f, d);  // a dark line along the spine
            return std::max(dorsal, SmoothStep(edge - 0.08f, edge + 0.08f, wave) *
                                        (1 - SmoothStep(0.6f, 0.8f, d)));
        }
        case SkinPattern::Spots:
            return 0;  // splatted into the mask beforehand (SpotMask)
        case SkinPattern::Mottled: {
            const float n = h.noise.Fractal(wx * 15 / L, wy * 15 / L, 3);
            return 0.75f * SmoothStep(0.5f, 0.56f, n) + 0.25f * SmoothStep(0.62f, 0.66f, n);
        }
    }
    return 0;
}

// The spots of a spotted hide, drawn disc by disc into a mask of the hide's texels (w × h):
// far cheaper than testing every texel against its neighbouring cells.
std::vector<float> SpotMask(const Hide& h, int w, int rows) {
    std::vector<float> mask(static_cast<std::size_t>(w) * rows, 0.0f);
    const float cell = h.along / 18.0f;
    const int across = static_cast<int>(std::ceil(h.around / cell)) + 1;
    const int along = static_cast<int>(std::ceil(h.along / cell)) + 1;
    const float texelsPerCellX = w * cell / h.around, texelsPerCellY = rows * cell / h.along;
    for (int gy = -1; gy <= along; ++gy) {
        for (int gx = -1; gx <= across; ++gx) {
            // Fewer spots toward the belly.
            if (h.noise.Cell(gx, gy, 3) < SmoothStep(0.3f, 0.8f, gx * cell / h.around)) continue;
            const float px = gx + 0.2f + 0.6f * h.noise.Cell(gx, gy, 1);
            const float py = gy + 0.2f + 0.6f * h.noise.Cell(gx, gy, 2);
            const float r = 0.22f + 0.2f * h.noise.Cell(gx, gy, 4);
            const int x0 = std::max(0, static_cast<int>((px - r) * texelsPerCellX) - 1);
            const int x1 = std::min(w - 1, static_cast<int>((px + r) * texelsPerCellX) + 1);
            const int y0 = std::max(0, static_cast<int>((py - r) * texelsPerCellY) - 1);
            const int y1 = std::min(rows - 1, static_cast<int>((py + r) * texelsPerCellY) + 1);
            for (int y = y0; y <= y1; ++y) {
                for (int x = x0; x <= x1; ++x) {
                    const float cx = (x + 0.5f) / texelsPerCellX, cy = (y + 0.5f) / texelsPerCellY;
                    const float dist = std::sqrt((cx - px) * (cx - px) + (cy - py) * (cy - py));
                    const float d = (x + 0.5f) / w;
                    const float v =
                        (1 - SmoothStep(r * 0.75f, r, dist)) * (1 - SmoothStep(0.7f, 0.85f, d));
                    float& m = mask[static_cast<std::size_t>(y) * w + x];
                    m = std::max(m, v);
                }
            }
        }
    }
    return mask;
}

// The hide's colour at a texel. Plain floats rather than vector types: this runs for every texel
// of every skin, and unoptimised builds pay for each vector call.
struct Texel {
    float r, g, b;
};

inline void Blend(Texel& c, const Vec3& to, float t) {
    c.r += (to.x - c.r) * t;
    c.g += (to.y - c.g) * t;
    c.b += (to.z - c.b) * t;
}

Texel HideColour(const Hide& h, float d, float t, float spots, float grain) {
    const Palette& c = h.colours;
    const float wx = d * h.around, wy = t * h.along;
    // Countershading: a darker back, the species colour on the flanks, a pale belly.
    Texel colour{c.primary.x * 0.8f, c.primary.y * 0.8f, c.primary.z * 0.8f};
    Blend(colour, c.secondary, 0.15f);
    Blend(colour, c.primary, SmoothStep(0.0f, 0.3f, d));
    const float pattern = std::max(spots, PatternAt(h, d, wx, wy));
    Blend(colour, c.secondary, pattern);
    Blend(colour, c.belly, SmoothStep(0.62f, 0.9f, d) * (1 - 0.4f * pattern));
    // Fine grain of scales and a little blotching so flat areas do not look painted.
    const float L = h.along;
    const float blotch = h.noise.At(wx * 3 / L + 50, wy * 3 / L);
    const float shade = 0.9f + 0.12f * grain + 0.12f * (blotch - 0.5f);
    return {colour.r * shade, colour.g * shade, colour.b * shade};
}

Vec3 KeratinColour(const Palette& c, float /*across*/, float along) {
    // Horn darkens toward the root, where it meets the skin.
    const Vec3 horn{0.86f, 0.8f, 0.66f};
    return Mix(Mix(horn, c.secondary, 0.45f) * 0.8f, horn, SmoothStep(0.0f, 0.9f, along));
}

Vec3 MouthColour(float across, float along) {
    const Vec3 gum{0.72f, 0.32f, 0.32f};
    const Vec3 throat{0.35f, 0.1f, 0.1f};
    return Mix(throat, gum, SmoothStep(0.0f, 0.7f, along)) * (0.9f + 0.1f * across);
}

Vec3 MembraneColour(const Hide& h, float across, float along) {
    const Palette& c = h.colours;
    Vec3 colour = Mix(c.primary, c.secondary, 0.2f + 0.5f * SmoothStep(0.2f, 1.0f, across));
    // Thin veins fanning from the root, and the pattern's shade toward the trailing edge.
    const float vein =
        1 - SmoothStep(0.0f, 0.08f, std::abs(std::sin(kTwoPi * (along * 6 + across * 0.5f))));
    colour = Mix(colour, c.secondary * 0.7f, 0.5f * vein);
    const float n = h.noise.Fractal(across * 6 + 100, along * 12, 3);
    return colour * (0.88f + 0.24f * n);
}

void Put(std::vector<std::uint8_t>& px, int width, int x, int y, const Vec3& rgb) {
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
    px[i + 0] = ToByte(rgb.x);
    px[i + 1] = ToByte(rgb.y);
    px[i + 2] = ToByte(rgb.z);
    px[i + 3] = 255;
}

// Paints every texel whose centre lies in `rect` with fn(a, b), a and b its fractions.
template <class Fn>
void PaintRect(std::vector<std::uint8_t>& px, const UvRect& rect, Fn fn) {
    const int w = skin_atlas::kSkinWidth, hgt = skin_atlas::kSkinHeight;
    const int x0 = static_cast<int>(std::lround(rect.min.x * w));
    const int x1 = static_cast<int>(std::lround(rect.max.x * w));
    const int y0 = static_cast<int>(std::lround(rect.min.y * hgt));
    const int y1 = static_cast<int>(std::lround(rect.max.y * hgt));
    for (int y = y0; y < y1; ++y) {
        const float b = (y + 0.5f - y0) / static_cast<float>(y1 - y0);
        for (int x = x0; x < x1; ++x) {
            const float a = (x + 0.5f - x0) / static_cast<float>(x1 - x0);
            Put(px, w, x, y, glm::clamp(fn(a, b), Vec3(0), Vec3(1)));
        }
    }
}

// Paints the hide region texel by texel.
void PaintHide(std::vector<std::uint8_t>& px, const Hide& hide) {
    const int w = skin_atlas::kSkinWidth, hgt = skin_atlas::kSkinHeight;
    const UvRect& rect = skin_atlas::kHide;
    const int x0 = static_cast<int>(std::lround(rect.min.x * w));
    const int x1 = static_cast<int>(std::lround(rect.max.x * w));
    const int y0 = static_cast<int>(std::lround(rect.min.y * hgt));
    const int y1 = static_cast<int>(std::lround(rect.max.y * hgt));
    const int cols = x1 - x0, rows = y1 - y0;
    const std::vector<float> spots =
        hide.pattern == SkinPattern::Spots ? SpotMask(hide, cols, rows) : std::vector<float>();
    for (int y = 0; y < rows; ++y) {
        const float b = (y + 0.5f) / rows;
        for (int x = 0; x < cols; ++x) {
            const float a = (x + 0.5f) / cols;
            const float spot = spots.empty() ? 0.0f : spots[static_cast<std::size_t>(y) * cols + x];
            const float grain = hide.noise.Cell(x, y, 9);
            const Texel c = HideColour(hide, a, b, spot, grain);
            const std::size_t i = (static_cast<std::size_t>(y0 + y) * w + x0 + x) * 4;
            px[i + 0] = ToByte(c.r);
            px[i + 1] = ToByte(c.g);
            px[i + 2] = ToByte(c.b);
            px[i + 3] = 255;
        }
    }
}

const char* VariantName(int variant) {
    static const char* names[kSkinVariants] = {"SkinA", "SkinB", "SkinC"};
    return names[variant];
}

}  // namespace

std::array<SkinPattern, kSkinVariants> SkinPatterns(SkinPattern own) {
    // The other two come from this order, skipping the species' own.
    const SkinPattern order[] = {SkinPattern::Stripes, SkinPattern::Spots, SkinPattern::Mottled,
                                 SkinPattern::Bands};
    std::array<SkinPattern, kSkinVariants> out{own, own, own};
    int next = 1;
    for (SkinPattern p : order) {
        if (p == own || next >= kSkinVariants) continue;
        out[next++] = p;
    }
    return out;
}

std::shared_ptr<Texture2D> MakeSkinTexture(const SpeciesData& species, int variant) {
    variant = std::clamp(variant, 0, kSkinVariants - 1);
    const BodyProportions& p = species.proportions;
    const float length = std::max(p.length, 0.1f);
    const float girth = std::max(p.bodyWidth, std::max(p.shellSize * 0.6f, 0.05f));
    const Hide hide{SkinPatterns(species.colours.pattern)[variant],
                    PaletteOf(species.colours, variant), 0.5f * std::numbers::pi_v<float> * girth,
                    length, PaintNoise(NameSeed(species.name.c_str(), 1000 + variant))};

    // Painted when first drawn: headless runs never paint a skin.
    const int w = skin_atlas::kSkinWidth, h = skin_atlas::kSkinHeight;
    auto paint = [hide, w, h] {
        std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4, 255);
        PaintHide(px, hide);
        PaintRect(px, skin_atlas::kKeratin,
                  [&](float a, float b) { return KeratinColour(hide.colours, a, b); });
        PaintRect(px, skin_atlas::kMouth, [&](float a, float b) { return MouthColour(a, b); });
        PaintRect(px, skin_atlas::kMembrane,
                  [&](float a, float b) { return MembraneColour(hide, a, b); });
        return px;
    };
    auto texture =
        Texture2D::Painted(w, h, species.name + "_" + VariantName(variant), std::move(paint));
    texture->wrapMode = WrapMode::Clamp;
    return texture;
}

}  // namespace dinosim
