#include "platform/terrain/noise.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

void GradientNoise::SampleOctaves(float x, float y, float frequency, int first, Vec2 offset,
                                  float (&out)[4]) const {
    float xs[4], ys[4];
    float f = frequency;
    for (int j = 0; j < 4; ++j) {
        const int i = first + j;
        xs[j] = x * f + offset.x * i;
        ys[j] = y * f + offset.y * i;
        f *= 2;
    }
#if defined(__SSE2__)
    // The same float operations as Sample, lane by lane, so each lane rounds alike: the floor
    // by truncation (exact below 2^23, where larger floats are whole already), then Fade, the
    // gradients by bit masks and the mixes. Lanes are built from registers (never written to
    // memory one by one and read back whole, which stalls).
    const __m128 vx = _mm_set_ps(xs[3], xs[2], xs[1], xs[0]);
    const __m128 vy = _mm_set_ps(ys[3], ys[2], ys[1], ys[0]);
    const __m128 sign = _mm_set1_ps(-0.0f);
    const __m128 whole = _mm_set1_ps(8388608.0f);
    const __m128 outside = _mm_or_ps(_mm_cmpnlt_ps(_mm_andnot_ps(sign, vx), whole),
                                     _mm_cmpnlt_ps(_mm_andnot_ps(sign, vy), whole));
    if (_mm_movemask_ps(outside) == 0) {
        const __m128 one = _mm_set1_ps(1.0f);
        // floor(v) as a float (with v's sign, as std::floor keeps it) and as an integer.
        const auto floorOf = [&](__m128 v, __m128i& asInt) {
            const __m128i t = _mm_cvttps_epi32(v);
            const __m128 tf = _mm_cvtepi32_ps(t);
            const __m128 above = _mm_cmpgt_ps(tf, v);
            asInt = _mm_add_epi32(t, _mm_castps_si128(above));
            return _mm_or_ps(_mm_sub_ps(tf, _mm_and_ps(above, one)), _mm_and_ps(v, sign));
        };
        __m128i ix, iy;
        const __m128 dx = _mm_sub_ps(vx, floorOf(vx, ix)), dy = _mm_sub_ps(vy, floorOf(vy, iy));
        const auto fade = [](__m128 t) {
            const __m128 inner = _mm_add_ps(
                _mm_mul_ps(t, _mm_sub_ps(_mm_mul_ps(t, _mm_set1_ps(6)), _mm_set1_ps(15))),
                _mm_set1_ps(10));
            return _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(t, t), t), inner);
        };
        const auto mix = [](__m128 a, __m128 b, __m128 t) {
            return _mm_add_ps(a, _mm_mul_ps(_mm_sub_ps(b, a), t));
        };
        const auto lane = [](__m128i v, int j) {
            return _mm_cvtsi128_si32(j == 0   ? v
                                     : j == 1 ? _mm_shuffle_epi32(v, 1)
                                     : j == 2 ? _mm_shuffle_epi32(v, 2)
                                              : _mm_shuffle_epi32(v, 3));
        };
        int aa[4], ab[4], ba[4], bb[4];
        for (int j = 0; j < 4; ++j) {
            const int xi = lane(ix, j) & 255, yi = lane(iy, j) & 255;
            aa[j] = perm_[perm_[xi] + yi];
            ab[j] = perm_[perm_[xi] + yi + 1];
            ba[j] = perm_[perm_[xi + 1] + yi];
            bb[j] = perm_[perm_[xi + 1] + yi + 1];
        }
        const auto gradient = [&](const int(&h)[4], __m128 gx, __m128 gy) {
            const __m128i hash = _mm_set_epi32(h[3], h[2], h[1], h[0]);
            const __m128i bit1 = _mm_and_si128(hash, _mm_set1_epi32(1));
            const __m128i bit2 = _mm_and_si128(hash, _mm_set1_epi32(2));
            const __m128i bit4 = _mm_and_si128(hash, _mm_set1_epi32(4));
            const __m128 sign1 = _mm_castsi128_ps(_mm_slli_epi32(bit1, 31));
            const __m128 sign2 = _mm_castsi128_ps(_mm_slli_epi32(bit2, 30));
            const __m128 sum = _mm_add_ps(_mm_xor_ps(gx, sign1), _mm_xor_ps(gy, sign2));
            const __m128 pickY = _mm_castsi128_ps(_mm_cmpeq_epi32(bit2, _mm_set1_epi32(2)));
            const __m128 single =
                _mm_xor_ps(_mm_or_ps(_mm_andnot_ps(pickY, gx), _mm_and_ps(pickY, gy)), sign1);
            const __m128 pickSingle = _mm_castsi128_ps(_mm_cmpeq_epi32(bit4, _mm_set1_epi32(4)));
            return _mm_or_ps(_mm_andnot_ps(pickSingle, sum), _mm_and_ps(pickSingle, single));
        };
        const __m128 u = fade(dx), v = fade(dy);
        const __m128 dx1 = _mm_sub_ps(dx, one), dy1 = _mm_sub_ps(dy, one);
        const __m128 bottom = mix(gradient(aa, dx, dy), gradient(ba, dx1, dy), u);
        const __m128 top = mix(gradient(ab, dx, dy1), gradient(bb, dx1, dy1), u);
        _mm_storeu_ps(out, _mm_mul_ps(mix(bottom, top, v), _mm_set1_ps(0.7f)));
        return;
    }
#endif
    for (int j = 0; j < 4; ++j) out[j] = Sample(xs[j], ys[j]);
}

float GradientNoise::Fractal(float x, float y, int octaves, float gain) const {
    float sum = 0, amplitude = 1, norm = 0, frequency = 1;
    // Four octaves are sampled at a time and summed in order, as one at a time would be.
    for (int first = 0; first < octaves; first += 4) {
        float samples[4];
        // Offsetting each octave keeps the lattice zeros from lining up.
        SampleOctaves(x, y, frequency, first, {17.3f, -9.1f}, samples);
        for (int j = 0; j < 4 && first + j < octaves; ++j) {
            sum += amplitude * samples[j];
            norm += amplitude;
            amplitude *= gain;
            frequency *= 2;
        }
    }
    return norm > 0 ? sum / norm : 0;
}

float GradientNoise::Ridged(float x, float y, int octaves) const {
    float sum = 0, amplitude = 1, norm = 0, frequency = 1;
    for (int first = 0; first < octaves; first += 4) {
        float samples[4];
        SampleOctaves(x, y, frequency, first, {31.7f, 5.3f}, samples);
        for (int j = 0; j < 4 && first + j < octaves; ++j) {
            const float n = 1 - std::fabs(samples[j]);
            sum += amplitude * n * n;
            norm += amplitude;
            amplitude *= 0.5f;
            frequency *= 2;
        }
    }
    return norm > 0 ? sum / norm : 0;
}

}  // namespace dinosim
