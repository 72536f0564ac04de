#pragma once
// The engine module that evaluates animation in stage 4 of the frame, after every Update and
// before every LateUpdate. It keeps a registry of the animators that are enabled on active
// nodes (an Animator registers in OnEnable and leaves in OnDisable) and evaluates each once
// per frame with the frame's game delta time. Evaluation allocates nothing.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/engine_module.h"
#include "platform/core/ref.h"

namespace dinosim {

class Animator;
class Engine;

class AnimationSystem final : public EngineModule {
  public:
    // The engine's animation system, added when it has none yet.
    static AnimationSystem& Ensure(Engine& engine);

    void Animate(double dt) override;
    std::size_t animatorCount() const { return animators_.size(); }

  private:
    friend class Animator;
    void Register(Animator& animator);
    void Unregister(Animator& animator);
    void RemoveAt(std::size_t index);

    // Drops animators freed without OnDisable (their handles read empty).
    void DropDead();

    // Weak handles: an animator freed without OnDisable reads empty and is dropped. Beside
    // them the animators themselves, good while no object was destroyed since the last check.
    std::vector<Ref<Animator>> animators_;
    std::vector<Animator*> live_;
    std::uint64_t checkedAt_ = ~std::uint64_t{0};  // the registry's destroyed count then
    std::uint64_t frame_ = 0;                      // frames evaluated (pose intervals count them)
};

}  // namespace dinosim
