#pragma once
// An off-screen colour (RGBA8 texture) and depth target: the frame is drawn into one so that
// screenshots can read it at any time, and the water reflection is drawn into another.

#include <epoxy/gl.h>

#include <cstdint>
#include <vector>

namespace dinosim::gl {

class RenderTarget {
  public:
    RenderTarget() = default;
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // Makes the target this size (no-op when it already is). False if the driver refuses.
    bool Resize(int width, int height);
    GLuint framebuffer() const { return fbo_; }
    GLuint colorTexture() const { return color_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // RGBA rows from the top of the picture down.
    void ReadPixels(std::vector<std::uint8_t>& rgba) const;

  private:
    void Release();
    GLuint fbo_ = 0;
    GLuint color_ = 0;
    GLuint depth_ = 0;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace dinosim::gl
