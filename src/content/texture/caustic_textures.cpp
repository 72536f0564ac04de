#include "content/texture/caustic_textures.h"

#include <cmath>
#include <numbers>
#include <string>

#include "platform/render/texture.h"

namespace dinosim {

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr float kDim = 0.45f;  // the light between the lines

// Sum of waves whose frequencies are whole numbers of periods across the tile (so it tiles)
// and whose phases turn once per loop (so the last frame leads into the first).
float Field(float u, float v, float phase) {
    float sum = 0;
    sum += std::sin(kTwoPi * (2 * u + 1 * v) + phase);
    sum += std::sin(kTwoPi * (-1 * u + 3 * v) - phase);
    sum += std::sin(kTwoPi * (3 * u - 2 * v) + 2 * phase);
    sum += std::sin(kTwoPi * (1 * u + 2 * v) - 2 * phase + 1.3f);
    return sum * 0.25f;
}

}  // namespace

std::vector<std::shared_ptr<Texture2D>> MakeCausticTextures() {
    std::vector<std::shared_ptr<Texture2D>> frames;
    const int n = kCausticTextureSize;
    for (int f = 0; f < kCausticFrames; ++f) {
        const float phase = kTwoPi * static_cast<float>(f) / kCausticFrames;
        auto texture = Texture2D::Create(n, n);
        texture->SetName("Caustics" + std::to_string(f));
        for (int y = 0; y < n; ++y) {
            for (int x = 0; x < n; ++x) {
                const float u = (x + 0.5f) / n, v = (y + 0.5f) / n;
                // Lines where the field crosses zero: bright and thin.
                const float line = 1.0f - std::min(1.0f, std::fabs(Field(u, v, phase)) * 4.0f);
                const float light = kDim + (1.0f - kDim) * line * line;
                texture->SetPixel(x, y, {light, light, light, 1});
            }
        }
        texture->Apply();
        frames.push_back(std::move(texture));
    }
    return frames;
}

}  // namespace dinosim
