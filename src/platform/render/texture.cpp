/*
 * Stores RGBA8 pixels in one tightly packed array and converts float colours to and from bytes. A
 * texture made with a painter starts with an empty array; the pixel accessors call Paint() first,
 * which runs the painter once and fills the array. Writing pixels does not raise the version, so a
 * caller has to finish its changes with Apply() for the renderer to pick them up.
 */
#include "platform/render/texture.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"

namespace dinosim {

namespace {

// Runs in the constructors' initialiser lists, so the pixel array is sized from the corrected
// width and height: 0 becomes 1 and 10000 becomes 8192.
int ClampSize(int size, const char* what) {
    if (size >= 1 && size <= Texture2D::kMaxSize) return size;
    const int clamped = std::clamp(size, 1, Texture2D::kMaxSize);
    Log::Warning(std::string("Texture2D: ") + what + " " + std::to_string(size) +
                 " is out of range; using " + std::to_string(clamped));
    return clamped;
}

}  // namespace

std::uint8_t ToByte(float channel) {
    if (!(channel > 0)) return 0;  // NaN reads as 0
    if (channel >= 1) return 255;
    // Rounds to the nearest step instead of cutting off: 0.5 * 255 = 127.5 gives 128.
    return static_cast<std::uint8_t>(std::lround(channel * 255.0f));
}

Texture2D::Texture2D(int width, int height, Color fill)
    : width_(ClampSize(width, "width")), height_(ClampSize(height, "height")) {
    pixels_.resize(static_cast<std::size_t>(width_) * height_ * 4);
    Fill(fill);
}

std::shared_ptr<Texture2D> Texture2D::Create(int width, int height, Color fill) {
    return std::make_shared<Texture2D>(width, height, fill);
}

std::shared_ptr<Texture2D> Texture2D::FromPixels(int width, int height,
                                                 std::span<const std::uint8_t> rgba,
                                                 std::string name) {
    // A wrong size is refused here, not clamped, because the bytes are laid out for the given
    // width and would not fit another one.
    const bool sizeOk = width >= 1 && height >= 1 && width <= kMaxSize && height <= kMaxSize;
    if (!sizeOk || rgba.size() != static_cast<std::size_t>(width) * height * 4) {
        Log::Error("Texture2D '" + name + "': " + std::to_string(rgba.size()) +
                   " bytes do not make a " + std::to_string(width) + "x" + std::to_string(height) +
                   " RGBA texture");
        return nullptr;
    }
    auto texture = std::make_shared<Texture2D>(width, height);
    texture->pixels_.assign(rgba.begin(), rgba.end());
    texture->name_ = std::move(name);
    return texture;
}

Texture2D::Texture2D(int width, int height, std::string name, Painter paint)
    : width_(ClampSize(width, "width")),
      height_(ClampSize(height, "height")),
      name_(std::move(name)),
      painter_(std::move(paint)) {
    // Until it is painted the texture holds no pixels.
    if (!painter_) pixels_.assign(static_cast<std::size_t>(width_) * height_ * 4, 255);
}

std::shared_ptr<Texture2D> Texture2D::Painted(int width, int height, std::string name,
                                              Painter paint) {
    return std::shared_ptr<Texture2D>(
        new Texture2D(width, height, std::move(name), std::move(paint)));
}

// Const because reading pixels can trigger it, which is why pixels_ and painter_ are mutable.
void Texture2D::PaintNow() const {
    // The painter is taken out and cleared before it runs, so Paint() cannot start it a second
    // time, not even from inside paint(). Clearing is explicit because a moved-from std::function
    // may still hold something. Whatever the painter captured is released when this method
    // returns.
    const Painter paint = std::move(painter_);
    painter_ = nullptr;
    std::vector<std::uint8_t> rgba = paint();
    const std::size_t expected = static_cast<std::size_t>(width_) * height_ * 4;
    if (rgba.size() == expected) {
        pixels_ = std::move(rgba);
        return;
    }
    Log::Error("Texture2D '" + name_ + "': its painter gave " + std::to_string(rgba.size()) +
               " bytes, needs " + std::to_string(expected));
    pixels_.assign(expected, 255);
}

void Texture2D::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    // Painting replaces the pixel array, so it has to happen before a pointer into the array is
    // taken; until then the array may be empty.
    Paint();
    // Four bytes per pixel, row by row: x = 1, y = 2 in a texture 4 wide starts at byte (2 * 4 +
    // 1) * 4 = 36.
    std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
}

Color Texture2D::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
    Paint();
    const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture2D::Fill(Color c) {
    // The loop runs over the existing pixels, so without this an unpainted texture would stay
    // empty and its painter would later cover the fill.
    Paint();
    const std::uint8_t rgba[4] = {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
    for (std::size_t i = 0; i < pixels_.size(); i += 4) std::copy(rgba, rgba + 4, &pixels_[i]);
}

bool Texture2D::SetPixels32(std::span<const std::uint8_t> rgba) {
    // Gives pixels_ its full size for the comparison below and uses up the painter, so a later
    // read cannot overwrite the new pixels. The painter runs even if the call is then refused.
    Paint();
    if (rgba.size() != pixels_.size()) {
        Log::Error("Texture2D '" + name_ + "': SetPixels32 got " + std::to_string(rgba.size()) +
                   " bytes, needs " + std::to_string(pixels_.size()));
        return false;
    }
    std::copy(rgba.begin(), rgba.end(), pixels_.begin());
    return true;
}

}  // namespace dinosim
