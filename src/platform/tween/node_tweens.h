#pragma once
// Tweens of a node's transform, linked to the node: a tween whose node is destroyed stops
// without touching it. All run on the current engine's tween manager, in game time unless the
// returned handle is switched with SetUpdate(true).

#include "platform/math/types.h"
#include "platform/tween/tween.h"

namespace dinosim {

class Node;

namespace NodeTweens {
Tween Move(Node& node, const Vec3& worldEnd, float duration);
Tween LocalMove(Node& node, const Vec3& localEnd, float duration);
Tween Rotate(Node& node, const Vec3& worldEulerEnd, float duration);
Tween LocalRotate(Node& node, const Vec3& localEulerEnd, float duration);
Tween Scale(Node& node, const Vec3& localScaleEnd, float duration);
Tween Scale(Node& node, float uniformEnd, float duration);
Tween PunchPosition(Node& node, const Vec3& punch, float duration, int vibrato = 10,
                    float elasticity = 1);
Tween PunchScale(Node& node, const Vec3& punch, float duration, int vibrato = 10,
                 float elasticity = 1);
Tween ShakePosition(Node& node, float duration, float strength, int vibrato = 10,
                    float randomness = 90);
Tween ShakeRotation(Node& node, float duration, const Vec3& strengthDegrees, int vibrato = 10,
                    float randomness = 90);
}  // namespace NodeTweens

}  // namespace dinosim
