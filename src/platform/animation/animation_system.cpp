#include "platform/animation/animation_system.h"

#include <cstdint>
#include <memory>

#include "platform/animation/animator.h"
#include "platform/core/engine.h"

namespace dinosim {

namespace {

constexpr std::uint32_t kNotRegistered = 0xffffffffu;

void PrefetchObject(const Animator* animator) {
    const char* bytes = reinterpret_cast<const char*>(animator);
    for (std::size_t at = 0; at < sizeof(Animator); at += 64) __builtin_prefetch(bytes + at);
}

}  // namespace

AnimationSystem& AnimationSystem::Ensure(Engine& engine) {
    if (auto* existing = engine.GetModule<AnimationSystem>()) return *existing;
    return engine.AddModule(std::make_unique<AnimationSystem>());
}

void AnimationSystem::DropDead() {
    const std::uint64_t destroyed = ObjectRegistry::Instance().DestroyedCount();
    if (destroyed == checkedAt_) return;
    for (std::size_t i = 0; i < animators_.size();) {
        if (animators_[i].Get()) {
            ++i;
        } else {
            RemoveAt(i);
        }
    }
    checkedAt_ = destroyed;
}

void AnimationSystem::Animate(double dt) {
    DropDead();
    // Each animator's first reads (itself, its bones) are cold: ask for the next ones' while
    // this one works, the object two ahead and what the one ahead points at.
    // An animator that only keeps time this frame reads little: nothing of it is asked for.
    const std::size_t n = live_.size();
    const std::uint64_t frame = frame_++;
    for (std::size_t i = 0; i < n; ++i) {
        if (i + 2 < n) PrefetchObject(live_[i + 2]);
        if (i + 1 < n && live_[i + 1]->PosesOn(frame)) live_[i + 1]->Prefetch();
        live_[i]->EvaluateFrame(dt, frame);
    }
}

void AnimationSystem::Register(Animator& animator) {
    if (animator.registryIndex_ != kNotRegistered) return;
    animator.registryIndex_ = static_cast<std::uint32_t>(animators_.size());
    animators_.emplace_back(&animator);
    live_.push_back(&animator);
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
    live_[index] = live_.back();
    live_.pop_back();
    if (index < animators_.size()) {
        if (Animator* moved = animators_[index].Get()) {
            moved->registryIndex_ = static_cast<std::uint32_t>(index);
        }
    }
}

}  // namespace dinosim
