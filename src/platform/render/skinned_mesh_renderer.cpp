/*
 * Works out where a skinned mesh is in the world: a cached box for culling, and one matrix per
 * bind pose for deforming the vertices. Both fall back to the renderer's own node when a bone is
 * gone.
 */
#include "platform/render/skinned_mesh_renderer.h"

#include <algorithm>

#include "platform/core/node.h"

namespace dinosim {

Mat4 SkinnedMeshRenderer::RootMatrix() const {
    Node* root = rootBone.Get();
    if (!root) return GetNode().localToWorldMatrix();
    auto pairs = [&](std::size_t i) {
        return i < bones.size() && bones[i].Get() == root && mesh && i < mesh->bindPoses.size();
    };
    // The remembered index is checked again on each call, because bones, rootBone and mesh are
    // public and may have changed; only a miss costs the search.
    if (pairs(rootIndex_)) return root->localToWorldMatrix() * mesh->bindPoses[rootIndex_];
    for (std::size_t i = 0; i < bones.size(); ++i) {
        if (pairs(i)) {
            rootIndex_ = i;
            return root->localToWorldMatrix() * mesh->bindPoses[i];
        }
    }
    // The root bone has no bind pose of its own, so the mesh box is carried by the bone's matrix
    // alone.
    return root->localToWorldMatrix();
}

Bounds SkinnedMeshRenderer::worldBounds() const {
    if (!mesh) return {};
    const Node* root = rootBone.Get();
    const Node& from = root ? *root : GetNode();
    const std::uint64_t pose = from.poseVersion();
    // The cache key does not include localBounds, so a box set by hand is transformed afresh each
    // time.
    const bool cacheable = !localBounds;
    if (cacheable && cache_.from == &from && cache_.pose == pose && cache_.mesh == mesh.get() &&
        cache_.margin == boundsMargin) {
        return cache_.bounds;
    }
    Bounds b;
    if (localBounds) {
        Node* root = rootBone.Get();
        b = TransformBounds((root ? *root : GetNode()).localToWorldMatrix(), *localBounds);
    } else {
        b = TransformBounds(RootMatrix(), mesh->bounds());
    }
    // With half-sizes (1, 2, 0.5) and a margin of 0.15, Expand gets 0.15 * 2 = 0.3.
    const Vec3 e = b.extents;
    b.Expand(boundsMargin * std::max({e.x, e.y, e.z}));
    if (cacheable) cache_ = {&from, pose, mesh.get(), boundsMargin, b};
    return b;
}

void SkinnedMeshRenderer::ComputeSkinMatrices(std::vector<Mat4>& out) const {
    const std::size_t count = mesh ? mesh->bindPoses.size() : 0;
    out.resize(count);
    const Mat4 fallback = GetNode().localToWorldMatrix();
    for (std::size_t i = 0; i < count; ++i) {
        Node* bone = i < bones.size() ? bones[i].Get() : nullptr;
        // The fallback leaves out the bind pose, so these vertices stay in mesh space under the
        // renderer's node.
        out[i] = bone ? bone->localToWorldMatrix() * mesh->bindPoses[i] : fallback;
    }
}

}  // namespace dinosim
