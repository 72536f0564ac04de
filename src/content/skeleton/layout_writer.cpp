/*
 * Turns a species' proportions into usable dimensions and appends named bones to a skeleton layout
 * in chains. A chain helper feeds the index returned by Add back in as the parent of its next
 * bone, so parents land in the list before their children. The spine, neck, head and tail helpers
 * also record the names in SkeletonRoles, while the limb helper fills the LimbChain it is handed.
 * Builders add the root first and hang further chains on the returned indices.
 */
#include "content/skeleton/layout_writer.h"

#include <algorithm>
#include <cmath>

namespace dinosim::skeleton_detail {

namespace {

// Zero, negative and NaN values all count as missing, because none of them compares greater than
// 0.
float Or(float value, float fallback) {
    return value > 0 ? value : fallback;
}

}  // namespace

// Length is settled first because other fallbacks are shares of it, and hip before leg because the
// leg falls back to it. With only length 10 given, width is 2, hip and leg 3, head 1.2, neck and
// tail 0.4. Arm stays 0 when missing, which the walker builders test for.
Dimensions ResolveDimensions(const SpeciesData& species) {
    const BodyProportions& p = species.proportions;
    Dimensions d;
    d.length = Or(p.length, 1.0f);
    d.width = Or(p.bodyWidth, 0.2f * d.length);
    d.hip = Or(p.hipHeight, 0.3f * d.length);
    d.neck = Or(p.neckLength, 0.0f);
    d.tail = Or(p.tailLength, 0.0f);
    d.head = Or(p.headLength, 0.12f * d.length);
    d.leg = Or(p.legLength, d.hip);
    d.arm = Or(p.armLength, 0.0f);
    d.span = Or(p.wingSpan, 0.0f);
    d.fin = Or(p.finSize, 0.0f);
    d.shell = Or(p.shellSize, 0.0f);
    // Chains never collapse to a point: a bone of zero length has no direction to turn.
    d.neck = std::max(d.neck, 0.04f * d.length);
    // The walker builders divide by the tail length to limit droop, so this floor also keeps that
    // divisor above zero.
    d.tail = std::max(d.tail, 0.04f * d.length);
    return d;
}

int LayoutWriter::Add(const std::string& name, int parent, Vec3 modelPosition) {
    BoneDef bone;
    bone.name = name;
    bone.parent = parent;
    bone.modelPosition = modelPosition;
    // Plain subtraction is enough because rest rotations are all the identity. The parent must
    // already have been added, since its position is read here.
    bone.localPosition = parent < 0 ? modelPosition : modelPosition - Pos(parent);
    layout_.bones.push_back(std::move(bone));
    return static_cast<int>(layout_.bones.size()) - 1;
}

Vec3 LayoutWriter::Pos(int bone) const {
    return layout_.bones[bone].modelPosition;
}

// The reference points into the bone list, so a later Add may leave it dangling.
const std::string& LayoutWriter::Name(int bone) const {
    return layout_.bones[bone].name;
}

int AddSpine(LayoutWriter& w, SkeletonRoles& roles, int parent, int count, Vec3 start, Vec3 end) {
    int bone = parent;
    for (int i = 0; i < count; ++i) {
        // Dividing by count - 1 puts the last bone exactly on `end`: four bones get t = 0, 1/3,
        // 2/3, 1. A single bone would divide 0 by 0, so it sits at `start`.
        const float t = count == 1 ? 0.0f : static_cast<float>(i) / static_cast<float>(count - 1);
        const std::string name = "Spine" + std::to_string(i);
        bone = w.Add(name, bone, start + (end - start) * t);
        roles.spine.push_back(name);
    }
    return bone;
}

int AddNeckAndHead(LayoutWriter& w, SkeletonRoles& roles, int parent, int neckCount, Vec3 base,
                   Vec3 direction, float neckLength, float headLength, float headPitchDown) {
    // `direction` may have any length except zero, which has no unit vector.
    const Vec3 dir = glm::normalize(direction);
    int bone = parent;
    for (int i = 0; i < neckCount; ++i) {
        // Dividing by the full count leaves the neck's end free for the head: three bones sit at
        // 0, 1/3 and 2/3 of the neck length.
        const float t = static_cast<float>(i) / static_cast<float>(neckCount);
        const std::string name = "Neck" + std::to_string(i);
        bone = w.Add(name, bone, base + dir * (neckLength * t));
        roles.neck.push_back(name);
    }
    const Vec3 headPos = base + dir * neckLength;
    const float down = glm::radians(headPitchDown);
    const Vec3 headDir(0, -std::sin(down), std::cos(down));
    const int head = w.Add("Head", bone, headPos);
    // The jaw hinges just below and behind the eyes; the tip is the front of the mouth.
    const Vec3 below(0, -0.14f * headLength, 0);
    const int jaw = w.Add("Jaw", head, headPos + below + headDir * (0.12f * headLength));
    w.Add("Head_Tip", jaw, headPos + below * 1.3f + headDir * headLength);
    roles.head = "Head";
    roles.jaw = "Jaw";
    roles.headTip = "Head_Tip";
    return head;
}

int AddTail(LayoutWriter& w, SkeletonRoles& roles, int parent, int count, Vec3 start, float length,
            float droop) {
    int bone = parent;
    for (int i = 0; i < count; ++i) {
        // The last bone sits short of the tip so it still has a segment to swing.
        const float t = static_cast<float>(i) / static_cast<float>(count);
        // The 4% offset keeps the first bone from coinciding with a parent that sits at `start`,
        // as the walkers' root does. With six bones the last has t = 5/6 and lies at 84% of the
        // length; squaring t in the droop makes the tail curve down progressively.
        const float along = length * (0.04f + 0.96f * t);
        const std::string name = "Tail" + std::to_string(i);
        bone = w.Add(name, bone, start + Vec3(0, -droop * length * t * t, -along));
        roles.tail.push_back(name);
    }
    return bone;
}

int AddWalkingLimb(LayoutWriter& w, Side side, int parent, const LimbNames& names, Vec3 upper,
                   Vec3 middle, Vec3 lower, Vec3 ball, const std::vector<Vec3>& toes,
                   LimbChain& chain) {
    chain.upper = SideName(side, names.upper);
    chain.middle = SideName(side, names.middle);
    chain.lower = SideName(side, names.lower);
    const int u = w.Add(chain.upper, parent, upper);
    const int m = w.Add(chain.middle, u, middle);
    const int l = w.Add(chain.lower, m, lower);
    const int b = w.Add(SideName(side, names.ball), l, ball);
    // Toes become the ball's children in vector order, so the caller's ordering decides which toe
    // is child 0. Ball and toe names are not stored in the chain.
    for (std::size_t i = 0; i < toes.size(); ++i) {
        w.Add(SideName(side, names.toe + std::to_string(i)), b, toes[i]);
    }
    return l;
}

LimbNames HindLegNames() {
    return {"Hips", "Leg", "Foot0", "Foot1", "Toe"};
}

LimbNames ForeLegNames() {
    return {"Arm0", "Arm1", "Hand", "Hand1", "Finger"};
}

}  // namespace dinosim::skeleton_detail
