/*
 * Registers a renderer while it is enabled, and takes it out again on disable or destruction.
 */
#include "platform/render/renderer.h"

#include "platform/render/render_registry.h"

namespace dinosim {

Renderer::~Renderer() {
    RenderRegistry::Instance().Remove(*this);
}

void Renderer::OnEnable() {
    RenderRegistry::Instance().Add(*this);
}

void Renderer::OnDisable() {
    RenderRegistry::Instance().Remove(*this);
    // The visibility pass walks registered renderers, so it would not clear an old true here.
    visible_ = false;
}

}  // namespace dinosim
