#pragma once
// Internal: a tween of one value (float, Vec2, Vec3, Quat, Color) through a getter and a setter.
// Quaternions move by spherical interpolation on the shortest arc; colours channel by channel.

#include <functional>

#include "platform/math/types.h"
#include "platform/tween/tween_core.h"

namespace dinosim::detail {

template <class T>
class ValueTween final : public TweenCore {
  public:
    ValueTween(std::function<T()> getter, std::function<void(const T&)> setter, T endValue,
               double seconds);

    void SetRelative(bool relative) override;
    void MakeFrom() override;

  protected:
    void Startup() override;
    void RenderLoop(std::int64_t loop, double t) override;

  private:
    // Fixes start_ and end_ from the value the target has now.
    void Resolve(const T& current);

    std::function<T()> getter_;
    std::function<void(const T&)> setter_;
    T endArgument_;  // as given: the end value, or the offset when relative
    T current_{};    // the value read at From()
    T start_{};
    T end_{};
    bool relative_ = false;
    bool from_ = false;
    bool resolved_ = false;
};

extern template class ValueTween<float>;
extern template class ValueTween<Vec2>;
extern template class ValueTween<Vec3>;
extern template class ValueTween<Quat>;
extern template class ValueTween<Color>;

}  // namespace dinosim::detail
