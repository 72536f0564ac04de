#pragma once
// A 2D texture made from RGBA8 pixels in memory. Content code builds textures procedurally
// (skins, eyes, terrain, particles): fill the pixels, then `Apply()` so the renderer uploads
// the new version. Rows run bottom to top (row 0 is v = 0), as texture coordinates do.
// Shared between materials through shared_ptr.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/math/types.h"

namespace dinosim {

enum class FilterMode : std::uint8_t { Point, Bilinear, Trilinear };
enum class WrapMode : std::uint8_t { Repeat, Clamp };

class Texture2D {
  public:
    static constexpr int kMaxSize = 8192;

    // A texture filled with `fill`. Sizes outside 1..kMaxSize are clamped, with a warning.
    Texture2D(int width, int height, Color fill = {1, 1, 1, 1});
    static std::shared_ptr<Texture2D> Create(int width, int height, Color fill = {1, 1, 1, 1});
    // A texture from width·height·4 bytes of RGBA; nullptr and a logged error for a wrong size.
    static std::shared_ptr<Texture2D> FromPixels(int width, int height,
                                                 std::span<const std::uint8_t> rgba,
                                                 std::string name = {});

    int width() const { return width_; }
    int height() const { return height_; }
    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    FilterMode filterMode = FilterMode::Bilinear;
    WrapMode wrapMode = WrapMode::Repeat;

    // Pixels outside the texture are ignored on write and read as transparent black.
    void SetPixel(int x, int y, Color c);
    Color GetPixel(int x, int y) const;
    void Fill(Color c);
    // False (and nothing changed) unless `rgba` holds exactly width·height·4 bytes.
    bool SetPixels32(std::span<const std::uint8_t> rgba);
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    std::vector<std::uint8_t>& mutablePixels() { return pixels_; }

    // Marks the pixels (and filter/wrap) changed; the renderer re-uploads on its next draw.
    void Apply() { ++version_; }
    std::uint64_t version() const { return version_; }

  private:
    int width_;
    int height_;
    std::string name_;
    std::vector<std::uint8_t> pixels_;
    std::uint64_t version_ = 1;
};

std::uint8_t ToByte(float channel);

}  // namespace dinosim
