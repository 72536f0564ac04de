/*
 * Fixes a start and an end for one value, then writes interpolated values between them through the
 * setter, loop by loop. The end points come from Resolve, which runs when the tween starts, or
 * earlier in MakeFrom, and RenderLoop relies on it having run. The helpers at the top give
 * numbers, vectors, quaternions and colours the same three operations, so one class body serves
 * all five types.
 */
#include "platform/tween/value_tween.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/core/log.h"

namespace dinosim::detail {

namespace {

// What a tween needs of a value type: interpolate, offset (relative), and the start of loop k of
// an Incremental tween (each loop repeats the change of the first).
template <class V>
V Lerp(const V& a, const V& b, float t) {
    return a + (b - a) * t;
}
template <class V>
V Offset(const V& start, const V& by) {
    return start + by;
}
template <class V>
V LoopStart(const V& start, const V& end, std::int64_t k) {
    return start + (end - start) * static_cast<float>(k);
}

template <>
Quat Lerp(const Quat& a, const Quat& b, float t) {
    return glm::slerp(a, b, t);
}
template <>
Quat Offset(const Quat& start, const Quat& by) {
    // The offset is applied on the right, so it turns about the axes of the start rotation, as the
    // change in LoopStart does.
    return start * by;
}
template <>
Quat LoopStart(const Quat& start, const Quat& end, std::int64_t k) {
    // The rotation that takes start to end: start * change gives end again.
    Quat change = glm::inverse(start) * end;
    if (change.w < 0) change = -change;  // the short way round, as slerp takes
    // The angle is multiplied rather than the quaternion interpolated past its end: with a change
    // of 90 degrees, loop 3 starts 270 degrees from the start.
    return start * glm::angleAxis(glm::angle(change) * static_cast<float>(k), glm::axis(change));
}

Color Add(const Color& a, const Color& b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a};
}
Color Scale(const Color& c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a * k};
}
Color Sub(const Color& a, const Color& b) {
    return Add(a, Scale(b, -1));
}

template <>
Color Lerp(const Color& a, const Color& b, float t) {
    return Add(a, Scale(Sub(b, a), t));
}
template <>
Color Offset(const Color& start, const Color& by) {
    return Add(start, by);
}
template <>
Color LoopStart(const Color& start, const Color& end, std::int64_t k) {
    return Add(start, Scale(Sub(end, start), static_cast<float>(k)));
}

}  // namespace

template <class T>
ValueTween<T>::ValueTween(std::function<T()> getter, std::function<void(const T&)> setter,
                          T endValue, double seconds)
    : getter_(std::move(getter)), setter_(std::move(setter)), endArgument_(endValue) {
    duration = seconds;
}

template <class T>
void ValueTween<T>::Resolve(const T& current) {
    // With a current value of 2 and a relative argument of 5 the target is 7: a plain tween runs
    // from 2 to 7, a From tween from 7 to 2.
    const T target = relative_ ? Offset(current, endArgument_) : endArgument_;
    start_ = from_ ? target : current;
    end_ = from_ ? current : target;
    resolved_ = true;
}

template <class T>
void ValueTween<T>::Startup() {
    // A From tween has already written its start to the target, so reading the getter again here
    // would lose the value it must end on.
    if (!resolved_) Resolve(getter_());
}

template <class T>
void ValueTween<T>::SetRelative(bool relative) {
    if (relative == relative_) return;
    if (resolved_ && !from_) {
        Log::Warning("tween: SetRelative after the tween started is ignored");
        return;
    }
    relative_ = relative;
    if (from_ && !Killed()) {
        // Resolves from the value saved in MakeFrom, because the target itself now holds the old
        // start.
        Resolve(current_);
        setter_(start_);
    }
}

template <class T>
void ValueTween<T>::MakeFrom() {
    if (from_) return;
    if (Started() || Nested()) {
        Log::Warning("tween: From must be set before the tween starts or joins a sequence");
        return;
    }
    if (!CheckLink()) return;
    from_ = true;
    current_ = getter_();
    // The getter is the caller's code and may kill this tween; the setter must not run after that.
    if (Killed()) return;
    Resolve(current_);
    setter_(start_);
}

template <class T>
void ValueTween<T>::RenderLoop(std::int64_t loop, double t) {
    // Odd Yoyo loops run the eased curve in reverse: loop 1 at t = 0.25 evaluates the ease at
    // 0.75.
    const bool backwards = loopType == LoopType::Yoyo && loop % 2 != 0;
    const float eased = Evaluate(ease, static_cast<float>(backwards ? 1 - t : t));
    T from = start_;
    T to = end_;
    if (loopType == LoopType::Incremental && loop > 0) {
        // A tween from 0 to 10 runs from 20 to 30 in loop 2.
        from = LoopStart(start_, end_, loop);
        to = LoopStart(start_, end_, loop + 1);
    }
    // Exactly the loop's end points at its ends, whatever the interpolation's rounding.
    setter_(eased == 1.0f ? to : eased == 0.0f ? from : Lerp(from, to, eased));
}

template class ValueTween<float>;
template class ValueTween<Vec2>;
template class ValueTween<Vec3>;
template class ValueTween<Quat>;
template class ValueTween<Color>;

}  // namespace dinosim::detail
