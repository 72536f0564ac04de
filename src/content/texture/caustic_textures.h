#pragma once
// The caustics the sun casts under water: sixteen greyscale frames of a bright, wavering net of
// light lines on a dim ground, tiling seamlessly, played at 16 frames a second as the sun's
// cookie (1 s a loop; the last frame leads back into the first).

#include <memory>
#include <vector>

namespace dinosim {

class Texture2D;

inline constexpr int kCausticFrames = 16;
inline constexpr int kCausticTextureSize = 64;

std::vector<std::shared_ptr<Texture2D>> MakeCausticTextures();

}  // namespace dinosim
