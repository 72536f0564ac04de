// The leg solvers share one procedure per leg (below, SolveLeg); what differs between them is
// a plan: which joints take which share of the leg angles, where the foot is measured and how
// the altitude error is formed. The plans are written for our rigs, whose bones all rest in the
// model's frame (see docs/ground.md): the hip and knee turns go about the knee's bend axis, the
// foot turns about the foot's own pitch (X) and roll (Z) axes. A planted leg finishes with a
// reach (Reach): a two-bone turn of hip and knee that sets the foot where it belongs.
#include "creature/ground/leg_solvers.h"

#include <algorithm>
#include <cmath>

#include "creature/ground/bone_pose.h"
#include "creature/manager.h"
#include "platform/core/node.h"
#include "platform/math/math.h"
#include "platform/terrain/terrain.h"
#include "platform/terrain/terrain_data.h"

namespace dinosim::ground {

namespace {

// A joint turn made of the leg's knee angle (X1) and its hip correction (Add).
struct Term {
    float x1 = 0, add = 0;
    float Of(float X1, float Add) const { return x1 * X1 + add * Add; }
};

// How the altitude error sets up its lowered foot point V, target W and reference R.
enum class AltForm {
    Quad,        // V = foot bone lowered by k, R at hip height over V
    Convex,      // as Quad, W from the toe
    FlyingFore,  // the walking fingers themselves, no lowering
    Lowered,     // V = foot point lowered by k, R = V raised by the leg's height
};

// Which way a straight leg's knee bends when its bones give no bend axis of their own.
enum class StraightBend { Right, Left, Outward };

struct FootTurn {
    bool used = false;
    ChildPath bone;
    float pitch = 0, roll = 0;  // shares of the foot angles X3 (pitch) and X2 (roll)
};

struct LegPlan {
    Term hip, knee;
    Term ankle;              // bone 3 about the knee's axis; `add` is scaled by the side factor
    float shoulderLift = 0;  // bone 1 about the body's forward axis, per degree of X1
    StraightBend straight = StraightBend::Right;
    ChildPath reach;      // the point the hip angle `a` is measured to
    ChildPath sidePoint;  // the foot point of the side factor
    ChildPath rollBone;   // whose right axis measures `b`
    ChildPath pitchBone;  // whose forward axis measures `c`
    FootTurn feet[2];
    AltForm form = AltForm::Quad;
    ChildPath soleBefore, soleAfter;  // the forms' foot point before and after the turns
    bool wingFinger = false;          // the foot bone's first child is a wing, not a sole
    bool toeRoots = true;             // the toes' own joints can touch, not just their tips
};

constexpr ChildPath kBone{};
constexpr ChildPath kChild0{0, -1};
constexpr ChildPath kChild1{1, -1};
constexpr ChildPath kChild2{2, -1};
constexpr ChildPath kToe{0, 0};
constexpr ChildPath kMiddleToe{0, 1};
constexpr ChildPath kFingerTip{1, 0};
constexpr ChildPath kToe2Tip{2, 0};

LegPlan QuadLeg(bool fore) {
    LegPlan p;
    p.hip = {0, -1};
    p.knee = {-2, 1};
    p.straight = fore ? StraightBend::Left : StraightBend::Right;
    p.feet[0] = {true, kBone, 1, 1};
    p.form = AltForm::Quad;
    p.soleBefore = p.soleAfter = kToe;
    return p;
}

LegPlan ConvexLeg(bool fore) {
    LegPlan p;
    // All four legs lift the upper bone and turn the lower one back by as much, so it stays
    // upright and the foot rises straight, toes as they were.
    (void)fore;
    p.hip = {2, 0};
    p.knee = {-2, 0};
    p.straight = StraightBend::Outward;
    p.reach = kToe;
    p.rollBone = p.pitchBone = kChild0;
    p.feet[0] = {true, kBone, 0.5f, 0.5f};
    p.feet[1] = {true, kChild0, 0.5f, 0.5f};
    p.form = AltForm::Convex;
    p.soleBefore = p.soleAfter = kToe;
    return p;
}

LegPlan FlyingLeg(bool fore) {
    LegPlan p;
    if (fore) {
        p.hip = {0, -1};
        p.knee = {-2.4f, 1};
        p.shoulderLift = 1;
        p.straight = StraightBend::Left;
        p.reach = kChild1;
        p.wingFinger = true;
        p.form = AltForm::FlyingFore;
        p.soleBefore = p.soleAfter = kFingerTip;
    } else {
        p.hip = {0, -1};
        p.knee = {-2, 0};
        p.ankle = {1, -1};
        p.sidePoint = p.rollBone = p.pitchBone = kChild2;
        p.form = AltForm::Lowered;
        p.soleBefore = p.soleAfter = kToe2Tip;
        p.toeRoots = false;  // four toes, each ending above the ground in a tip
    }
    p.feet[0] = {true, kBone, 1, 1};
    return p;
}

LegPlan BipedLeg(bool large, bool right) {
    LegPlan p;
    p.hip = {0, -1};
    p.knee = {-2, 0};
    p.ankle = {1, right ? -1.0f : 1.0f};
    p.sidePoint = kChild0;
    p.rollBone = large ? kMiddleToe : kToe;
    p.pitchBone = kChild0;
    p.feet[0] = {true, kChild0, 1, 1};
    p.form = AltForm::Lowered;
    p.soleBefore = p.soleAfter = kToe;
    return p;
}

// The creature's values of one leg: its ground sample, angles and measurements.
struct LegState {
    const Vec3& hit;
    const Vec3& norm;
    float &x1, &x2, &x3, &add;
    float &a, &b, &c, &alt;
};

LegState Front(Creature& c, bool right) {
    if (right)
        return {c.FR_HIT, c.FR_Norm, c.FR1, c.FR2, c.FR3, c.FR_Add, c.a1, c.b1, c.c1, c.alt1};
    return {c.FL_HIT, c.FL_Norm, c.FL1, c.FL2, c.FL3, c.FL_Add, c.a2, c.b2, c.c2, c.alt2};
}

// The hind legs; `set` picks the measurement slots (quadrupeds 3 and 4, bipeds 1 and 2).
LegState Back(Creature& c, bool right, bool bipedSet) {
    float& a = right ? (bipedSet ? c.a1 : c.a3) : (bipedSet ? c.a2 : c.a4);
    float& b = right ? (bipedSet ? c.b1 : c.b3) : (bipedSet ? c.b2 : c.b4);
    float& cc = right ? (bipedSet ? c.c1 : c.c3) : (bipedSet ? c.c2 : c.c4);
    float& alt = right ? (bipedSet ? c.alt1 : c.alt3) : (bipedSet ? c.alt2 : c.alt4);
    if (right) return {c.BR_HIT, c.BR_Norm, c.BR1, c.BR2, c.BR3, c.BR_Add, a, b, cc, alt};
    return {c.BL_HIT, c.BL_Norm, c.BL1, c.BL2, c.BL3, c.BL_Add, a, b, cc, alt};
}

// The world rotation of the bone at `path` under the foot bone (whose rotation is `foot`);
// where the rig lacks the child, its parent stands in.
Quat RotationAt(const Node& footBone, const Quat& foot, ChildPath path) {
    if (path.first < 0) return foot;
    const Node* child = footBone.GetChild(static_cast<std::size_t>(path.first));
    if (!child) return foot;
    const Quat first = ChildRotation(foot, *child);
    if (path.second < 0) return first;
    const Node* grandchild = child->GetChild(static_cast<std::size_t>(path.second));
    return grandchild ? ChildRotation(first, *grandchild) : first;
}

// What a solver needs of the body once per call.
struct Body {
    Vec3 position, up, right, forward;
    Vec3 floor;                // where the model stands: the plane its animation puts the feet on
    bool reach;                // planted legs reach for the ground
    const HeightField& field;  // the height field the ground is found on, if it is
};

struct Chain {
    Node* bone[3];
    BonePose parent, pose[3];

