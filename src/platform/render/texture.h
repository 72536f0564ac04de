#pragma once
// A 2D texture made from RGBA8 pixels in memory. Content code builds textures procedurally
// (skins, eyes, terrain, particles): fill the pixels, then `Apply()` so the renderer uploads
// the new version. Rows run bottom to top (row 0 is v = 0), as texture coordinates do.
// Shared between materials through shared_ptr.
//
// A painted texture holds a painter instead of pixels until something reads or writes them (the
// renderer's first upload): a run that draws nothing never pays for painting it.

#include <cstdint>
#include <functional>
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
    // Returns width·height·4 bytes of RGBA; run once, on the first access to the pixels. A
    // painter that returns a wrong size is logged and leaves the texture white.
    using Painter = std::function<std::vector<std::uint8_t>()>;
    // A texture whose pixels come from `paint` when first needed; sizes as for the constructor.
    static std::shared_ptr<Texture2D> Painted(int width, int height, std::string name,
                                              Painter paint);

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
    const std::vector<std::uint8_t>& pixels() const {
        Paint();
        return pixels_;
    }
    std::vector<std::uint8_t>& mutablePixels() {
        Paint();
        return pixels_;
    }
    // Whether the pixels exist yet (false only for a painted texture nobody has read).
    bool painted() const { return !painter_; }

    // Marks the pixels (and filter/wrap) changed; the renderer re-uploads on its next draw.
    void Apply() { ++version_; }
    std::uint64_t version() const { return version_; }

  private:
    Texture2D(int width, int height, std::string name, Painter paint);
    void Paint() const {
        if (painter_) PaintNow();
    }
    void PaintNow() const;

    int width_;
    int height_;
    std::string name_;
    mutable std::vector<std::uint8_t> pixels_;
    mutable Painter painter_;
    std::uint64_t version_ = 1;
};

std::uint8_t ToByte(float channel);

}  // namespace dinosim
