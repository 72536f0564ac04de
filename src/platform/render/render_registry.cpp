/*
 * Holds the process-wide lists the render system reads. Camera and light lists are searched on
 * each change and keep their order, while a renderer remembers its own slot, so adding or removing
 * one needs no search. That rests on registryIndex_ matching the renderer's position in the list.
 */
#include "platform/render/render_registry.h"

#include <algorithm>

#include "platform/render/renderer.h"

namespace dinosim {

namespace {

template <class T>
void AddOnce(std::vector<T*>& list, T& item) {
    if (std::find(list.begin(), list.end(), &item) == list.end()) list.push_back(&item);
}

template <class T>
void RemoveKeepingOrder(std::vector<T*>& list, T& item) {
    list.erase(std::remove(list.begin(), list.end(), &item), list.end());
}

}  // namespace

RenderRegistry& RenderRegistry::Instance() {
    static RenderRegistry registry;
    return registry;
}

void RenderRegistry::Add(Camera& camera) {
    AddOnce(cameras_, camera);
}
void RenderRegistry::Remove(Camera& camera) {
    RemoveKeepingOrder(cameras_, camera);
}
void RenderRegistry::Add(Light& light) {
    AddOnce(lights_, light);
}
void RenderRegistry::Remove(Light& light) {
    RemoveKeepingOrder(lights_, light);
}

void RenderRegistry::Add(Renderer& renderer) {
    if (renderer.registryIndex_ != Renderer::kNotRegistered) return;
    renderer.registryIndex_ = renderers_.size();
    renderers_.push_back(&renderer);
}

void RenderRegistry::Remove(Renderer& renderer) {
    const std::size_t index = renderer.registryIndex_;
    // Comparing the slot's pointer makes removing an unregistered renderer do nothing.
    if (index >= renderers_.size() || renderers_[index] != &renderer) return;
    // Swap with the last: thousands of renderers come and go as creatures spawn.
    renderers_[index] = renderers_.back();
    // Removing B from A, B, C leaves A, C with C's index now 1. If the renderer is itself last,
    // this writes its own index, so the reset to kNotRegistered has to come afterwards.
    renderers_[index]->registryIndex_ = index;
    renderers_.pop_back();
    renderer.registryIndex_ = Renderer::kNotRegistered;
}

}  // namespace dinosim
