/*
 * Builds keyframe curves and reads poses out of them. The Add methods go through CurveFor, which
 * finds or creates the bone's curve, and InsertSorted, which keeps its keys in strictly increasing
 * time. The key search in the sampling methods rests on that order. AddCurve takes a whole curve
 * unchanged when it already has that order and its bone is new, and otherwise feeds it in key by
 * key.
 */
#include "platform/animation/animation_clip.h"

#include <algorithm>

#include "platform/animation/key_sampling.h"
#include "platform/math/rotation.h"

namespace dinosim {

namespace {

template <class Key>
void InsertSorted(std::vector<Key>& keys, Key key) {
    // Clips are mostly written in time order.
    if (keys.empty() || keys.back().time < key.time) {
        keys.push_back(key);
        return;
    }
    // With keys at 0, 0.5 and 1, a key at 0.5 lands on the equal one and replaces it, while a key
    // at 0.25 goes in before 0.5.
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
    const std::size_t n = rotations.size();
    return keys::RotationAt(rotations.data(), n, keys::UpperKey(rotations.data(), n, time), time);
}

Vec3 BoneCurve::SamplePosition(float time) const {
    const std::size_t n = positions.size();
    return keys::PositionAt(positions.data(), n, keys::UpperKey(positions.data(), n, time), time);
}

Quat BoneCurve::SampleRotation(float time, std::uint32_t& cursor) const {
    return keys::SampleRotation(rotations.data(), rotations.size(), time, cursor);
}

Vec3 BoneCurve::SamplePosition(float time, std::uint32_t& cursor) const {
    return keys::SamplePosition(positions.data(), positions.size(), time, cursor);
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
    // Equal neighbours fail this test too, so a curve with duplicate times takes the slow path
    // below, where the later duplicate wins.
    const auto increasing = [](const auto& keys) {
        return std::adjacent_find(keys.begin(), keys.end(), [](const auto& a, const auto& b) {
                   return !(a.time < b.time);
               }) == keys.end();
    };
    if (!FindCurve(curve.bone) && increasing(curve.rotations) && increasing(curve.positions)) {
        curves_.push_back(std::move(curve));
        return *this;
    }
    // Merges into a bone that already has keys, or sorts an unordered curve; incoming keys replace
    // existing ones at equal times.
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
    // Adding a curve can move the whole list, so a reference returned earlier must not be kept
    // across calls.
    curves_.push_back(BoneCurve{std::string(bone), {}, {}});
    return curves_.back();
}

}  // namespace dinosim
