#pragma once
// Base of everything drawn (mesh, skinned mesh and particle renderers): its materials, shadow
// flags (shadows are not drawn; the flags are kept for content that sets them) and whether the
// main camera sees it. `isVisible()` is computed in stage 6 of every frame, headless too, by
// testing the renderer's world bounds against the main camera's view volume; game code reads
// it (creatures skip work nobody sees). It reads false until then, while disabled, and when
// there is no camera.

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/render/bounds.h"
#include "platform/render/material.h"

namespace dinosim {

class Renderer : public Component {
  public:
    ~Renderer() override;

    // Material i draws sub-mesh i.
    std::vector<std::shared_ptr<Material>> materials;
    bool castShadows = false;
    bool receiveShadows = false;

    Material* material() const { return materials.empty() ? nullptr : materials.front().get(); }
    void SetMaterial(std::shared_ptr<Material> m) { materials.assign(1, std::move(m)); }

    bool isVisible() const { return visible_; }
    // World-space box around what this draws; empty when it draws nothing.
    virtual Bounds worldBounds() const = 0;

    void OnEnable() override;
    void OnDisable() override;

    // Set by the visibility pass (and tests that fake one).
    void SetVisibleForFrame(bool visible) { visible_ = visible; }

  protected:
    Renderer() = default;

  private:
    friend class RenderRegistry;
    static constexpr std::size_t kNotRegistered = static_cast<std::size_t>(-1);
    std::size_t registryIndex_ = kNotRegistered;
    bool visible_ = false;
};

}  // namespace dinosim
