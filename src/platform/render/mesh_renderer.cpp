/*
 * Supplies a mesh renderer's world box, transforming it again only when the node, its pose version
 * or the local box has changed.
 */
#include "platform/render/mesh_renderer.h"

#include "platform/core/node.h"

namespace dinosim {

Bounds WorldBoundsCache::Of(const Node& node, const Bounds& local) const {
    const std::uint64_t pose = node.poseVersion();
    const bool same = node_ == &node && pose_ == pose && local_.center == local.center &&
                      local_.extents == local.extents;
    if (!same) {
        world_ = TransformBounds(node.localToWorldMatrix(), local);
        node_ = &node;
        pose_ = pose;
        local_ = local;
    }
    return world_;
}

Bounds MeshRenderer::worldBounds() const {
    // Without a mesh the result is a default Bounds and the cache stays untouched.
    if (!mesh) return {};
    return bounds_.Of(GetNode(), mesh->bounds());
}

}  // namespace dinosim
