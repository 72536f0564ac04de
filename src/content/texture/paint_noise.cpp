/*
 * Turns integer lattice coordinates and a seed into repeatable pseudo-random values, then blends
 * them into smooth noise. Fractal sums calls to At, which blends four Cell hashes; NameSeed
 * supplies seeds from text. Nothing is cached, so equal inputs give equal results in any call
 * order.
 */
#include "content/texture/paint_noise.h"

#include <cmath>

namespace dinosim {

namespace {

std::uint64_t Mix(std::uint64_t z) {
    z += 0x9e3779b97f4a7c15ull;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

float Smooth(float t) {
    return t * t * (3.0f - 2.0f * t);
}

}  // namespace

float PaintNoise::Cell(int x, int y, int channel) const {
    // A 32-bit integer hash (cheap: skins call it millions of times).
    std::uint32_t h = static_cast<std::uint32_t>(seed_) ^ static_cast<std::uint32_t>(seed_ >> 32);
    h ^= static_cast<std::uint32_t>(x) * 0x8da6b343u;
    h ^= static_cast<std::uint32_t>(y) * 0xd8163841u;
    h ^= static_cast<std::uint32_t>(channel) * 0xcb1ab31fu;
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    // Keeps 24 bits, which a float holds exactly, so the result stays below 1.
    return static_cast<float>(h >> 8) / static_cast<float>(1 << 24);
}

float PaintNoise::At(float x, float y) const {
    // Floor, not a plain cast, keeps negatives continuous: -0.25 gives cell -1 and fraction 0.75.
    const float fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    const float tx = Smooth(x - fx), ty = Smooth(y - fy);
    const float a = Cell(ix, iy), b = Cell(ix + 1, iy);
    const float c = Cell(ix, iy + 1), d = Cell(ix + 1, iy + 1);
    const float bottom = a + (b - a) * tx;
    const float top = c + (d - c) * tx;
    return bottom + (top - bottom) * ty;
}

float PaintNoise::Fractal(float x, float y, int octaves) const {
    float sum = 0, amplitude = 1, total = 0, frequency = 1;
    for (int i = 0; i < octaves; ++i) {
        // Each octave is offset so their lattices do not line up.
        sum += amplitude * At(x * frequency + 17.3f * i, y * frequency - 9.1f * i);
        total += amplitude;
        amplitude *= 0.5f;
        frequency *= 2.0f;
    }
    // Three octaves divide by 1.75; zero octaves give 0.
    return total > 0 ? sum / total : 0.0f;
}

std::uint64_t NameSeed(const char* text, std::uint64_t salt) {
    // Mixing the salt first sets neighbouring salts far apart. The text must be null-terminated.
    std::uint64_t h = 1469598103934665603ull ^ Mix(salt);
    for (const char* p = text; *p; ++p) {
        h ^= static_cast<unsigned char>(*p);
        h *= 1099511628211ull;
    }
    return Mix(h);
}

}  // namespace dinosim
