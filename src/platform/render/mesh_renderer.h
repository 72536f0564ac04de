#pragma once
// Draws a mesh at its node's transform, sub-mesh i with material i.

#include <memory>

#include "platform/render/mesh.h"
#include "platform/render/renderer.h"

namespace dinosim {

class MeshRenderer final : public Renderer {
  public:
    MeshRenderer() = default;
    MeshRenderer(std::shared_ptr<Mesh> m, std::shared_ptr<Material> material) : mesh(std::move(m)) {
        SetMaterial(std::move(material));
    }

    std::shared_ptr<Mesh> mesh;

    Bounds worldBounds() const override;
};

}  // namespace dinosim
