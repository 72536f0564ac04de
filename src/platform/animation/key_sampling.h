#pragma once
// Reading a bone curve's keys at a time: the key search from a cursor and the blend between the
// two keys around the time. Inline, so the animator's per-frame loop over every curve of a clip
// runs without a call per curve; BoneCurve's Sample* functions use the same code.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "platform/animation/animation_clip.h"
#include "platform/math/rotation.h"

namespace dinosim::keys {

// Index of the first of `n` keys after `time` (keys sorted by time, no two at the same time).
template <class Key>
std::size_t UpperKey(const Key* keys, std::size_t n, float time) {
    const Key* it = std::upper_bound(keys, keys + n, time,
                                     [](float t, const Key& key) { return t < key.time; });
    return static_cast<std::size_t>(it - keys);
}

// The same, trying the cursor and the few keys after it before searching (a clip played fast
// passes more than one key a frame); leaves the cursor there.
template <class Key>
inline std::size_t UpperKey(const Key* keys, std::size_t n, float time, std::uint32_t& cursor) {
    constexpr std::size_t kScanned = 4;
    std::size_t next = cursor;
    if (next <= n && (next == 0 || !(time < keys[next - 1].time))) {
        // At or past the cursor's key: walk forward, the keys lie side by side.
        const std::size_t last = std::min(n, next + kScanned);
        while (next < last && !(time < keys[next].time)) ++next;
        if (next == n || time < keys[next].time) {
            cursor = static_cast<std::uint32_t>(next);
            return next;
        }
    }
    next = UpperKey(keys, n, time);
    cursor = static_cast<std::uint32_t>(next);
    return next;
}

// The value at `time` of `n` > 0 keys whose first after `time` is `next`: held before the first
// and after the last key, blended in between.
inline Quat RotationAt(const RotationKey* keys, std::size_t n, std::size_t next, float time) {
    if (next == 0) return keys[0].value;
    if (next == n) return keys[n - 1].value;
    const RotationKey& a = keys[next - 1];
    const RotationKey& b = keys[next];
    return BlendRotation(a.value, b.value, (time - a.time) / (b.time - a.time));
}

inline Vec3 PositionAt(const PositionKey* keys, std::size_t n, std::size_t next, float time) {
    if (next == 0) return keys[0].value;
    if (next == n) return keys[n - 1].value;
    const PositionKey& a = keys[next - 1];
    const PositionKey& b = keys[next];
    const float t = (time - a.time) / (b.time - a.time);
    return a.value + (b.value - a.value) * t;
}

inline Quat SampleRotation(const RotationKey* keys, std::size_t n, float time,
                           std::uint32_t& cursor) {
    return RotationAt(keys, n, UpperKey(keys, n, time, cursor), time);
}

inline Vec3 SamplePosition(const PositionKey* keys, std::size_t n, float time,
                           std::uint32_t& cursor) {
    return PositionAt(keys, n, UpperKey(keys, n, time, cursor), time);
}

}  // namespace dinosim::keys