    void Refresh(int from) {
        for (int i = from; i < 3; ++i) pose[i] = ChildPose(i == 0 ? parent : pose[i - 1], *bone[i]);
    }
};

// The bones under the foot bone as the foot stands now: a solver asks for the same toes more
// than once between two turns (the sole, the side point, the reach, the sole's clearance), so
// each child's pose is worked out when first asked for and kept.
class FootChildren {
  public:
    FootChildren(const Node& footBone, const BonePose& foot) : bone_(footBone), foot_(foot) {}

    const Node& bone() const { return bone_; }

    BonePose Child(std::size_t i) const {
        if (i >= kKept) return ChildPose(foot_, *bone_.GetChild(i));
        if (!known_[i]) {
            child_[i].pose = ChildPose(foot_, *bone_.GetChild(i));
            known_[i] = true;
        }
        return child_[i].pose;
    }
    // The position of the bone at `path` (the foot bone itself where the rig lacks it).
    Vec3 At(ChildPath path) const {
        const Node* child = path.first < 0 ? nullptr : bone_.GetChild(std::size_t(path.first));
        if (!child) return foot_.position;
        const std::size_t first = std::size_t(path.first);
        const Node* grandchild =
            path.second < 0 ? nullptr : child->GetChild(std::size_t(path.second));
        if (!grandchild) {
            // Only its place is needed: no pose unless one is kept already.
            return first < kKept && known_[first] ? child_[first].pose.position
                                                  : foot_.Point(child->localPosition());
        }
        return Child(first).Point(grandchild->localPosition());
    }

