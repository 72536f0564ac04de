#include "platform/render/mesh_renderer.h"

#include "platform/core/node.h"

namespace dinosim {

Bounds MeshRenderer::worldBounds() const {
    if (!mesh) return {};
    return TransformBounds(GetNode().localToWorldMatrix(), mesh->bounds());
}

}  // namespace dinosim
