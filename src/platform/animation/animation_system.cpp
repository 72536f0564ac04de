#include "platform/animation/animation_system.h"

#include <cstdint>
#include <memory>

#include "platform/animation/animator.h"
#include "platform/core/engine.h"

namespace dinosim {

namespace {
constexpr std::uint32_t kNotRegistered = 0xffffffffu;
}

AnimationSystem& AnimationSystem::Ensure(Engine& engine) {
    if (auto* existing = engine.GetModule<AnimationSystem>()) return *existing;
    return engine.AddModule(std::make_unique<AnimationSystem>());
}

void AnimationSystem::Animate(double dt) {
    for (std::size_t i = 0; i < animators_.size();) {
        Animator* animator = animators_[i].Get();
        if (!animator) {
            RemoveAt(i);
            continue;
        }
        animator->EvaluateFrame(dt);
        ++i;
    }
}

void AnimationSystem::Register(Animator& animator) {
    if (animator.registryIndex_ != kNotRegistered) return;
    animator.registryIndex_ = static_cast<std::uint32_t>(animators_.size());
    animators_.emplace_back(&animator);
}

void AnimationSystem::Unregister(Animator& animator) {
    if (animator.registryIndex_ == kNotRegistered) return;
    std::size_t index = animator.registryIndex_;
    if (index >= animators_.size() || animators_[index].Get() != &animator) {
        index = 0;  // a stale index: look it up rather than leave a disabled animator listed
        while (index < animators_.size() && animators_[index].Get() != &animator) ++index;
    }
    if (index < animators_.size()) RemoveAt(index);
    animator.registryIndex_ = kNotRegistered;
}

void AnimationSystem::RemoveAt(std::size_t index) {
    // Order among animators does not matter: each poses only its own skeleton.
    animators_[index] = animators_.back();
    animators_.pop_back();
    if (index < animators_.size()) {
        if (Animator* moved = animators_[index].Get()) {
            moved->registryIndex_ = static_cast<std::uint32_t>(index);
        }
    }
}

}  // namespace dinosim
