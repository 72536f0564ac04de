/*
 * Keeps a pose as local rotations and offsets over the rig's rest, solves them into the model
 * frame, and samples pose functions into clip curves. Rotate, Move, Bend and BlendToward change
 * just the local values, so the world arrays stay stale until a solve runs. Aim and SolveLimb read
 * the parent's world pose, which must be current, and refresh the subtree they turn. The touched
 * and moved flags travel with the edits and decide in SampleClip which bones get curves.
 */
#include "content/animation/pose.h"

#include <algorithm>
#include <cmath>

#include "platform/math/rotation.h"

namespace dinosim::anim {

Pose::Pose(const Rig& rig) : rig_(&rig) {
    Reset();
}

void Pose::Reset() {
    const std::size_t n = rig_->boneCount();
    rotations_.assign(n, IdentityQuat());
    offsets_.assign(n, Vec3(0));
    touched_.assign(n, 0);
    moved_.assign(n, 0);
    // Zeros and identities, not the rest pose: world positions mean nothing after a reset until
    // SolveWorld has run.
    worldPositions_.assign(n, Vec3(0));
    worldRotations_.assign(n, IdentityQuat());
}

void Pose::Rotate(int bone, Vec3 eulerDegrees) {
    if (bone < 0) return;
    RotateBy(bone, Euler(eulerDegrees));
}

void Pose::RotateBy(int bone, const Quat& q) {
    if (bone < 0) return;
    // The new turn acts in the bone's already turned frame, so the order of calls matters.
    // Normalizing keeps rounding errors from building up over many overlays.
    rotations_[bone] = glm::normalize(rotations_[bone] * q);
    touched_[bone] = 1;
}

void Pose::SetRotation(int bone, const Quat& local) {
    if (bone < 0) return;
    rotations_[bone] = glm::normalize(local);
    touched_[bone] = 1;
}

void Pose::Move(int bone, Vec3 offset) {
    if (bone < 0) return;
    offsets_[bone] += offset;
    moved_[bone] = 1;
}

Vec3 Pose::LocalPosition(int bone) const {
    return rig_->RestLocal(bone) + offsets_[bone];
}

void Pose::Bend(const std::vector<int>& chain, Vec3 totalDegrees, float taper) {
    if (chain.empty()) return;
    const float n = static_cast<float>(chain.size());
    // Weights 1 + taper·i, normalised to sum to one.
    const float sum = n + taper * n * (n - 1) / 2;
    // With three bones and a taper of 1 the sum is 6 and the weights are 1/6, 2/6 and 3/6, so 30
    // degrees splits into 5, 10 and 15.
    for (std::size_t i = 0; i < chain.size(); ++i) {
        const float w = (1 + taper * static_cast<float>(i)) / sum;
        Rotate(chain[i], totalDegrees * w);
    }
}

Quat Pose::ParentWorldRotation(int bone) const {
    const int parent = rig_->Parent(bone);
    return parent < 0 ? IdentityQuat() : worldRotations_[parent];
}

Vec3 Pose::ParentWorldPosition(int bone) const {
    const int parent = rig_->Parent(bone);
    return parent < 0 ? Vec3(0) : worldPositions_[parent];
}

void Pose::SolveBone(int b) {
    const Quat parentRotation = ParentWorldRotation(b);
    worldPositions_[b] = ParentWorldPosition(b) + parentRotation * LocalPosition(b);
    worldRotations_[b] = glm::normalize(parentRotation * rotations_[b]);
}

void Pose::SolveWorld() {
    // Plain index order is enough because bones are stored parents first, so a parent's world pose
    // is ready when its child reads it.
    for (std::size_t i = 0; i < rig_->boneCount(); ++i) SolveBone(static_cast<int>(i));
}

void Pose::SolveWorldExcept(std::span<const int> skipped) {
    skip_.assign(rig_->boneCount(), 0);
    for (const int root : skipped) {
        const int* first = rig_->subtreeBones.data() + rig_->subtreeStart[root];
        const int* last = rig_->subtreeBones.data() + rig_->subtreeStart[root + 1];
        for (const int* at = first; at != last; ++at) skip_[*at] = 1;
    }
    // Skipped bones keep their old world values, which are out of date until the caller solves
    // them.
    for (std::size_t i = 0; i < rig_->boneCount(); ++i) {
        if (!skip_[i]) SolveBone(static_cast<int>(i));
    }
}

void Pose::SolveSubtree(int bone) {
    const int* first = rig_->subtreeBones.data() + rig_->subtreeStart[bone];
    const int* last = rig_->subtreeBones.data() + rig_->subtreeStart[bone + 1];
    for (const int* at = first; at != last; ++at) SolveBone(*at);
}

void Pose::Aim(int bone, int child, Vec3 direction) {
    if (bone < 0 || child < 0 || glm::length(direction) < 1e-6f) return;
    const Quat parent = ParentWorldRotation(bone);
    // The direction to the child as the bone stands now, taken from the child's rest offset
    // without any Move on it.
    const Vec3 current = parent * rotations_[bone] * rig_->RestLocal(child);
    if (glm::length(current) < 1e-6f) return;
    const Quat world = FromToRotation(current, direction) * parent * rotations_[bone];
    // The correction was applied in the model frame; taking the parent's rotation off again gives
    // the local one.
    SetRotation(bone, Inverse(parent) * world);
    SolveSubtree(bone);
}

bool Pose::SolveLimb(const RigLimb& limb, Vec3 target, Vec3 pole, const Quat& lowerWorld) {
    if (!limb.present()) return false;
    // The joint is computed from the parent, so the upper bone's own world pose need not be
    // current.
    const Vec3 a = ParentWorldPosition(limb.upper) +
                   ParentWorldRotation(limb.upper) * LocalPosition(limb.upper);
    const Vec3 upperRest = rig_->RestLocal(limb.middle);
    const Vec3 middleRest = rig_->RestLocal(limb.lower);
    // Lengths come from the rest offsets, so a Move on the middle or lower bone is not accounted
    // for here.
    const float lu = glm::length(upperRest);
    const float lm = glm::length(middleRest);
    Vec3 toTarget = target - a;
    float d = glm::length(toTarget);
    if (d < 1e-5f || lu < 1e-5f || lm < 1e-5f) return false;
    const Vec3 dir = toTarget / d;
    // Keeps the triangle solvable. With lengths 1 and 0.8 the distance stays between about 0.202
    // and 1.798; a target farther away leaves the limb almost straight, pointing at it but short
    // of it.
    d = std::clamp(d, std::abs(lu - lm) * 1.01f + 1e-4f, (lu + lm) * 0.999f);

    // The middle joint lies in the plane of the reach and the pole.
    Vec3 side = pole - dir * glm::dot(pole, dir);
    // A pole along the reach gives no side to bend to. The up axis then supplies one, unless the
    // reach is itself near vertical and the cross product would shrink toward zero.
    if (glm::length(side) < 1e-5f) side = std::abs(dir.y) < 0.9f ? glm::cross(dir, kUp) : kRight;
    side = glm::normalize(side);
    // Law of cosines for the angle at the upper joint. With both lengths and the distance at 1 the
    // cosine is 0.5, so the middle joint sits halfway along the reach and 0.866 to the side.
    const float cosA = std::clamp((lu * lu + d * d - lm * lm) / (2 * lu * d), -1.0f, 1.0f);
    const float sinA = std::sqrt(1 - cosA * cosA);
    const Vec3 middle = a + (dir * cosA + side * sinA) * lu;
    const Vec3 end = a + dir * d;

    const Quat parent = ParentWorldRotation(limb.upper);
    const Quat upperWorld = FromToRotation(parent * upperRest, middle - a) * parent;
    // Locals are set from the top down, since the middle bone's needs the new upper rotation and
    // the lower bone's the new middle one.
    SetRotation(limb.upper, Inverse(parent) * upperWorld);
    const Quat middleWorld = FromToRotation(upperWorld * middleRest, end - middle) * upperWorld;
    SetRotation(limb.middle, Inverse(upperWorld) * middleWorld);
    SetRotation(limb.lower, Inverse(middleWorld) * lowerWorld);
    SolveSubtree(limb.upper);
    return true;
}

void Pose::BlendToward(const Pose& other, float t) {
    // Outside 0 to 1 the weight is clamped. Even at 0 the flags of the other pose are merged in.
    t = std::clamp(t, 0.0f, 1.0f);
    for (std::size_t b = 0; b < rotations_.size(); ++b) {
        rotations_[b] = Slerp(rotations_[b], other.rotations_[b], t);
        offsets_[b] += (other.offsets_[b] - offsets_[b]) * t;
        touched_[b] |= other.touched_[b];
        moved_[b] |= other.moved_[b];
    }
}

AnimationClipPtr SampleClip(const Rig& rig, std::string name, float length, bool loop, int keys,
                            const PoseFunction& poseFn) {
    keys = std::max(keys, 2);
    const std::size_t n = rig.boneCount();
    std::vector<std::vector<Quat>> rotations(keys + 1, std::vector<Quat>(n));
    std::vector<std::vector<Vec3>> positions(keys + 1, std::vector<Vec3>(n));
    std::vector<char> touched(n, 0), moved(n, 0);
    Pose pose(rig);
    for (int k = 0; k <= keys; ++k) {
        // The pose function is not called at u = 1 for a loop; the copied first key stands in.
        if (loop && k == keys) {
            rotations[k] = rotations[0];
            positions[k] = positions[0];
            break;
        }
        // One Pose serves all keys, so it is cleared first or the edits of earlier keys would add
        // up.
        pose.Reset();
        poseFn(static_cast<float>(k) / static_cast<float>(keys), pose);
        for (std::size_t b = 0; b < n; ++b) {
            const int bone = static_cast<int>(b);
            rotations[k][b] = pose.Rotation(bone);
            positions[k][b] = pose.LocalPosition(bone);
            touched[b] |= pose.Touched(bone);
            moved[b] |= pose.Moved(bone);
        }
    }

    auto clip = std::make_shared<AnimationClip>(std::move(name), length, loop);
    const auto timeOf = [&](int at) { return length * static_cast<float>(at) / keys; };
    // A bone that holds still gets its first value at both ends; otherwise every key.
    const auto emit = [&](bool still, auto& out, auto&& valueAt) {
        if (still) {
            out.push_back({timeOf(0), valueAt(0)});
            out.push_back({timeOf(keys), valueAt(keys)});
            return;
        }
        out.reserve(static_cast<std::size_t>(keys) + 1);
        for (int k = 0; k <= keys; ++k) out.push_back({timeOf(k), valueAt(k)});
    };
    for (std::size_t b = 0; b < n; ++b) {
        if (!touched[b] && !moved[b]) continue;
        BoneCurve curve{rig.layout->bones[b].name, {}, {}};
        if (touched[b]) {
            // Keys are compared with the first one, not with their neighbours, so a slow drift
            // made of tiny steps still counts as motion.
            bool still = true;
            for (int k = 1; k <= keys && still; ++k) {
                still = !(Angle(rotations[k][b], rotations[0][b]) > 1e-3f);
            }
            emit(still, curve.rotations, [&](int k) { return rotations[k][b]; });
        }
        if (moved[b]) {
            bool still = true;
            for (int k = 1; k <= keys && still; ++k) {
                still = !(glm::length(positions[k][b] - positions[0][b]) > 1e-5f);
            }
            emit(still, curve.positions, [&](int k) { return positions[k][b]; });
        }
        clip->AddCurve(std::move(curve));
    }
    return clip;
}

}  // namespace dinosim::anim