  private:
    static constexpr std::size_t kKept = 6;
    // A kept pose, left unset until first worked out: a solver makes three of these per leg and
    // reads a few of the slots, so filling every slot with a default pose first would cost more
    // than the poses it keeps.
    union Slot {
        Slot() {}
        BonePose pose;
    };
    const Node& bone_;
    const BonePose& foot_;
    mutable Slot child_[kKept];
    mutable bool known_[kKept] = {};
};

// Euler(pitch, 0, roll) to the bit: the same three factors, with the unit axes' lengths and
// the zero yaw's sine and cosine known when compiling.
Quat PitchRoll(float pitch, float roll) {
    auto turn = [](float degrees, const Vec3& unitAxis) {
        return glm::angleAxis(degrees * Deg2Rad, unitAxis);
    };
    return turn(0, kUp) * turn(pitch, kRight) * turn(roll, kForward);
}

Vec3 BendAxis(const Chain& ch, const LegPlan& plan, const Body& body, float side) {
    const Vec3 n = glm::cross(ch.pose[1].position - ch.pose[0].position,
                              ch.pose[2].position - ch.pose[1].position);
    const float length = glm::length(n);
    if (length > 1e-6f) return n / length;
    switch (plan.straight) {
        case StraightBend::Right:
            return body.right;
        case StraightBend::Left:
            return -body.right;
        case StraightBend::Outward:
            return -side * body.forward;
    }
    return body.right;
}

// The ground under `point`: the plane through the sampled ground point with its normal (the
// sample lies under the foot bone, the sole a little ahead of it).
Vec3 GroundUnder(const Vec3& point, const Vec3& ground, const Vec3& normal) {
    if (std::abs(normal.y) < 1e-3f) return {point.x, ground.y, point.z};
    const float dy = (normal.x * (point.x - ground.x) + normal.z * (point.z - ground.z)) / normal.y;
    return {point.x, ground.y - dy, point.z};
}

// The altitude error in percent: positive while the ground is closer than the sole reaches.
// V is the animated sole, W the ground point mirrored through the sole as the turns left it,
// R a point at the leg's height above V; with the sole on the ground W is V and the error 0.
float AltitudeError(const LegPlan& plan, const Vec3& before, const Vec3& after, const Vec3& hip,
                    const Vec3& ground, const Vec3& up) {
    const Vec3 V = before;
    const Vec3 W = ground + (ground - after);
    const Vec3 R = plan.form == AltForm::Lowered
                       ? V + up * glm::length(V - hip)
                       : Vec3(V.x, V.y - (V.y - hip.y) - (V.y - ground.y), V.z);
    const float reach = glm::length(R - V);
    if (reach < 1e-6f) return 0;
    return (reach - glm::length(R - W)) * 100 / reach;
}

// The ground height below a point near one foot: the height field's own where the ground is
// found on it, else the plane of the ground found under the sole (one ray per foot).
struct FootGround {
    const HeightField& field;
    Vec3 point, normal;

