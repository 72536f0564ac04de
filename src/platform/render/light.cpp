/*
 * Keeps a light in the render registry while it is enabled, and takes its direction from its node.
 */
#include "platform/render/light.h"

#include "platform/core/node.h"
#include "platform/render/render_registry.h"

namespace dinosim {

// Removing a light that OnDisable already took out does nothing.
Light::~Light() {
    RenderRegistry::Instance().Remove(*this);
}

Vec3 Light::direction() const {
    return GetNode().forward();
}

void Light::OnEnable() {
    RenderRegistry::Instance().Add(*this);
}

void Light::OnDisable() {
    RenderRegistry::Instance().Remove(*this);
}

}  // namespace dinosim
