/*
 * Turns a skeleton in its bind pose and the species' proportions into the numbers of a body.
 * BoneSet flattens the node tree and puts the bones in model space. MeasureBody sizes the head,
 * then strings the tail, hips, spine, neck and head bones into one centre line with a
 * cross-section at each point. The head has to come first because the end of the neck is cut to
 * fit the skull. Sample and NearestS read the finished line, in fractions that run from 0 at the
 * tail tip to 1 at the head.
 */
#include "content/template/body_shape.h"

#include <algorithm>
#include <cmath>

#include "platform/core/node.h"

namespace dinosim {

// --- bones -----------------------------------------------------------------------------------

BoneSet::BoneSet(const Node& model, Node& rootBone) {
    // Positions go through the inverse of the model's own transform, so where the creature stands
    // in the world drops out of the measured shape.
    const Mat4 toModel = model.worldToLocalMatrix();
    // Each entry pairs a node with its parent's index, -1 for the root bone. A node gets its index
    // when it is popped, before its children are pushed, so a parent's index is always lower than
    // its children's.
    std::vector<std::pair<Node*, int>> stack{{&rootBone, -1}};
    while (!stack.empty()) {
        auto [node, parent] = stack.back();
        stack.pop_back();
        const int index = static_cast<int>(nodes_.size());
        nodes_.push_back(node);
        parents_.push_back(parent);
        positions_.push_back(Vec3(toModel * Vec4(node->position(), 1.0f)));
        // emplace keeps an existing entry, so of two bones with the same name Find returns the one
        // met first.
        index_.emplace(node->name(), index);
        // Children in reverse so they come off the stack in child order.
        for (std::size_t i = node->childCount(); i-- > 0;)
            stack.push_back({node->GetChild(i), index});
    }
}

int BoneSet::Find(const std::string& name) const {
    if (name.empty()) return -1;
    const auto it = index_.find(name);
    return it == index_.end() ? -1 : it->second;
}

// Looks the children up by name, in node order. A bone of -1 gives an empty list, so the result of
// a failed Find can be passed straight in.
std::vector<int> BoneSet::Children(int bone) const {
    std::vector<int> out;
    if (bone < 0) return out;
    const Node* node = nodes_[bone];
    for (std::size_t i = 0; i < node->childCount(); ++i) {
        const int child = Find(node->GetChild(i)->name());
        if (child >= 0) out.push_back(child);
    }
    return out;
}

// --- trunk sampling --------------------------------------------------------------------------

namespace {

// Passes through p1 at t = 0 and p2 at t = 1. p0 and p3 only shape the tangents there, (p2 - p0) /
// 2 and (p3 - p1) / 2, so neighbouring stretches join without a kink.
Vec3 CatmullRom(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, float t) {
    const float t2 = t * t, t3 = t2 * t;
    return 0.5f * ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
}

// Eases from 0 to 1 with zero slope at both ends: 0.25 gives about 0.156, 0.5 gives 0.5. Expects t
// within 0..1.
float Smooth(float t) {
    return t * t * (3 - 2 * t);
}

// Cross-sections of the trunk at its landmarks, in units of the body's half-width.
struct PlanSections {
    Section hips, belly, chest, neckBase, tailBase;
    // Exponent of the tail's taper in MeasureBody: the higher it is, the sooner the tail thins.
    // Halfway along, 1.0 leaves 0.535 of the base section and 1.6 about 0.377.
    float tailPower = 1.3f;
};

// Features pick another set within some plans. The shell is tested before the claws, so a swimmer
// with both gets the shell's sections.
PlanSections SectionsOf(const SpeciesData& s) {
    switch (s.bodyPlan) {
        case BodyPlan::LargeBiped:
            return {{0.85f, 0.55f, 0.75f}, {1.0f, 0.6f, 0.95f},   {0.85f, 0.55f, 0.8f},
                    {0.5f, 0.45f, 0.55f},  {0.62f, 0.55f, 0.58f}, 1.4f};
        case BodyPlan::SmallBiped:
            return {{0.9f, 0.55f, 0.7f},  {1.0f, 0.6f, 0.85f}, {0.85f, 0.55f, 0.75f},
                    {0.42f, 0.4f, 0.45f}, {0.58f, 0.5f, 0.5f}, 1.2f};
        case BodyPlan::Quadruped:
            if (s.HasFeature(BodyFeature::Armor)) {
                return {{0.95f, 0.45f, 0.7f}, {1.05f, 0.5f, 0.85f}, {0.95f, 0.45f, 0.75f},
                        {0.55f, 0.4f, 0.45f}, {0.6f, 0.42f, 0.45f}, 1.1f};
            }
            return {{0.9f, 0.6f, 0.75f}, {1.0f, 0.65f, 0.95f}, {0.9f, 0.6f, 0.85f},
                    {0.5f, 0.45f, 0.5f}, {0.6f, 0.5f, 0.55f},  1.3f};
        case BodyPlan::Sauropod:
            return {{0.85f, 0.6f, 0.8f},   {1.0f, 0.7f, 1.0f},  {0.9f, 0.65f, 0.9f},
                    {0.42f, 0.42f, 0.48f}, {0.55f, 0.5f, 0.5f}, 1.6f};
        case BodyPlan::Sprawler:
            return {{0.85f, 0.45f, 0.5f}, {1.0f, 0.5f, 0.6f},    {0.85f, 0.45f, 0.5f},
                    {0.55f, 0.35f, 0.4f}, {0.65f, 0.45f, 0.45f}, 1.1f};
        case BodyPlan::Flyer:
            return {{0.7f, 0.5f, 0.6f},    {1.0f, 0.6f, 0.8f}, {0.9f, 0.65f, 0.75f},
                    {0.32f, 0.32f, 0.32f}, {0.2f, 0.2f, 0.2f}, 1.0f};
        case BodyPlan::Swimmer:
            if (s.proportions.shellSize > 0) {  // a turtle under its shell
                return {{0.8f, 0.3f, 0.3f},    {0.9f, 0.35f, 0.3f},  {0.8f, 0.3f, 0.3f},
                        {0.18f, 0.16f, 0.16f}, {0.1f, 0.08f, 0.08f}, 1.0f};
            }
            if (s.HasFeature(BodyFeature::Claws)) {  // a flat arthropod
                return {{0.7f, 0.22f, 0.2f},  {1.0f, 0.28f, 0.25f},  {0.9f, 0.26f, 0.24f},
                        {0.7f, 0.24f, 0.22f}, {0.35f, 0.15f, 0.15f}, 1.0f};
            }
            return {{0.85f, 0.7f, 0.8f},  {1.0f, 0.75f, 0.9f}, {0.9f, 0.7f, 0.8f},
                    {0.55f, 0.5f, 0.55f}, {0.6f, 0.6f, 0.6f},  1.2f};
        case BodyPlan::Fish:
            return {{0.62f, 0.85f, 0.85f}, {0.7f, 0.95f, 0.95f},  {0.68f, 0.9f, 0.9f},
                    {0.64f, 0.86f, 0.86f}, {0.45f, 0.65f, 0.65f}, 1.0f};
        case BodyPlan::ShelledSwimmer:
            return {{0.35f, 0.35f, 0.35f}, {0.4f, 0.4f, 0.4f}, {0.45f, 0.45f, 0.45f},
                    {0.5f, 0.5f, 0.5f},    {0.1f, 0.1f, 0.1f}, 1.0f};
    }
    return {};
}

// Skull height and width at its back, as shares of the mouth line's length.
void SkullSize(const SpeciesData& s, float& height, float& width) {
    // Stands for plans without a case of their own, such as SmallBiped.
    height = 0.42f, width = 0.36f;
    switch (s.bodyPlan) {
        case BodyPlan::LargeBiped:
            height = 0.5f, width = 0.4f;
            break;
        case BodyPlan::Quadruped:
            height = 0.45f, width = 0.4f;
            break;
        case BodyPlan::Sauropod:
            height = 0.42f, width = 0.36f;
            break;
        case BodyPlan::Flyer:
            height = 0.2f, width = 0.15f;
            break;
        case BodyPlan::Swimmer:
            height = 0.32f, width = 0.3f;
            break;
        case BodyPlan::Fish:
            height = 0.55f, width = 0.45f;
            break;
        case BodyPlan::ShelledSwimmer:
            height = 0.75f, width = 0.75f;
            break;
        case BodyPlan::Sprawler:
            height = 0.3f, width = 0.34f;
            break;
        default:
            break;
    }
    // Scales whatever the plan chose: a flyer's 0.2 by 0.15 becomes 0.15 by 0.12. The clawed
    // swimmer below assigns its values and comes last, so a long snout has no effect on it.
    if (s.HasFeature(BodyFeature::LongSnout)) height *= 0.75f, width *= 0.8f;
    if (s.bodyPlan == BodyPlan::Swimmer && s.HasFeature(BodyFeature::Claws))
        height = 0.3f, width = 0.6f;
}

}  // namespace

// The centre and direction follow a curve through the points, while size and bone weights are
// blended within the stretch. With no points the defaults come back; with one, the axes and t keep
// their defaults.
TrunkSample BodyShape::Sample(float s) const {
    TrunkSample out;
    if (trunk.empty()) return out;
    if (trunk.size() == 1) {
        out.centre = trunk[0].position;
        out.size = trunk[0].size;
        out.blend = BoneBlend::One(trunk[0].owner);
        return out;
    }
    s = std::clamp(s, 0.0f, 1.0f);
    // Stops at the stretch whose end is at or past s, and at the last one at the latest, so
    // trunk[i + 1] exists even for s = 1.
    std::size_t i = 0;
    while (i + 2 < trunk.size() && s > trunk[i + 1].s) ++i;
    // Two points in the same place make a stretch of no length; the floor keeps the division
    // finite.
    const float span = std::max(trunk[i + 1].s - trunk[i].s, 1e-6f);
    const float f = std::clamp((s - trunk[i].s) / span, 0.0f, 1.0f);
    const Vec3& p1 = trunk[i].position;
    const Vec3& p2 = trunk[i + 1].position;
    // At either end of the trunk the missing neighbour is made by continuing the stretch in a
    // straight line.
    const Vec3 p0 = i > 0 ? trunk[i - 1].position : p1 - (p2 - p1);
    const Vec3 p3 = i + 2 < trunk.size() ? trunk[i + 2].position : p2 + (p2 - p1);
    out.centre = CatmullRom(p0, p1, p2, p3, f);
    // Takes the direction from a small step to both sides of f. At the ends of the stretch one
    // side is clamped, which leaves a shorter, one-sided step.
    out.forward = CatmullRom(p0, p1, p2, p3, std::min(f + 0.02f, 1.0f)) -
                  CatmullRom(p0, p1, p2, p3, std::max(f - 0.02f, 0.0f));
    out.forward = glm::length(out.forward) > 1e-6f ? glm::normalize(out.forward) : Vec3(0, 0, 1);
    FrameAlong(out.forward, Vec3(0, 1, 0), out.side, out.up);
    out.size = Section::Lerp(trunk[i].size, trunk[i + 1].size, Smooth(f));

    // Skinning: the bone carrying this stretch, shading into its neighbours' toward the joints.
    const int owner = trunk[i].owner;
    const int before = i > 0 ? trunk[i - 1].owner : owner;
    const int after =
        i + 2 < trunk.size() ? trunk[i + 1].owner : (head.head >= 0 ? head.head : owner);
    // The weights add up to 1: f = 0.5 is all owner, f = 0.25 is 0.75 owner and 0.25 before. At a
    // joint both bones have 0.5 whichever stretch is sampled, so the skin does not jump there.
    out.blend.Add(owner, 1 - std::abs(0.5f - f));
    if (f < 0.5f)
        out.blend.Add(before, 0.5f - f);
    else
        out.blend.Add(after, f - 0.5f);
    // The trunk takes only its share of the hide: with head.t = 0.8, the middle of the trunk is at
    // t = 0.4.
    out.t = s * head.t;
    return out;
}

// Measures against the straight lines between trunk points, not the curve Sample follows, so the
// two differ slightly where the body bends. On a tie the stretch nearer the tail wins, and a trunk
// of fewer than two points gives 0.
float BodyShape::NearestS(const Vec3& point) const {
    float best = 0, bestDistance = 1e30f;
    for (std::size_t i = 0; i + 1 < trunk.size(); ++i) {
        const Vec3 a = trunk[i].position, b = trunk[i + 1].position;
        const Vec3 ab = b - a;
        const float len2 = std::max(glm::dot(ab, ab), 1e-9f);
        const float f = std::clamp(glm::dot(point - a, ab) / len2, 0.0f, 1.0f);
        const float d = glm::length(point - (a + ab * f));
        if (d < bestDistance) {
            bestDistance = d;
            best = trunk[i].s + (trunk[i + 1].s - trunk[i].s) * f;
        }
    }
    return best;
}

BodyShape MeasureBody(const SpeciesData& species, const SkeletonRoles& roles, const Node& model,
                      Node& rootBone) {
    BodyShape shape(species, roles, model, rootBone);
    const BoneSet& b = shape.bones;
    const BodyProportions& p = species.proportions;
    // Without a stated width the body is a fifth as wide as it is long, and the length counts as
    // at least 0.5. A length of 6 gives a width of 1.2 and a half-width of 0.6.
    shape.halfWidth = 0.5f * (p.bodyWidth > 0 ? p.bodyWidth : 0.2f * std::max(p.length, 0.5f));
    const float W = shape.halfWidth;
    const PlanSections plan = SectionsOf(species);

    // Head first: the neck narrows to fit it.
    HeadShape& h = shape.head;
    h.head = b.Find(roles.head), h.jaw = b.Find(roles.jaw), h.tip = b.Find(roles.headTip);
    // The mouth line needs all three bones. If one is missing the HeadShape defaults stay, and a
    // head bone alone still has its neck fitted to them below.
    if (h.head >= 0 && h.jaw >= 0 && h.tip >= 0) {
        h.hinge = b.Pos(h.jaw);
        h.snout = b.Pos(h.tip);
        h.length = std::max(glm::length(h.snout - h.hinge), 1e-3f);
        h.forward = (h.snout - h.hinge) / h.length;
        FrameAlong(h.forward, Vec3(0, 1, 0), h.side, h.up);
        SkullSize(species, h.height, h.width);
        h.height *= h.length, h.width *= h.length;
    }

    // The centre line from the tail tip to the head, each stretch with the bone that moves it.
    const int root = b.Find(roles.root);
    std::vector<int> tail, spine, neck;
    for (const auto& n : roles.tail)
        if (int i = b.Find(n); i >= 0) tail.push_back(i);
    for (const auto& n : roles.spine)
        if (int i = b.Find(n); i >= 0) spine.push_back(i);
    for (const auto& n : roles.neck)
        if (int i = b.Find(n); i >= 0) neck.push_back(i);
    // Without a root bone the trunk stays empty and the landmarks keep their defaults, though the
    // head is already measured.
    if (root < 0) return shape;

    struct Raw {
        Vec3 position;
        int owner;
        int role;  // 0 tail, 1 hips, 2 spine, 3 neck, 4 head
    };
    std::vector<Raw> raw;
    if (!tail.empty()) {
        const int last = tail.back();
        const int tailFin = b.Find(roles.tailFin);
        Vec3 tip;
        if (tailFin >= 0) {
            tip = b.Pos(tailFin);
        } else {
            // With no tail fin the tail runs on past its last bone by the same step that led to
            // it. A single tail bone takes that step from the root.
            const Vec3 before = tail.size() > 1 ? b.Pos(tail[tail.size() - 2]) : b.Pos(root);
            tip = b.Pos(last) + (b.Pos(last) - before);
        }
        raw.push_back({tip, last, 0});
        // The line runs from the tip to the hips, against the parent order, so the stretch leaving
        // a tail bone belongs to the bone before it. For tail bones A, B, C the owners from the
        // tip on are C, B, A and the root.
        for (std::size_t k = tail.size(); k-- > 0;) {
            raw.push_back({b.Pos(tail[k]), k > 0 ? tail[k - 1] : root, 0});
        }
    }
    raw.push_back({b.Pos(root), root, 1});
    for (int i : spine) raw.push_back({b.Pos(i), i, 2});
    for (int i : neck) raw.push_back({b.Pos(i), i, 3});
    if (h.head >= 0) raw.push_back({b.Pos(h.head), h.head, 4});

    // Arc length and the landmarks.
    std::vector<float> along(raw.size(), 0);
    for (std::size_t i = 1; i < raw.size(); ++i) {
        along[i] = along[i - 1] + glm::length(raw[i].position - raw[i - 1].position);
    }
    // The floor covers a trunk of a single point, where the fractions below would divide by zero.
    const float total = std::max(along.back(), 1e-4f);
    std::size_t hipsIndex = 0;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i].role == 1) hipsIndex = i;
    }
    const float tailLength = along[hipsIndex];
    // Without a spine the chest falls on the hips. Without a neck or head the neck starts at the
    // last point.
    std::size_t chestIndex = hipsIndex, neckStart = raw.size() - 1;
    for (std::size_t i = hipsIndex; i < raw.size(); ++i) {
        if (raw[i].role == 2) chestIndex = i;
    }
    for (std::size_t i = hipsIndex; i < raw.size(); ++i) {
        if (raw[i].role >= 3) {
            neckStart = i;
            break;
        }
    }
    const float spineLength = along[chestIndex] - along[hipsIndex];
    const float neckLength = along.back() - along[neckStart];

    const Section hips = plan.hips.Scaled(W), belly = plan.belly.Scaled(W);
    const Section chest = plan.chest.Scaled(W), neckBase = plan.neckBase.Scaled(W);
    const Section tailBase = plan.tailBase.Scaled(W);
    Section neckEnd = neckBase.Scaled(0.9f);
    if (h.head >= 0) {
        if (species.bodyPlan == BodyPlan::Fish) {
            // A fish's head is as deep as its body: the skull's top meets the back.
            neckEnd = neckBase.Scaled(0.9f);
            const Vec3 back = b.Pos(h.head) + h.up * neckBase.above;
            // The height is taken along the head's own up axis, from the hinge to the back, and is
            // kept to at least 0.3 of the mouth line in case the hinge lies close to the back or
            // above it.
            h.height = std::max(glm::dot(back - h.hinge, h.up), 0.3f * h.length);
            h.width = 1.9f * neckBase.halfWidth;
        } else {
            // Holds the neck to 0.72 of the skull's full width and 0.7 of its height, so the skull
            // stands out from it. A neck that is already slimmer keeps its size.
            neckEnd.halfWidth = std::min(neckEnd.halfWidth, 0.36f * h.width);
            neckEnd.above = std::min(neckEnd.above, 0.36f * h.height);
            neckEnd.below = std::min(neckEnd.below, 0.34f * h.height);
        }
    }

    for (std::size_t i = 0; i < raw.size(); ++i) {
        TrunkPoint point;
        point.position = raw[i].position;
        point.owner = raw[i].owner;
        point.s = along[i] / total;
        switch (raw[i].role) {
            case 0: {
                // Arc length counts from the tip, hence the 1 - here. At the tip the power term is
                // 0 and 0.07 of the base section remains, so the tail does not close to nothing.
                const float u = tailLength > 0 ? 1 - along[i] / tailLength : 0;  // 0 base, 1 tip
                point.size = tailBase.Scaled(0.93f * std::pow(1 - u, plan.tailPower) + 0.07f);
                break;
            }
            case 1:
                point.size = hips;
                break;
            case 2: {
                // The belly section falls halfway along the spine: u = 0.25 is half hips and half
                // belly, u = 1 is all chest. A spine of no length counts as chest.
                const float u = spineLength > 0 ? (along[i] - along[hipsIndex]) / spineLength : 1;
                point.size = u < 0.5f ? Section::Lerp(hips, belly, u / 0.5f)
                                      : Section::Lerp(belly, chest, (u - 0.5f) / 0.5f);
                break;
            }
            case 3: {
                // A bone halfway up the neck has u = 0.5 and is already 0.75 of the way to
                // neckEnd.
                const float u = neckLength > 0 ? (along[i] - along[neckStart]) / neckLength : 0;
                // Most of the narrowing comes early: a slim neck carries a small head.
                point.size = Section::Lerp(neckBase, neckEnd, 1 - (1 - u) * (1 - u));
                break;
            }
            default:
                point.size = neckEnd;
                break;
        }
        shape.trunk.push_back(point);
    }
    shape.hipsS = along[hipsIndex] / total;
    shape.chestS = along[chestIndex] / total;
    shape.neckBaseS = along[neckStart] / total;
    // The hide's t runs along the trunk and then the head, in proportion to their lengths.
    h.t = h.head >= 0 ? total / (total + h.length) : 1.0f;
    return shape;
}

}  // namespace dinosim
