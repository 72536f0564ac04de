/*
 * Builds the skinned mesh of a creature from its BodyShape. BuildBodyMesh wraps the shape and one
 * mesh builder in a Build and hands it to the trunk, head, limb, appendage and feature steps in
 * turn, each adding geometry to that same builder. Trunk, skull, jaw, limbs and digits are lists
 * of rings (centre, axes, cross-section, bone weights, hide coordinate t) that AddLoft skins,
 * while eyes are ellipsoids and teeth and claws are cones. The skull tables shape the loft and
 * also place the eyes and teeth, through SkullHeight and SkullHalfWidth. Bone indices in the
 * weights refer to shape.bones, whose node list goes into the result beside the mesh.
 */
#include "content/template/body_mesh.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/template/body_parts.h"
#include "platform/core/node.h"
#include "platform/render/mesh.h"

namespace dinosim {

namespace body_parts {

// Eases from 0 to 1 with zero slope at both ends. Input outside 0..1 is clamped first, since the
// cubic would turn back beyond that range. For example, 0.25 gives 0.0625 * 2.5 = 0.156.
float Smooth(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Projects the point onto the trunk and takes the hide coordinate there, so a part attached at
// that point can continue the colours of the body around it.
float HideTAt(const BodyShape& shape, const Vec3& point) {
    return shape.Sample(shape.NearestS(point)).t;
}

namespace {

// --- profiles ----------------------------------------------------------------------------------

enum class SkullKind { Default, LongSnout, Flyer, Fish, Hood };

// The order of the tests decides: the three plans with a skull of their own win over the LongSnout
// feature, so a flyer that also has LongSnout still gets the Flyer skull.
SkullKind SkullKindOf(const SpeciesData& s) {
    if (s.bodyPlan == BodyPlan::ShelledSwimmer) return SkullKind::Hood;
    if (s.bodyPlan == BodyPlan::Flyer) return SkullKind::Flyer;
    if (s.bodyPlan == BodyPlan::Fish) return SkullKind::Fish;
    if (s.HasFeature(BodyFeature::LongSnout) || s.bodyPlan == BodyPlan::Swimmer) {
        return SkullKind::LongSnout;
    }
    return SkullKind::Default;
}

// Each entry holds s along the mouth line, then height and width as shares of the head's. Entries
// must stay in ascending s, because ProfileAt stops at the first one not below its argument. The
// first and last have zero size, which closes the skull to a point since LoftHeadPart adds no
// caps. The tables are static, so the returned reference stays valid.
const std::vector<ProfilePoint>& SkullProfile(SkullKind kind) {
    static const std::vector<ProfilePoint> kDefault = {
        {-0.24f, 0, 0},       {-0.18f, 0.8f, 0.85f}, {0.0f, 1, 1},        {0.3f, 0.95f, 0.9f},
        {0.62f, 0.7f, 0.62f}, {0.9f, 0.45f, 0.42f},  {1.0f, 0.32f, 0.3f}, {1.04f, 0, 0}};
    static const std::vector<ProfilePoint> kLongSnout = {
        {-0.24f, 0, 0},       {-0.18f, 0.8f, 0.85f}, {0.0f, 1, 1},
        {0.22f, 0.8f, 0.75f}, {0.5f, 0.45f, 0.42f},  {0.62f, 0.4f, 0.36f},
        {0.9f, 0.34f, 0.36f}, {1.0f, 0.28f, 0.3f},   {1.04f, 0, 0}};
    static const std::vector<ProfilePoint> kFlyer = {
        {-0.25f, 0, 0},        {-0.2f, 0.8f, 0.9f},   {0.0f, 1, 1},         {0.2f, 0.75f, 0.7f},
        {0.55f, 0.42f, 0.36f}, {0.62f, 0.38f, 0.32f}, {1.0f, 0.06f, 0.06f}, {1.02f, 0, 0}};
    static const std::vector<ProfilePoint> kFish = {
        {-0.14f, 0, 0},       {-0.1f, 1.05f, 1.05f}, {0.0f, 1, 1},         {0.4f, 0.85f, 0.85f},
        {0.62f, 0.7f, 0.72f}, {0.85f, 0.5f, 0.55f},  {1.0f, 0.32f, 0.38f}, {1.04f, 0, 0}};
    static const std::vector<ProfilePoint> kHood = {
        {-0.3f, 0, 0},       {-0.2f, 0.8f, 0.8f}, {0.0f, 1, 1}, {0.5f, 0.85f, 0.85f},
        {0.62f, 0.7f, 0.7f}, {0.9f, 0.4f, 0.4f},  {1.02f, 0, 0}};
    switch (kind) {
        case SkullKind::LongSnout:
            return kLongSnout;
        case SkullKind::Flyer:
            return kFlyer;
        case SkullKind::Fish:
            return kFish;
        case SkullKind::Hood:
            return kHood;
        default:
            return kDefault;
    }
}

// Same layout as the skull tables, but HeadRings hangs these heights below the mouth line.
// LongSnout and Hood share the thin jaw.
const std::vector<ProfilePoint>& JawProfile(SkullKind kind) {
    static const std::vector<ProfilePoint> kDefault = {{-0.05f, 0, 0},       {0.0f, 0.45f, 0.9f},
                                                       {0.35f, 0.36f, 0.8f}, {0.62f, 0.28f, 0.6f},
                                                       {1.0f, 0.16f, 0.28f}, {1.03f, 0, 0}};
    static const std::vector<ProfilePoint> kThin = {{-0.05f, 0, 0},       {0.0f, 0.4f, 0.9f},
                                                    {0.35f, 0.26f, 0.6f}, {0.62f, 0.2f, 0.4f},
                                                    {1.0f, 0.14f, 0.28f}, {1.03f, 0, 0}};
    static const std::vector<ProfilePoint> kFlyer = {{-0.05f, 0, 0},       {0.0f, 0.45f, 0.9f},
                                                     {0.35f, 0.3f, 0.6f},  {0.62f, 0.22f, 0.34f},
                                                     {1.0f, 0.05f, 0.06f}, {1.02f, 0, 0}};
    static const std::vector<ProfilePoint> kFish = {{-0.05f, 0, 0},       {0.0f, 0.5f, 0.95f},
                                                    {0.4f, 0.42f, 0.85f}, {0.62f, 0.36f, 0.7f},
                                                    {1.0f, 0.2f, 0.36f},  {1.03f, 0, 0}};
    switch (kind) {
        case SkullKind::LongSnout:
            return kThin;
        case SkullKind::Flyer:
            return kFlyer;
        case SkullKind::Fish:
            return kFish;
        case SkullKind::Hood:
            return kThin;
        default:
            return kDefault;
    }
}

// Interpolates linearly between the two entries around s; beyond the ends it returns the end entry
// itself. The profile must not be empty. In the default skull, s = 0.18 lies 0.6 of the way from 0
// to 0.3, giving height 1 - 0.05 * 0.6 = 0.97 and width 1 - 0.1 * 0.6 = 0.94.
ProfilePoint ProfileAt(const std::vector<ProfilePoint>& profile, float s) {
    if (s <= profile.front().s) return profile.front();
    for (std::size_t i = 1; i < profile.size(); ++i) {
        if (s <= profile[i].s) {
            const ProfilePoint& a = profile[i - 1];
            const ProfilePoint& b = profile[i];
            // The floor on the divisor avoids dividing by zero if two entries share the same s.
            const float f = (s - a.s) / std::max(b.s - a.s, 1e-6f);
            return {s, a.height + (b.height - a.height) * f, a.width + (b.width - a.width) * f};
        }
    }
    return profile.back();
}

}  // namespace

float SkullHeight(const BodyShape& shape, float s) {
    return ProfileAt(SkullProfile(SkullKindOf(*shape.species)), s).height * shape.head.height;
}

// The table holds full widths, hence the half. With a head width of 0.4, the default skull at s =
// 0.18 gives 0.5 * 0.94 * 0.4 = 0.188 to each side.
float SkullHalfWidth(const BodyShape& shape, float s) {
    return 0.5f * ProfileAt(SkullProfile(SkullKindOf(*shape.species)), s).width * shape.head.width;
}

Vec3 SkullTop(const BodyShape& shape, float s) {
    return shape.head.Mouth(s) + shape.head.up * SkullHeight(shape, s);
}

// --- trunk ---------------------------------------------------------------------------------------

void AddTrunk(Build& b) {
    const BodyShape& shape = b.shape;
    if (!shape.HasTrunk()) return;
    std::vector<Ring> rings;
    for (std::size_t i = 0; i + 1 < shape.trunk.size(); ++i) {
        const TrunkPoint& p = shape.trunk[i];
        const TrunkPoint& q = shape.trunk[i + 1];
        const float length = glm::length(q.position - p.position);
        // One ring per 0.6 half-widths of length, rounded up, so fat trunks get fewer rings than
        // thin ones of the same length. A stretch of 1.5 with half-width 1 gives 2.5, so 3 steps.
        // The lower bound keeps a ring even where two trunk points coincide.
        const int steps =
            std::clamp(static_cast<int>(std::ceil(length / (0.6f * shape.halfWidth))), 1, 4);
        for (int k = 0; k < steps; ++k) {
            // k stops short of q, which the next stretch adds as its own first ring, so no ring is
            // doubled where stretches meet. The very last point therefore needs the separate ring
            // after the loop.
            const TrunkSample sample =
                shape.Sample(p.s + (q.s - p.s) * static_cast<float>(k) / steps);
            rings.push_back(
                {sample.centre, sample.side, sample.up, sample.size, sample.blend, sample.t});
        }
    }
    const TrunkSample last = shape.Sample(1);
    rings.push_back({last.centre, last.side, last.up, last.size, last.blend, last.t});
    LoftStyle style;
    style.segments = 14;
    AddLoft(b.mesh, rings, style);
}

// --- head --------------------------------------------------------------------------------------

namespace {

// The rings of a skull (above the mouth line) or a jaw (below it).
std::vector<Ring> HeadRings(const BodyShape& shape, const std::vector<ProfilePoint>& profile,
                            bool skull, float from, float to, int bone) {
    const HeadShape& h = shape.head;
    std::vector<Ring> rings;
    for (const ProfilePoint& p : profile) {
        // Both bounds are inclusive, with a small tolerance. A beaked head calls this once up to
        // the split and once from it, and the ring at the split must land in both halves or a gap
        // would open between them. Bounds of -1 and 2 let every table entry through.
        if (p.s < from - 1e-4f || p.s > to + 1e-4f) continue;
        const float height = p.height * h.height;
        // Centred on the mouth line and flat along it: skull and jaw meet at the lips when the
        // mouth is closed, and the inside shows only when it opens.
        const float lip = 0.03f * height;
        Ring r;
        r.centre = h.Mouth(p.s);
        r.side = h.side;
        r.up = h.up;
        // The section is half-width, extent upwards, extent downwards. A skull has its full height
        // above the mouth line and only the thin lip below; a jaw is the reverse.
        r.size = skull ? Section{0.5f * p.width * h.width, height, lip}
                       : Section{0.5f * p.width * h.width, lip, height};
        // The whole ring follows a single bone, so the skull and the jaw each move rigidly and the
        // jaw does not stretch when the mouth opens.
        r.blend = BoneBlend::One(bone);
        // Carries the hide coordinate on from the neck: s = -0.2 gives h.t and s = 1.05 gives 1.
        // With h.t = 0.8, s = 0.425 is halfway and gives 0.9. Rings further back are held at h.t.
        r.t = h.t + (1 - h.t) * std::clamp((p.s + 0.2f) / 1.25f, 0.0f, 1.0f);
        rings.push_back(r);
    }
    return rings;
}

// Lofts `rings` twice: the outer arc with `outer` texture coordinates (hide, or horn for a beak),
// and the inner arc, which faces the inside of the mouth, in the mouth colour.
void LoftHeadPart(Build& b, const std::vector<Ring>& rings, bool skull, const UvMap& outer) {
    // The arcs are fractions of a turn around the ring, and the outer and inner arc of a part must
    // add up to a full turn to leave no slit. For the skull that is 0.54 (-0.27 to 0.27) plus 0.46
    // (0.27 to 0.73); for the jaw, 0.54 plus 0.46 centred the other way up. `rings` must not be
    // empty.
    LoftStyle style;
    style.segments = 12;
    style.capEnds = false;
    if (skull) {
        style.arcFrom = -0.27f, style.arcTo = 0.27f;
    } else {
        style.arcFrom = 0.23f, style.arcTo = 0.77f;
    }
    style.uv = outer;
    AddLoft(b.mesh, rings, style);
    // The copy keeps the open ends; arc, texture map and segment count are replaced before the
    // second loft.
    LoftStyle inner = style;
    if (skull) {
        inner.arcFrom = 0.27f, inner.arcTo = 0.73f;
    } else {
        inner.arcFrom = -0.23f, inner.arcTo = 0.23f;
    }
    // Across the mouth patch: the mouth's centre line to its edges; along: back to front.
    const float t0 = rings.front().t, t1 = rings.back().t;
    // t0 and t1 are captured by value. A d of 0.5 gives 0 across the patch and a d of 0 or 1 gives
    // 1, so both halves of the mouth mirror each other. The floor on the divisor covers rings that
    // all share one t.
    inner.uv = [t0, t1](float d, float t) {
        const float across = std::abs(d - 0.5f) * 2.0f;
        return skin_atlas::kMouth.At(across, (t - t0) / std::max(t1 - t0, 1e-5f));
    };
    inner.segments = 10;
    AddLoft(b.mesh, rings, inner);
}

void AddSkullAndJaw(Build& b, SkullKind kind) {
    const BodyShape& shape = b.shape;
    const SpeciesData& sp = *shape.species;
    const HeadShape& h = shape.head;
    const bool beak = sp.HasFeature(BodyFeature::Beak);
    // Only fish get a plated skull from Armor, and only on the skull: their jaw keeps the hide,
    // and a beaked head does not consult this flag.
    const bool armoured = sp.HasFeature(BodyFeature::Armor) && sp.bodyPlan == BodyPlan::Fish;
    const float split = 0.62f;  // where a beak begins (a profile point in every table)
    const UvMap hide = HideUv();
    const UvMap keratin = RectUv(skin_atlas::kKeratin);
    // Stretches the beak's own part of t over the whole length of the keratin patch. With from =
    // 0.9, t = 0.95 lands halfway along it. Passing the plain t would use just the far end of the
    // patch.
    auto keratinAlong = [](float from) {
        return UvMap([from](float d, float t) {
            return skin_atlas::kKeratin.At(
                d, std::clamp((t - from) / std::max(1 - from, 1e-4f), 0.0f, 1.0f));
        });
    };

    for (int part = 0; part < 2; ++part) {
        const bool skull = part == 0;
        const auto& profile = skull ? SkullProfile(kind) : JawProfile(kind);
        const int bone = skull ? h.head : h.jaw;
        if (!beak) {
            const auto rings = HeadRings(shape, profile, skull, -1, 2, bone);
            LoftHeadPart(b, rings, skull, skull && armoured ? keratin : hide);
            continue;
        }
        // The two halves are lofted separately because each loft takes one outer texture map.
        const auto back = HeadRings(shape, profile, skull, -1, split, bone);
        const auto front = HeadRings(shape, profile, skull, split, 2, bone);
        LoftHeadPart(b, back, skull, hide);
        // front.front() relies on the split being an entry in the table, which makes the first
        // front ring sit exactly where the beak begins.
        LoftHeadPart(b, front, skull, keratinAlong(front.front().t));
    }
}

void AddEyes(Build& b, SkullKind kind) {
    const BodyShape& shape = b.shape;
    const HeadShape& h = shape.head;
    const SpeciesData& sp = *shape.species;
    // `share` is the eye radius as a share of head length, `at` its place along the mouth line,
    // and `height` its level as a share of the skull's height there. Plans without a case keep
    // these values.
    float share = 0.075f, at = 0.18f, height = 0.66f;
    switch (sp.bodyPlan) {
        case BodyPlan::SmallBiped:
            share = 0.1f;
            break;
        case BodyPlan::Quadruped:
            share = 0.07f, at = 0.22f;
            break;
        case BodyPlan::Sauropod:
            share = 0.09f, at = 0.2f;
            break;
        case BodyPlan::Flyer:
            share = 0.06f, at = 0.08f, height = 0.7f;
            break;
        case BodyPlan::Fish:
            share = 0.08f, at = 0.25f, height = 0.65f;
            break;
        case BodyPlan::ShelledSwimmer:
            share = 0.14f, at = 0.3f;
            break;
        case BodyPlan::Swimmer:
            share = 0.08f, at = 0.12f;
            break;
        default:
            break;
    }
    if (kind == SkullKind::Hood) height = 0.55f;
    const float skullHeight = SkullHeight(shape, at);
    // The cap keeps the eye from outgrowing a shallow skull. With head length 1, head height 0.2
    // and the default plan, the skull is 0.194 high at 0.18, so the radius is 0.058 instead of
    // 0.075.
    const float radius = std::min(share * h.length, 0.3f * skullHeight);
    for (float sideSign : {1.0f, -1.0f}) {
        const Vec3 outward = glm::normalize(h.side * sideSign + h.forward * 0.25f + h.up * 0.15f);
        // Slightly inside the full half-width, because the skull is narrower at eye level than at
        // the mouth line, where the width is measured.
        const Vec3 surface = h.Mouth(at) + h.up * (height * skullHeight) +
                             h.side * (sideSign * 0.92f * SkullHalfWidth(shape, at));
        // Sinks the eyeball by about a third of its radius so it sits in the head instead of
        // resting on it.
        const Vec3 centre = surface - outward * (0.35f * radius);
        const Vec3 along = glm::normalize(glm::cross(h.up, outward)) * radius;
        // The texture map puts the middle of the image where u.y and u.z are both zero, on the
        // axis that points outward. The eyes go into their own submesh but follow the head bone.
        AddEllipsoid(
            b.mesh, centre, outward * radius, h.up * radius, along, BoneBlend::One(h.head),
            [](const Vec3& u) { return Vec2(0.5f + 0.5f * u.z, 0.5f + 0.5f * u.y); },
            SkinnedMeshBuilder::kEyesSubMesh, 5, 8);
    }
}

void AddTeeth(Build& b) {
    const BodyShape& shape = b.shape;
    const HeadShape& h = shape.head;
    const SpeciesData& sp = *shape.species;
    // Plant eaters and beaked animals get no teeth, and neither do shelled swimmers or swimmers
    // that have the Claws feature.
    if (sp.herbivorous || sp.HasFeature(BodyFeature::Beak)) return;
    if (sp.bodyPlan == BodyPlan::ShelledSwimmer) return;
    if (sp.bodyPlan == BodyPlan::Swimmer && sp.HasFeature(BodyFeature::Claws)) return;
    const int count = sp.bodyPlan == BodyPlan::Flyer ? 5 : 7;
    const float length = (sp.bodyPlan == BodyPlan::Flyer ? 0.05f : 0.075f) * h.length;
    const float radius = 0.022f * h.length;
    for (int k = 0; k < count; ++k) {
        // Spreads the teeth evenly from 0.18 to 0.92 of the mouth line. With seven teeth, k = 3
        // gives 0.18 + 0.74 * 0.5 = 0.55. The count is 5 or 7, so the divisor is not zero.
        const float s = 0.18f + 0.74f * static_cast<float>(k) / (count - 1);
        // Upper teeth close over the outside of the lower jaw; the lower ones show when the
        // mouth opens.
        const float x = 0.94f * SkullHalfWidth(shape, s);
        for (float sideSign : {1.0f, -1.0f}) {
            const Vec3 base = h.Mouth(s) + h.side * (sideSign * x);
            // The root starts 0.3 of a tooth length inside the skull, so no gap shows at the gum.
            AddCone(b.mesh, base + h.up * (0.3f * length), base - h.up * length, radius,
                    BoneBlend::One(h.head), skin_atlas::kKeratin, 4);
            // Lower teeth sit a little further forward and at 0.75 of the upper ones' offset, so
            // the two rows pass each other. They are bound to the jaw bone and must be, to swing
            // with it.
            const Vec3 lower = h.Mouth(s + 0.04f) + h.side * (sideSign * 0.75f * x);
            AddCone(b.mesh, lower - h.up * (0.3f * length), lower + h.up * (0.85f * length), radius,
                    BoneBlend::One(h.jaw), skin_atlas::kKeratin, 4);
        }
    }
}

}  // namespace

void AddHead(Build& b) {
    const HeadShape& h = b.shape.head;
    // A negative index means the skeleton lacks that bone. The head is then left out entirely,
    // because its rings, eyes and teeth are weighted to the head and jaw bones.
    if (h.head < 0 || h.jaw < 0 || h.tip < 0) return;
    const SkullKind kind = SkullKindOf(*b.shape.species);
    AddSkullAndJaw(b, kind);
    AddEyes(b, kind);
    AddTeeth(b);
}

// --- limbs -------------------------------------------------------------------------------------

namespace {

enum class LimbKind { Leg, Arm, Column, Sprawl, FlyerLeg, FlyerArm, Flipper };

// For a Flipper the shares are fractions of the limb's length, and `radius` is not used to size
// it. A toe or claw of 0 means none is drawn.
struct LimbLook {
    LimbKind kind;
    float radius;                 // at the upper joint
    std::array<float, 4> shares;  // upper, middle, lower, ball (of radius)
    float toe = 0.3f;             // toe root (of radius)
    float claw = 0.35f;           // claw length (of the toe's last stretch)
};

// `length` affects only the radius, never the kind, which is why AddLimb can call this with a
// length of 1 before it has measured the limb.
LimbLook LookOf(const BodyShape& shape, bool fore, float length) {
    const SpeciesData& s = *shape.species;
    const float W = shape.halfWidth;
    switch (s.bodyPlan) {
        case BodyPlan::LargeBiped:
        case BodyPlan::SmallBiped:
            if (fore)
                return {LimbKind::Arm,
                        0.11f * length + 0.02f * W,
                        {1, 0.7f, 0.55f, 0.45f},
                        0.35f,
                        0.5f};
            return {LimbKind::Leg,
                    std::min(0.18f * length, 0.6f * W),
                    {1, 0.5f, 0.27f, 0.22f},
                    0.6f,
                    0.35f};
        case BodyPlan::Quadruped:
            return {LimbKind::Leg,
                    std::min((fore ? 0.15f : 0.16f) * length, 0.55f * W),
                    {1, 0.62f, 0.48f, 0.55f},
                    0.35f,
                    0.25f};
        case BodyPlan::Sauropod:
            return {LimbKind::Column,
                    std::min(0.14f * length, 0.5f * W),
                    {1, 0.85f, 0.8f, 0.9f},
                    0.35f,
                    0.2f};
        case BodyPlan::Sprawler:
            return {LimbKind::Sprawl,
                    std::min(0.15f * length, 0.5f * W),
                    {1, 0.7f, 0.5f, 0.45f},
                    0.4f,
                    0.4f};
        case BodyPlan::Flyer:
            if (fore)
                return {LimbKind::FlyerArm, 0.07f * length, {1, 0.75f, 0.55f, 0.4f}, 0.35f, 0.4f};
            return {LimbKind::FlyerLeg, 0.09f * length, {1, 0.6f, 0.4f, 0.35f}, 0.4f, 0.4f};
        default:
            return {LimbKind::Flipper, length, {0.14f, 0.2f, 0.16f, 0.04f}, 0, 0};
    }
}

// The bone chain from `start` following first children to the end.
std::vector<int> FollowChain(const BoneSet& bones, int start) {
    // The result includes `start` and is empty if `start` is negative. Side branches are dropped:
    // where a bone has several children, only the first is followed.
    std::vector<int> chain;
    for (int bone = start; bone >= 0;) {
        chain.push_back(bone);
        const auto children = bones.Children(bone);
        bone = children.empty() ? -1 : children.front();
    }
    return chain;
}

// A tapering tube along bone positions (`points`), each stretch carried by the bone at its
// start; the first ring leans partly on `parent`.
void AddTube(Build& b, const std::vector<Vec3>& points, const std::vector<int>& owners,
             const std::vector<Section>& sizes, int parent, const UvMap& uv, float t0, float t1,
             int segments, const Vec3& upHint) {
    // `owners` and `sizes` run parallel to `points` and must be as long. Fewer than two points
    // give no direction to build a frame from, so nothing is drawn.
    if (points.size() < 2) return;
    std::vector<Ring> rings;
    const std::size_t n = points.size();
    for (std::size_t i = 0; i + 1 < n; ++i) {
        // Two rings per stretch: at the joint (shared half and half with the bone before) and
        // in the middle (all this bone's).
        const int steps = 2;
        for (int k = 0; k < steps; ++k) {
            const float f = static_cast<float>(k) / steps;
            Ring r;
            r.centre = points[i] + (points[i + 1] - points[i]) * f;
            Vec3 tangent = points[i + 1] - points[i];
            // At an inner joint the ring is set across the average of both stretches, so the tube
            // bends evenly there instead of pinching on one side.
            if (k == 0 && i > 0) tangent = points[i + 1] - points[i - 1];
            FrameAlong(tangent, upHint, r.side, r.up);
            r.size = Section::Lerp(sizes[i], sizes[i + 1], f);
            const int before = i > 0 ? owners[i - 1] : parent;
            // At an inner joint, f = 0 gives this bone 0.5 and the one before 0.5; midway, f = 0.5
            // gives this bone 1. At the very first ring the parent gets 0.5 * 0.6 = 0.3 against
            // the owner's 0.5.
            r.blend.Add(owners[i], 1 - std::abs(0.5f - f));
            if (f < 0.5f) r.blend.Add(before, (0.5f - f) * (i > 0 ? 1.0f : 0.6f));
            // t advances by point index, not by distance. With four points, the middle of the
            // second stretch is at 1.5 / 3, halfway from t0 to t1.
            r.t = t0 + (t1 - t0) * (static_cast<float>(i) + f) / (n - 1);
            rings.push_back(r);
        }
    }
    Ring last;
    last.centre = points.back();
    FrameAlong(points.back() - points[n - 2], upHint, last.side, last.up);
    last.size = sizes.back();
    last.blend = BoneBlend::One(owners.back());
    last.t = t1;
    rings.push_back(last);
    LoftStyle style;
    style.segments = segments;
    style.uv = uv;
    AddLoft(b.mesh, rings, style);
}

// The axis to keep as "up" for a limb running along `direction`: the body's up unless the limb
// is nearly vertical, then forward.
Vec3 LimbUp(const Vec3& direction) {
    // A direction of almost no length counts as pointing down, which avoids normalising zero. The
    // switch at 0.7, about 45 degrees, matters because an up hint parallel to the limb would leave
    // its frame undefined.
    const Vec3 d = glm::length(direction) > 1e-6f ? glm::normalize(direction) : Vec3(0, -1, 0);
    return std::abs(d.y) > 0.7f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
}

UvMap LimbUv() {
    // The outer flank's colours: no dark dorsal line, no pale belly.
    return [](float d, float t) { return skin_atlas::Hide(0.25f + 0.4f * d, t); };
}

// A toe or finger: a tube from `attach` along `chain` with a claw past its end.
void AddDigit(Build& b, const Vec3& attach, int attachBone, const std::vector<int>& chain,
              float radius, float clawShare, float clawCurl, float t) {
    // `chain` must hold at least one bone: the claw's direction is read from the last two points,
    // and `attach` supplies only one.
    const BoneSet& bones = b.shape.bones;
    std::vector<Vec3> points{attach};
    std::vector<int> owners{attachBone};
    std::vector<Section> sizes{Section::Round(radius)};
    for (std::size_t i = 0; i < chain.size(); ++i) {
        points.push_back(bones.Pos(chain[i]));
        owners.push_back(chain[i]);
        // Tapers from the full radius at the root to half at the tip. A chain of three bones gives
        // 0.83, 0.67 and 0.5.
        sizes.push_back(
            Section::Round(radius * (1 - 0.5f * static_cast<float>(i + 1) / chain.size())));
    }
    // The attaching bone is both first owner and parent, so the base of the digit stays with the
    // foot or hand when the digit bends. Passing t twice keeps one hide coordinate along the whole
    // digit.
    AddTube(b, points, owners, sizes, attachBone, LimbUv(), t, t, 5,
            LimbUp(points.back() - points.front()));
    if (clawShare <= 0) return;
    const Vec3 end = points.back();
    const Vec3 dir = end - points[points.size() - 2];
    const float last = glm::length(dir);
    if (last < 1e-5f) return;
    // The claw's length is a share of the last stretch, and the curl lowers its tip. With last =
    // 0.2, share 0.35 and curl 0.3, the tip is 0.07 further on and 0.0105 down. A negative curl
    // raises the tip instead.
    const Vec3 tip =
        end + dir / last * (last * clawShare) + Vec3(0, -0.5f, 0) * (last * clawShare * clawCurl);
    AddCurvedCone(b.mesh, end, tip, Vec3(0, -1, 0) * (last * clawShare * clawCurl * 0.5f),
                  sizes.back().halfWidth * 0.9f, BoneBlend::One(owners.back()),
                  skin_atlas::kKeratin, 5);
}

void AddLimb(Build& b, const LimbChain& chain, bool fore) {
    const BodyShape& shape = b.shape;
    const BoneSet& bones = shape.bones;
    const SpeciesData& sp = *shape.species;
    const int upper = bones.Find(chain.upper), middle = bones.Find(chain.middle);
    const int lower = bones.Find(chain.lower);
    // A skeleton without one of the three main bones simply gets no such limb.
    if (upper < 0 || middle < 0 || lower < 0) return;

    std::vector<int> path{upper, middle, lower};
    const auto lowerChildren = bones.Children(lower);
    std::vector<std::vector<int>> branches;  // digits
    int branchRoot = lower;
    // Only the kind is read from this one; the real look needs the length, which depends on the
    // path chosen below.
    const LimbLook probe = LookOf(shape, fore, 1);
    if (!lowerChildren.empty()) {
        const int first = lowerChildren.front();
        if (probe.kind == LimbKind::Flipper) {
            // A flipper has no branches, so the digit loop at the end does nothing for it.
            path.push_back(first);  // the flipper's tip
        } else if (probe.kind != LimbKind::FlyerLeg && probe.kind != LimbKind::FlyerArm &&
                   !bones.Children(first).empty()) {
            path.push_back(first);  // the ball of the foot or the knuckles; its children are digits
            branchRoot = first;
            for (int toe : bones.Children(first)) branches.push_back(FollowChain(bones, toe));
        } else {
            // Here the children of the lower bone are the digits themselves. Flyers always take
            // this way, even though their digits have further bones, because otherwise the first
            // digit would be mistaken for a foot.
            for (int child : lowerChildren) branches.push_back(FollowChain(bones, child));
        }
    }
    float length = 0;
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        length += glm::length(bones.Pos(path[i + 1]) - bones.Pos(path[i]));
    }
    const LimbLook look = LookOf(shape, fore, length);
    const float t = HideTAt(shape, bones.Pos(upper));

    std::vector<Vec3> points;
    std::vector<Section> sizes;
    for (std::size_t i = 0; i < path.size(); ++i) {
        points.push_back(bones.Pos(path[i]));
        const float share = look.shares[std::min<std::size_t>(i, 3)];
        if (look.kind == LimbKind::Flipper) {
            // Flat paddle: wide by the share, but equally thin above and below at every joint. At
            // length 1, the second joint is 0.2 to each side and 0.035 up and down.
            sizes.push_back({share * length, 0.035f * length, 0.035f * length});
        } else {
            sizes.push_back(Section::Round(share * look.radius));
        }
    }
    // Thick thighs and upper arms: the first stretch bulges a little below the joint.
    if (look.kind == LimbKind::Leg || look.kind == LimbKind::Column) {
        // The extra point must go into all three lists at the same index, since AddTube reads them
        // in parallel. It is owned by the upper bone again. This has to follow the loop above,
        // which picks shares by position in the path.
        points.insert(points.begin() + 1, points[0] + (points[1] - points[0]) * 0.4f);
        sizes.insert(sizes.begin() + 1, sizes[0].Scaled(1.02f));
        path.insert(path.begin() + 1, path[0]);
    }
    const int parent = bones.Parent(upper);
    const Vec3 up =
        look.kind == LimbKind::Flipper ? Vec3(0, 1, 0) : LimbUp(points.back() - points.front());
    AddTube(b, points, path, sizes, parent, LimbUv(), t, t + 0.05f,
            look.kind == LimbKind::Flipper ? 8 : 9, up);

    // Digits: toes, fingers, the wing finger.
    const bool claws = sp.HasFeature(BodyFeature::Claws);
    const Vec3 attach = bones.Pos(branchRoot);
    // Digits scale from the limb's last section. For a large biped's leg of radius 0.3 that is
    // 0.22 * 0.3 = 0.066, and toes of 0.6 come out at 0.04.
    const float rootRadius = sizes.back().halfWidth;
    for (std::size_t k = 0; k < branches.size(); ++k) {
        const auto& digit = branches[k];
        const std::string& name = bones.NodeAt(digit.front())->name();
        const bool wingFinger = name.find("Wing") != std::string::npos;
        float radius = rootRadius * look.toe;
        float claw = look.claw;
        float curl = 0.3f;
        if (wingFinger) {
            // The wing finger is sized from the upper joint, so it stays far stouter than the
            // other fingers: 0.45 of the radius against 0.4 * 0.35 = 0.14. A claw of 0 makes
            // AddDigit stop after the tube.
            radius = look.radius * 0.45f;
            claw = 0;
        } else if (claws && (look.kind == LimbKind::Arm || fore)) {
            claw *= 1.8f, curl = 0.8f;
        }
        // The raised sickle claw of the feathered hunters, on the second toe.
        const bool sickle = claws && sp.HasFeature(BodyFeature::Feathers) && !fore && k == 1;
        if (sickle) claw = 1.6f, curl = -0.9f;
        AddDigit(b, attach, branchRoot, digit, radius, claw, curl, t);
    }
}

}  // namespace

void AddLimbs(Build& b) {
    const SkeletonRoles& roles = *b.shape.roles;
    AddLimb(b, roles.rightLeg, false);
    AddLimb(b, roles.leftLeg, false);
    AddLimb(b, roles.rightArm, true);
    AddLimb(b, roles.leftArm, true);
}

}  // namespace body_parts

// The node list must come from the same bone set the parts indexed, because the weights hold
// positions in that set. It is stored before mesh.Build, which reads it.
BodyMesh BuildBodyMesh(const BodyShape& shape, const Node& meshSpace) {
    SkinnedMeshBuilder mesh;
    body_parts::Build build{shape, mesh};
    body_parts::AddTrunk(build);
    body_parts::AddHead(build);
    body_parts::AddLimbs(build);
    body_parts::AddAppendages(build);
    body_parts::AddFeatures(build);
    BodyMesh out;
    out.bones = shape.bones.nodes();
    out.mesh = mesh.Build(shape.species->name, meshSpace, out.bones);
    return out;
}

}  // namespace dinosim
