#include "platform/animation/animation_clip.h"

#include <algorithm>

#include "platform/math/rotation.h"

namespace dinosim {

namespace {

// Index of the first key after `time` (keys sorted by time, no two at the same time).
template <class Key>
std::size_t UpperKey(const std::vector<Key>& keys, float time) {
    auto it = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const Key& key) { return t < key.time; });
    return static_cast<std::size_t>(it - keys.begin());
}

// The same, trying the cursor and the key after it before searching.
template <class Key>
std::size_t UpperKey(const std::vector<Key>& keys, float time, std::uint32_t& cursor) {
    const std::size_t n = keys.size();
    auto isUpper = [&](std::size_t i) {
        return i <= n && (i == 0 || !(time < keys[i - 1].time)) && (i == n || time < keys[i].time);
    };
    std::size_t next = cursor;
    if (!isUpper(next) && !isUpper(++next)) next = UpperKey(keys, time);
    cursor = static_cast<std::uint32_t>(next);
    return next;
}

template <class Key>
void InsertSorted(std::vector<Key>& keys, Key key) {
    // Clips are mostly written in time order.
    if (keys.empty() || keys.back().time < key.time) {
        keys.push_back(key);
        return;
    }
    auto it = std::lower_bound(keys.begin(), keys.end(), key.time,
                               [](const Key& k, float t) { return k.time < t; });
    if (it != keys.end() && it->time == key.time) {
        *it = key;
    } else {
        keys.insert(it, key);
    }
}

Quat RotationAt(const std::vector<RotationKey>& keys, std::size_t next, float time) {
    if (next == 0) return keys.front().value;
    if (next == keys.size()) return keys.back().value;
    const RotationKey& a = keys[next - 1];
    const RotationKey& b = keys[next];
    return BlendRotation(a.value, b.value, (time - a.time) / (b.time - a.time));
}

Vec3 PositionAt(const std::vector<PositionKey>& keys, std::size_t next, float time) {
    if (next == 0) return keys.front().value;
    if (next == keys.size()) return keys.back().value;
    const PositionKey& a = keys[next - 1];
    const PositionKey& b = keys[next];
    const float t = (time - a.time) / (b.time - a.time);
    return a.value + (b.value - a.value) * t;
}

}  // namespace

Quat BoneCurve::SampleRotation(float time) const {
    return RotationAt(rotations, UpperKey(rotations, time), time);
}

Vec3 BoneCurve::SamplePosition(float time) const {
    return PositionAt(positions, UpperKey(positions, time), time);
}

Quat BoneCurve::SampleRotation(float time, std::uint32_t& cursor) const {
    return RotationAt(rotations, UpperKey(rotations, time, cursor), time);
}

Vec3 BoneCurve::SamplePosition(float time, std::uint32_t& cursor) const {
    return PositionAt(positions, UpperKey(positions, time, cursor), time);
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

AnimationClip& AnimationClip::AddCurve(BoneCurve curve) {
    const auto increasing = [](const auto& keys) {
        return std::adjacent_find(keys.begin(), keys.end(), [](const auto& a, const auto& b) {
                   return !(a.time < b.time);
               }) == keys.end();
    };
    if (!FindCurve(curve.bone) && increasing(curve.rotations) && increasing(curve.positions)) {
        curves_.push_back(std::move(curve));
        return *this;
    }
    for (const RotationKey& key : curve.rotations) AddRotationKey(curve.bone, key.time, key.value);
    for (const PositionKey& key : curve.positions) AddPositionKey(curve.bone, key.time, key.value);
    return *this;
}

BoneCurve& AnimationClip::CurveFor(std::string_view bone) {
    // Clips are mostly written a bone at a time.
    if (!curves_.empty() && curves_.back().bone == bone) return curves_.back();
    for (BoneCurve& curve : curves_) {
        if (curve.bone == bone) return curve;
    }
    curves_.push_back(BoneCurve{std::string(bone), {}, {}});
    return curves_.back();
}

}  // namespace dinosim
