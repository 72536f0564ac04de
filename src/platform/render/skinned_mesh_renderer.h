#pragma once
// Draws a skinned mesh deformed by its bones, which are scene nodes (the animator and game code
// turn them). Vertex v lands at Σ weight_k · bone_k.localToWorld · bindPose_k · v. Materials
// follow the sub-meshes: for creatures material 0 carries the skin texture, material 1 the eyes.
//
// Skinning runs on the CPU at draw time, only for renderers the camera sees, so any number of
// bones works and headless runs pay nothing. Culling uses the mesh's bind-pose bounds carried
// by the root bone (or `localBounds`, relative to the root bone, when set), grown a little so
// limbs swinging out of the bind pose stay inside.

#include <memory>
#include <optional>
#include <vector>

#include "platform/core/ref.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"

namespace dinosim {

class Node;

class SkinnedMeshRenderer final : public Renderer {
  public:
    std::shared_ptr<Mesh> mesh;
    std::vector<NodeRef> bones;  // bone i pairs with mesh->bindPoses[i]
    NodeRef rootBone;
    std::optional<Bounds> localBounds;
    float boundsMargin = 0.15f;  // growth as a fraction of the largest half-size

    Bounds worldBounds() const override;

    // Bone i's world matrix times its bind pose. A destroyed bone, or one without a bind pose,
    // follows the renderer's node.
    void ComputeSkinMatrices(std::vector<Mat4>& out) const;

  private:
    // The matrix that carries bind-pose mesh space along with the root bone.
    Mat4 RootMatrix() const;

    // Bounds are tested every frame for every creature, seen or not: kept while the root bone
    // (or the node) has not moved and the mesh and margin are the same.
    struct BoundsCache {
        const Node* from = nullptr;
        std::uint64_t pose = 0;
        const Mesh* mesh = nullptr;
        float margin = 0;
        Bounds bounds;
    };
    mutable BoundsCache cache_;
    mutable std::size_t rootIndex_ = 0;  // where rootBone was last found in bones
};

}  // namespace dinosim
