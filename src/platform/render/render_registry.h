#pragma once
// The engine's render registry: every enabled camera, light and renderer, registered by the
// components themselves in OnEnable and removed in OnDisable (and on destruction), so the
// render system never walks the scene graph. Process-wide, main thread only, like the object
// registry; components of every engine in the process share it (one engine runs at a time).

#include <cstddef>
#include <vector>

namespace dinosim {

class Camera;
class Light;
class Renderer;

class RenderRegistry {
  public:
    static RenderRegistry& Instance();

    void Add(Camera& camera);
    void Remove(Camera& camera);
    void Add(Light& light);
    void Remove(Light& light);
    void Add(Renderer& renderer);
    void Remove(Renderer& renderer);

    // Cameras and lights in the order they were enabled; renderers in no particular order.
    const std::vector<Camera*>& cameras() const { return cameras_; }
    const std::vector<Light*>& lights() const { return lights_; }
    const std::vector<Renderer*>& renderers() const { return renderers_; }

  private:
    std::vector<Camera*> cameras_;
    std::vector<Light*> lights_;
    std::vector<Renderer*> renderers_;
};

}  // namespace dinosim
