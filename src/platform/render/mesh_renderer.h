#pragma once
// Draws a mesh at its node's transform, sub-mesh i with material i.

#include <cstdint>
#include <memory>

#include "platform/render/mesh.h"
#include "platform/render/renderer.h"

namespace dinosim {

class Node;

// The world box of bounds given in a node's space, kept while the node's pose and the bounds
// stay the same: static scenery is asked for its box every frame (culling, levels of detail,
// visibility) and almost never moves.
class WorldBoundsCache {
  public:
    Bounds Of(const Node& node, const Bounds& local) const;

  private:
    mutable const Node* node_ = nullptr;
    mutable std::uint64_t pose_ = 0;
    mutable Bounds local_;
    mutable Bounds world_;
};

class MeshRenderer final : public Renderer {
  public:
    MeshRenderer() = default;
    MeshRenderer(std::shared_ptr<Mesh> m, std::shared_ptr<Material> material) : mesh(std::move(m)) {
        SetMaterial(std::move(material));
    }

    std::shared_ptr<Mesh> mesh;

    Bounds worldBounds() const override;

  private:
    WorldBoundsCache bounds_;
};

}  // namespace dinosim
