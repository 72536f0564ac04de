#include "platform/terrain/noise.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>

#include "platform/core/random.h"

namespace dinosim {

namespace {
float Fade(float t) {
    return t * t * t * (t * (t * 6 - 15) + 10);
}
float Mix(float a, float b, float t) {
    return a + (b - a) * t;
}
}  // namespace

GradientNoise::GradientNoise(std::uint64_t seed) {
    RandomSource random(seed);
    std::array<std::uint8_t, 256> p;
    for (int i = 0; i < 256; ++i) p[i] = std::uint8_t(i);
    for (int i = 255; i > 0; --i) std::swap(p[i], p[random.Range(0, i + 1)]);
    for (int i = 0; i < 512; ++i) perm_[i] = p[i & 255];
}

float GradientNoise::Gradient(int hash, float x, float y) const {
    // Eight directions around the circle: ±x ± y for hashes 0-3, then x, -x, y, -y. Chosen
    // with bit masks, not branches (the hashes are random, so branches would be mispredicted
    // half the time); flipping a sign bit is exactly negation, so every value is the one the
    // plain case-by-case form gives.
    const auto bits = [](float v) { return std::bit_cast<std::uint32_t>(v); };
    const auto mask = [](int bit) { return bit ? 0xffffffffu : 0u; };
    const std::uint32_t sign1 = (hash & 1) ? 0x80000000u : 0u;
    const std::uint32_t sign2 = (hash & 2) ? 0x80000000u : 0u;
    const float sum = std::bit_cast<float>(bits(x) ^ sign1) + std::bit_cast<float>(bits(y) ^ sign2);
    const std::uint32_t pickY = mask(hash & 2);
    const std::uint32_t single = ((bits(x) & ~pickY) | (bits(y) & pickY)) ^ sign1;
    const std::uint32_t pickSingle = mask(hash & 4);
    return std::bit_cast<float>((bits(sum) & ~pickSingle) | (single & pickSingle));
}

float GradientNoise::Sample(float x, float y) const {
    const float fx = std::floor(x), fy = std::floor(y);
    const int xi = int(fx) & 255, yi = int(fy) & 255;
    const float dx = x - fx, dy = y - fy;
    const float u = Fade(dx), v = Fade(dy);
    const int aa = perm_[perm_[xi] + yi], ab = perm_[perm_[xi] + yi + 1];
    const int ba = perm_[perm_[xi + 1] + yi], bb = perm_[perm_[xi + 1] + yi + 1];
    const float bottom = Mix(Gradient(aa, dx, dy), Gradient(ba, dx - 1, dy), u);
    const float top = Mix(Gradient(ab, dx, dy - 1), Gradient(bb, dx - 1, dy - 1), u);
    // The diagonal gradients reach about ±1.4; scale into about [-1, 1].
    return Mix(bottom, top, v) * 0.7f;
}

float GradientNoise::Fractal(float x, float y, int octaves, float gain) const {
    float sum = 0, amplitude = 1, norm = 0, frequency = 1;
    for (int i = 0; i < octaves; ++i) {
        // Offsetting each octave keeps the lattice zeros from lining up.
        sum += amplitude * Sample(x * frequency + 17.3f * i, y * frequency - 9.1f * i);
        norm += amplitude;
        amplitude *= gain;
        frequency *= 2;
    }
    return norm > 0 ? sum / norm : 0;
}

float GradientNoise::Ridged(float x, float y, int octaves) const {
    float sum = 0, amplitude = 1, norm = 0, frequency = 1;
    for (int i = 0; i < octaves; ++i) {
        const float n = 1 - std::fabs(Sample(x * frequency + 31.7f * i, y * frequency + 5.3f * i));
        sum += amplitude * n * n;
        norm += amplitude;
        amplitude *= 0.5f;
        frequency *= 2;
    }
    return norm > 0 ? sum / norm : 0;
}

}  // namespace dinosim
