#include "platform/animation/animation_clip.h"

#include <algorithm>

#include "platform/math/rotation.h"

namespace dinosim {

namespace {

// Index of the first key after `time` (keys sorted by time).
template <class Key>
std::size_t UpperKey(const std::vector<Key>& keys, float time) {
    auto it = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const Key& key) { return t < key.time; });
    return static_cast<std::size_t>(it - keys.begin());
}

template <class Key>
void InsertSorted(std::vector<Key>& keys, Key key) {
    auto it = std::lower_bound(keys.begin(), keys.end(), key.time,
                               [](const Key& k, float t) { return k.time < t; });
    if (it != keys.end() && it->time == key.time) {
        *it = key;
    } else {
        keys.insert(it, key);
    }
}

}  // namespace

Quat BoneCurve::SampleRotation(float time) const {
    const std::size_t next = UpperKey(rotations, time);
    if (next == 0) return rotations.front().value;
    if (next == rotations.size()) return rotations.back().value;
    const RotationKey& a = rotations[next - 1];
    const RotationKey& b = rotations[next];
    return BlendRotation(a.value, b.value, (time - a.time) / (b.time - a.time));
}

Vec3 BoneCurve::SamplePosition(float time) const {
    const std::size_t next = UpperKey(positions, time);
    if (next == 0) return positions.front().value;
    if (next == positions.size()) return positions.back().value;
    const PositionKey& a = positions[next - 1];
    const PositionKey& b = positions[next];
    const float t = (time - a.time) / (b.time - a.time);
    return a.value + (b.value - a.value) * t;
}

AnimationClip::AnimationClip(std::string name, float lengthSeconds, bool loop)
    : name_(std::move(name)), length_(lengthSeconds), loop_(loop) {}

const BoneCurve* AnimationClip::FindCurve(std::string_view bone) const {
    for (const BoneCurve& curve : curves_) {
        if (curve.bone == bone) return &curve;
    }
    return nullptr;
}

AnimationClip& AnimationClip::AddRotationKey(std::string_view bone, float time,
                                             const Quat& localRotation) {
    InsertSorted(CurveFor(bone).rotations, RotationKey{time, localRotation});
    return *this;
}

AnimationClip& AnimationClip::AddPositionKey(std::string_view bone, float time,
                                             const Vec3& localPosition) {
    InsertSorted(CurveFor(bone).positions, PositionKey{time, localPosition});
    return *this;
}

BoneCurve& AnimationClip::CurveFor(std::string_view bone) {
    for (BoneCurve& curve : curves_) {
        if (curve.bone == bone) return curve;
    }
    curves_.push_back(BoneCurve{std::string(bone), {}, {}});
    return curves_.back();
}

}  // namespace dinosim
