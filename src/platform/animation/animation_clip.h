#pragma once
// A keyframed clip: per bone, local rotation keys (and optional local position keys), a length
// in seconds and a loop flag. Rotations are slerped between keys, positions lerped; before the
// first key a curve holds the first key, after the last key it holds the last (a looping clip
// does not blend its last key into its first: author a closing key at `length` for a seamless
// loop). A bone is named by its node name (found anywhere under the animator's node) or by a
// '/'-separated path from the animator's node; an empty name is the animator's node itself.
// Clips are plain data, built once and shared read-only by every controller that uses them.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/types.h"

namespace dinosim {

struct RotationKey {
    float time = 0;
    Quat value{1, 0, 0, 0};
};

struct PositionKey {
    float time = 0;
    Vec3 value{0, 0, 0};
};

// The keys of one bone, each list sorted by time.
struct BoneCurve {
    std::string bone;
    std::vector<RotationKey> rotations;
    std::vector<PositionKey> positions;

    Quat SampleRotation(float time) const;  // needs at least one rotation key
    Vec3 SamplePosition(float time) const;  // needs at least one position key
    // The same, starting the key search from `cursor` (where the previous sample of this curve
    // found its next key) and leaving it there: a clip played forward finds its keys without a
    // search. Any cursor value gives the same pose.
    Quat SampleRotation(float time, std::uint32_t& cursor) const;
    Vec3 SamplePosition(float time, std::uint32_t& cursor) const;
};

class AnimationClip {
  public:
    AnimationClip(std::string name, float lengthSeconds, bool loop);

    const std::string& name() const { return name_; }
    float length() const { return length_; }
    bool loop() const { return loop_; }
    const std::vector<BoneCurve>& curves() const { return curves_; }
    const BoneCurve* FindCurve(std::string_view bone) const;

    // Keys may be added in any order; a key at an existing time replaces it.
    AnimationClip& AddRotationKey(std::string_view bone, float time, const Quat& localRotation);
    AnimationClip& AddPositionKey(std::string_view bone, float time, const Vec3& localPosition);
    // All of a bone's keys at once (as many Add*Key calls would add them, without looking the
    // bone up for every key): generated clips are written a bone at a time.
    AnimationClip& AddCurve(BoneCurve curve);

  private:
    BoneCurve& CurveFor(std::string_view bone);

    std::string name_;
    float length_;
    bool loop_;
    std::vector<BoneCurve> curves_;
};

using AnimationClipPtr = std::shared_ptr<const AnimationClip>;

}  // namespace dinosim