    float Below(const Vec3& p) const {
        return field.data ? field.HeightAt(p) : GroundUnder(p, point, normal).y;
    }
};

// Without a height field the ground is found twice per foot, under the foot bone (`hit`, with
// its normal) and under the sole: the plane through both points, leaning sideways as the
// normal does, follows the ground under a long foot better than the normal alone.
Vec3 SecantNormal(const Vec3& hit, const Vec3& sole, const Vec3& normal) {
    const Vec3 along = sole - hit;
    const Vec3 side = glm::cross(along, normal);
    const Vec3 n = glm::cross(side, along);
    const float length = glm::length(n);
    if (length < 1e-6f) return normal;
    return n.y < 0 ? -n / length : n / length;
}

// How high the foot stands: the lowest of its sole points (the bones under the foot bone, down
// to the toe tips; a flyer's hand leaves its wing out, its hind foot counts the toe tips only)
// above the ground below each.
float SoleClearance(const FootChildren& foot, const LegPlan& plan, const FootGround& ground) {
    float lowest = 1e30f;
    const Node& footBone = foot.bone();
    for (std::size_t i = plan.wingFinger ? 1 : 0; i < footBone.childCount(); ++i) {
        const Node& child = *footBone.GetChild(i);
        const BonePose pose = foot.Child(i);
        if (plan.toeRoots || child.childCount() == 0) {
            lowest = std::min(lowest, pose.position.y - ground.Below(pose.position));
        }
        for (std::size_t j = 0; j < child.childCount(); ++j) {
            const Vec3 tip = pose.Point(child.GetChild(j)->localPosition());
            lowest = std::min(lowest, tip.y - ground.Below(tip));
        }
    }
    return lowest < 1e29f ? lowest : 0;
}

// A leg stretches no further than nearly straight (or as straight as the animation has it) and
// folds no tighter than a fifth of its length from hip to foot.
constexpr float kStraightest = 0.985f;
constexpr float kTightest = 0.2f;
// Beyond this share of its length a leg is stretched more than it stands comfortably: the
// body comes down instead.
constexpr float kComfortable = 0.95f;

// Sends the foot bone to `target` by turning the knee (the leg's length) and the hip (its
// direction) in the leg's plane, the foot keeping its world orientation, so whatever the
// solver laid flat stays flat. Returns how much longer than comfortable the leg would have to
// be to get there (negative while it has length to spare).
float Reach(Chain& ch, const Vec3& target, const Vec3& bend, float animatedLength) {
    const Vec3 hip = ch.pose[0].position, knee = ch.pose[1].position, foot = ch.pose[2].position;
    const float upper = glm::length(knee - hip), lower = glm::length(foot - knee);
    if (upper < 1e-4f || lower < 1e-4f) return 0;
    const float wanted = glm::length(target - hip);
    const float comfortable = std::max(animatedLength, kComfortable * (upper + lower));
    // A foot already there (within a millimetre) is left as it is.
    if (glm::dot(target - foot, target - foot) < 1e-6f) return wanted - comfortable;
    const float longest = std::max(animatedLength, kStraightest * (upper + lower));
    const float shortest = std::max(std::abs(upper - lower), kTightest * (upper + lower));
    const float length = std::clamp(wanted, shortest, longest);

    // The knee angle that gives the leg that length (law of cosines): the shin turned to it in
    // the leg's plane, on the side the knee bends to.
    const Vec3 toHip = (hip - knee) / upper;
    const Vec3 shin = foot - knee;
    Vec3 across = shin - toHip * glm::dot(shin, toHip);
    if (glm::dot(across, across) < 1e-10f * lower * lower) {
        // A straight leg: the way a small bend of the rig's own would move the foot.
        const Vec3 bent = AngleAxis(1, bend) * shin;
        across = bent - toHip * glm::dot(bent, toHip);
    }
    const float cosine = std::clamp(
        (upper * upper + lower * lower - length * length) / (2 * upper * lower), -1.0f, 1.0f);
    const float sine = std::sqrt(1 - cosine * cosine);
    const Vec3 goalShin = (toHip * cosine + glm::normalize(across) * sine) * lower;
    const Quat kneeWorld = glm::normalize(FromToRotation(shin, goalShin) * ch.pose[1].rotation);

    // The hip swings the foot onto the line toward the target; the foot keeps its orientation.
    const Quat swing = FromToRotation(knee + goalShin - hip, target - hip);
    const Quat hipWorld = glm::normalize(swing * ch.pose[0].rotation);
    const Quat footWorld = ch.pose[2].rotation;
    ch.bone[0]->SetLocalRotation(glm::normalize(glm::inverse(ch.parent.rotation) * hipWorld));
    ch.bone[1]->SetLocalRotation(glm::normalize(glm::inverse(ch.pose[0].rotation) * kneeWorld));
    ch.pose[0].rotation = hipWorld;
    ch.pose[1].rotation = swing * kneeWorld;
    ch.pose[1].position = hip + swing * (knee - hip);
    ch.bone[2]->SetLocalRotation(glm::normalize(glm::inverse(ch.pose[1].rotation) * footWorld));
    ch.pose[2].position = ch.pose[1].position + swing * goalShin;
    return wanted - comfortable;
}

// One leg of any solver: apply the angles, measure, and (when `planted`) record the hip
// correction and let the leg reach: the foot's lowest point meets the ground, lifted by as
// much as the animation lifts it off its own floor (a stepping foot stays a step). A leg
// missing a bone or a named child is left as animated. Returns how much longer than
// comfortable the leg would have to be (see Reach), or a large negative value when it did not
// reach.
float SolveLeg(const Limb& limb, const LegPlan& plan, LegState s, const Body& body,
               const GroundProbe& probe, bool planted) {
    constexpr float kNoNeed = -1e30f;
    if (!limb.complete()) return kNoNeed;
    Node& foot = *limb.lower;
    Chain ch{{limb.upper, limb.middle, limb.lower},
             limb.posed ? limb.parent : WorldPose(*limb.upper->parent()),
             {limb.upperPose, limb.middlePose, limb.foot}};
    if (!limb.posed) ch.Refresh(0);

    const FootChildren animated(foot, ch.pose[2]);
    const Vec3 soleBefore = animated.At(plan.soleBefore);
    const Vec3 hip = ch.pose[0].position;
    const float animatedLength = glm::length(ch.pose[2].position - hip);
    const float side = glm::dot(hip - body.position, body.right) >= 0 ? 1.0f : -1.0f;
    const float sideFactor =
        std::clamp(glm::cross(animated.At(plan.sidePoint) - body.position, hip - body.position).y,
                   -1.0f, 1.0f);
    const Vec3 bend = BendAxis(ch, plan, body, side);

    // Hip (or shoulder), then the angle it makes with the foot before the knee bends.
    ch.pose[0] = TurnAbout(*ch.bone[0], ch.parent, ch.pose[0], plan.hip.Of(s.x1, s.add), bend);
    if (plan.shoulderLift != 0) {
        // Raising the arm sideways: a right arm turns about the forward axis one way, a left
        // one the other.
        ch.pose[0] = TurnAbout(*ch.bone[0], ch.parent, ch.pose[0], -side * plan.shoulderLift * s.x1,
                               body.forward);
    }
    ch.Refresh(1);
    const float a = Angle(ch.pose[0].position - ch.pose[1].position,
                          ch.pose[0].position - FootChildren(foot, ch.pose[2]).At(plan.reach));

    // Knee, then the ankle's share of the bend.
    ch.pose[1] = TurnAbout(*ch.bone[1], ch.pose[0], ch.pose[1], plan.knee.Of(s.x1, s.add), bend);
    ch.Refresh(2);
    const float ankle = plan.ankle.x1 * s.x1 + plan.ankle.add * sideFactor * s.add;
    ch.pose[2] = TurnAbout(foot, ch.pose[1], ch.pose[2], ankle, bend);

    // The foot's tilt against the ground, sideways (b) and fore and aft (c), then the turns
    // that lay it on the ground.
    const Vec3 n = s.norm;
    const Quat rolled = RotationAt(foot, ch.pose[2].rotation, plan.rollBone);
    const Quat pitched =
        plan.pitchBone.first == plan.rollBone.first && plan.pitchBone.second == plan.rollBone.second
            ? rolled
            : RotationAt(foot, ch.pose[2].rotation, plan.pitchBone);
    s.b = Angle(rolled * kRight, n) - 90;
    s.c = Angle(pitched * kForward, -n) - 90;
    for (const FootTurn& turn : plan.feet) {
        if (!turn.used) continue;
        Node* bone = ChildAt(foot, turn.bone);
        if (!bone) continue;
        const Quat by = PitchRoll(turn.pitch * s.x3, turn.roll * s.x2);
        if (bone == &foot) {
            ch.pose[2] = TurnLocal(foot, ch.pose[1], ch.pose[2], by);
        } else {
            bone->SetLocalRotation(glm::normalize(bone->localRotation() * by));
        }
    }

    // The ground right under the sole; where a probe finds none, the plane of the foot's own
    // sample is carried over to it.
    Vec3 ground;
    if (body.field.data) {
        ground = {soleBefore.x, body.field.HeightAt(soleBefore), soleBefore.z};
    } else if (!probe.Point(soleBefore, ground)) {
        ground = GroundUnder(soleBefore, s.hit, s.norm);
    }
    const FootChildren turned(foot, ch.pose[2]);
    s.alt = AltitudeError(plan, soleBefore, turned.At(plan.soleAfter), hip, ground, body.up);
    s.a = a;
    if (!planted) return kNoNeed;
    s.add = Angle(ch.pose[0].position - ch.pose[1].position,
                  ch.pose[0].position - turned.At(plan.reach)) -
            a;

    if (!body.reach) return kNoNeed;
    const FootGround below{body.field, ground, SecantNormal(s.hit, ground, s.norm)};
    const float clearance = SoleClearance(turned, plan, below);
    const float lift = std::max(0.0f, glm::dot(soleBefore - body.floor, body.up));
    return Reach(ch, ch.pose[2].position - kUp * (clearance - lift), bend, animatedLength);
}

bool Planted(const Creature& c, IkType kind) {
    if (!c.isOnGround || c.isDead) return false;
    switch (kind) {
        case IkType::Convex:
            return !c.isConstrained && !c.isInWater;
        case IkType::Flying:
            return !c.isConstrained && !c.isOnLevitation;
        case IkType::LgBiped:
            return true;
        case IkType::Quad:
        case IkType::SmBiped:
            return !c.isConstrained;
        case IkType::None:
            break;
    }
    return false;
}

void Ease(LegState s, float limit, float f) {
    s.x1 += (KneeTarget(s.alt, limit) - s.x1) * f;
    s.x2 += (s.b - s.x2) * f;
    s.x3 += (s.c - s.x3) * f;
}

void Decay(LegState s, float f) {
    s.x1 += -s.x1 * f;
    s.x2 += -s.x2 * f;
    s.x3 += -s.x3 * f;
    s.add += -s.add * f;
}

}  // namespace

bool Limb::complete() const {
    return upper && middle && lower && upper->parent();
}

void WarmLimbs(const Limbs& limbs) {
    const Limb* all[] = {&limbs.frontRight, &limbs.frontLeft, &limbs.backRight, &limbs.backLeft};
    WarmLimbs({LimbBones{all[0]->upper, all[0]->middle, all[0]->lower},
               {all[1]->upper, all[1]->middle, all[1]->lower},
               {all[2]->upper, all[2]->middle, all[2]->lower},
               {all[3]->upper, all[3]->middle, all[3]->lower}});
}

void PoseLimbs(Limbs& limbs) {
    Limb* all[] = {&limbs.frontRight, &limbs.frontLeft, &limbs.backRight, &limbs.backLeft};
    for (int i = 0; i < 4; ++i) {
        Limb& limb = *all[i];
        if (!limb.complete()) continue;
        const Node* parent = limb.upper->parent();
        limb.parent = {};
        bool shared = false;
        for (int j = 0; j < i && !shared; ++j) {
            if (all[j]->posed && all[j]->upper->parent() == parent) {
                limb.parent = all[j]->parent;
                shared = true;
            }
        }
        if (!shared) limb.parent = WorldPose(*parent);
        limb.upperPose = ChildPose(limb.parent, *limb.upper);
        limb.middlePose = ChildPose(limb.upperPose, *limb.middle);
        limb.foot = ChildPose(limb.middlePose, *limb.lower);
        limb.posed = true;
    }
}

Vec3 SolePoint(IkType kind, bool fore, const Node& foot) {
    ChildPath path = kToe;
    if (kind == IkType::Flying) path = fore ? kFingerTip : kToe2Tip;
    const Node* sole = ChildAt(foot, path);
    return (sole ? sole : &foot)->position();
}

float KneeTarget(float alt, float limit) {
    return alt <= limit ? std::min(-alt, 0.0f) : -limit;
}

void SolveLegs(Creature& c, IkType kind, const Limbs& limbs, float, const GroundProbe& probe,
               const Vec3* floor) {
    const Node::WorldPose& root = c.GetNode().worldPose();
    // The probe's terrain as it read it, else the manager's (a probe made by hand).
    const HeightField field = probe.byRay ? HeightField()
                              : probe.field.data
                                  ? probe.field
                                  : HeightField(probe.manager ? probe.manager->t.Get() : nullptr);
    const Body body{root.position,
                    root.rotation * kUp,
                    root.rotation * kRight,
                    root.rotation * kForward,
                    floor ? *floor : root.position,
                    floor != nullptr,
                    field};
    const bool planted = Planted(c, kind);
    float stretch = -1e30f;  // the most any leg would have to stretch beyond comfortable
    switch (kind) {
        case IkType::Quad:
        case IkType::Convex:
        case IkType::Flying: {
            LegPlan (*plan)(bool) = kind == IkType::Quad     ? QuadLeg
                                    : kind == IkType::Convex ? ConvexLeg
                                                             : FlyingLeg;
            const LegPlan fore = plan(true), hind = plan(false);
            for (float need :
                 {SolveLeg(limbs.frontRight, fore, Front(c, true), body, probe, planted),
                  SolveLeg(limbs.frontLeft, fore, Front(c, false), body, probe, planted),
                  SolveLeg(limbs.backRight, hind, Back(c, true, false), body, probe, planted),
                  SolveLeg(limbs.backLeft, hind, Back(c, false, false), body, probe, planted)}) {
                stretch = std::max(stretch, need);
            }
            break;
        }
        case IkType::SmBiped:
        case IkType::LgBiped: {
            const bool large = kind == IkType::LgBiped;
            for (float need : {SolveLeg(limbs.backRight, BipedLeg(large, true), Back(c, true, true),
                                        body, probe, planted),
                               SolveLeg(limbs.backLeft, BipedLeg(large, false),
                                        Back(c, false, true), body, probe, planted)}) {
                stretch = std::max(stretch, need);
            }
            break;
        }
        case IkType::None:
            break;
    }
    // The body comes down as far as the most stretched leg needs, within its limit.
    if (stretch > -1e29f) {
        const float most = kind == IkType::Flying ? kMostFlyerBodyDrop : kMostBodyDrop;
        c.bodyDropGoal = std::clamp(c.bodyDropApplied + stretch, 0.0f, most * c.withersSize);
    }
}

void UpdateLegAngles(Creature& c, IkType kind) {
    if (kind == IkType::None) return;
    const bool active = Planted(c, kind);
    const bool biped = kind == IkType::SmBiped || kind == IkType::LgBiped;
    const float f = kind == IkType::Convex || kind == IkType::Quad ? 0.1f : 0.25f;
    c.bodyDrop += ((active ? c.bodyDropGoal : 0.0f) - c.bodyDrop) * f;
    if (biped) {
        const float limit = kind == IkType::SmBiped ? 60.0f : 55.0f;
        for (bool right : {true, false}) {
            const LegState s = Back(c, right, true);
            active ? Ease(s, limit, f) : Decay(s, f);
        }
        return;
    }
    const float foreLimit = kind == IkType::Flying ? 100.0f : kind == IkType::Quad ? 50.0f : 55.0f;
    const float hindLimit = kind == IkType::Flying ? 60.0f : foreLimit;
    for (bool right : {true, false}) {
        const LegState front = Front(c, right);
        const LegState back = Back(c, right, false);
        if (active) {
            Ease(front, foreLimit, f);
            Ease(back, hindLimit, f);
        } else {
            Decay(front, f);
            Decay(back, f);
        }
    }
}

}  // namespace dinosim::ground
