// The parts that belong to a body plan rather than to a species' features: pterosaur wing
// membranes, fish fins and tail fins, the arthropod's swimming flaps and grasping claws, the
// tentacles of the shelled swimmers and every kind of shell.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "content/template/body_parts.h"

namespace dinosim::body_parts {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

Vec2 MembraneUv(float across, float along) {
    return skin_atlas::kMembrane.At(across, along);
}

// --- wings ---------------------------------------------------------------------------------------

// The flight membrane: from the arm and the wing finger (its leading edge) back to the hind
// leg. Leading-edge points follow their bones; the trailing edge shades from the thigh near the
// body to the wing finger near the tip.
void AddWing(Build& b, const LimbChain& arm, const std::vector<std::string>& wing,
             const LimbChain& leg) {
    const BoneSet& bones = b.shape.bones;
    std::vector<int> lead;
    for (const std::string* name : {&arm.upper, &arm.middle, &arm.lower}) {
        if (int i = bones.Find(*name); i >= 0) lead.push_back(i);
    }
    for (const std::string& name : wing) {
        if (int i = bones.Find(name); i >= 0) lead.push_back(i);
    }
    const int hips = bones.Find(leg.upper);
    const int knee = bones.Find(leg.middle);
    if (lead.size() < 3 || hips < 0) return;

    std::vector<Vec3> points;
    for (int i : lead) points.push_back(bones.Pos(i));
    // The wing tip lies past the last wing bone.
    const Vec3 last = points.back(), before = points[points.size() - 2];
    points.push_back(last + (last - before) * 0.6f);
    lead.push_back(lead.back());

    std::vector<float> along(points.size(), 0);
    for (std::size_t i = 1; i < points.size(); ++i) {
        along[i] = along[i - 1] + glm::length(points[i] - points[i - 1]);
    }
    const float span = std::max(along.back(), 1e-4f);
    const Vec3 anchor =
        knee >= 0 ? bones.Pos(hips) * 0.6f + bones.Pos(knee) * 0.4f : bones.Pos(hips);
    const Vec3 toAnchor = anchor - points.front();
    const int rows = 3;
    std::vector<std::vector<MembranePoint>> grid(rows + 1);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const float f = along[i] / span;
        // The trailing edge: at the body it reaches the leg, further out it narrows to the tip.
        const Vec3 trailing = points[i] + toAnchor * std::pow(1 - f, 0.9f) +
                              Vec3(0, 0, -0.12f * span) * (4 * f * (1 - f));
        BoneBlend lead1 = BoneBlend::One(lead[i]);
        BoneBlend back;
        back.Add(lead[i], f);
        back.Add(knee >= 0 ? knee : hips, 1 - f);
        for (int r = 0; r <= rows; ++r) {
            const float g = static_cast<float>(r) / rows;
            grid[r].push_back({points[i] + (trailing - points[i]) * g,
                               BoneBlend::Lerp(lead1, back, g), MembraneUv(g, f)});
        }
    }
    AddMembrane(b.mesh, grid);
}

// --- fins ----------------------------------------------------------------------------------------

// A fin membrane fanning from a root edge (from → to) to the points of `tips`, each with its bone.
void AddFin(Build& b, const Vec3& rootFrom, const Vec3& rootTo, const BoneBlend& rootBlend,
            const std::vector<Vec3>& tips, const std::vector<BoneBlend>& tipBlends) {
    if (tips.empty()) return;
    const int cols = static_cast<int>(tips.size()) + 1;
    std::vector<std::vector<MembranePoint>> grid(2);
    for (int c = 0; c < cols; ++c) {
        const float f = static_cast<float>(c) / (cols - 1);
        grid[0].push_back({rootFrom + (rootTo - rootFrom) * f, rootBlend, MembraneUv(0, f)});
    }
    // The outer row: the tips, with the root's end repeated to close the fin's back edge.
    for (std::size_t i = 0; i < tips.size(); ++i) {
        grid[1].push_back(
            {tips[i], tipBlends[i], MembraneUv(1, static_cast<float>(i) / (cols - 1))});
    }
    grid[1].push_back({rootTo, rootBlend, MembraneUv(0.2f, 1)});
    AddMembrane(b.mesh, grid);
}

void AddTailFin(Build& b) {
    const BodyShape& shape = b.shape;
    const int fin = shape.Bone(shape.roles->tailFin);
    if (fin < 0 || shape.roles->tail.empty()) return;
    const int lastTail = shape.Bone(shape.roles->tail.back());
    const Vec3 base = shape.bones.Pos(fin);
    const TrunkSample near = shape.Sample(0.04f);
    const float height =
        std::max(2.2f * (near.size.above + near.size.below),
                 std::max(shape.species->proportions.finSize, 0.25f * shape.halfWidth * 4));
    // A swimmer's fluke points its lower lobe down; a fish's tail is forked and even.
    const bool fish = shape.species->bodyPlan == BodyPlan::Fish;
    const float upper = fish ? 0.55f : 0.35f, lower = fish ? 0.5f : 0.6f;
    const Vec3 root0 = near.centre + near.up * near.size.above;
    const Vec3 root1 = near.centre - near.up * near.size.below;
    const BoneBlend rootBlend = BoneBlend::One(lastTail >= 0 ? lastTail : fin);
    const BoneBlend tipBlend = BoneBlend::One(fin);
    AddFin(b, root0, root1, rootBlend,
           {base + Vec3(0, upper * height, -0.45f * height), base + Vec3(0, 0, -0.12f * height),
            base + Vec3(0, -lower * height, -0.4f * height)},
           {tipBlend, tipBlend, tipBlend});
}

void AddPectoralFins(Build& b) {
    const BodyShape& shape = b.shape;
    for (const auto* chain : {&shape.roles->rightFin, &shape.roles->leftFin}) {
        if (chain->size() < 2) continue;
        const int f0 = shape.Bone((*chain)[0]), f1 = shape.Bone(chain->back());
        if (f0 < 0 || f1 < 0) continue;
        const Vec3 base = shape.bones.Pos(f0), tip = shape.bones.Pos(f1);
        const float length = glm::length(tip - base);
        const Vec3 back(0, 0, -1);
        AddFin(b, base + Vec3(0, 0, 0.2f * length), base + back * (0.35f * length),
               BoneBlend::One(f0), {tip + Vec3(0, 0, 0.1f * length), tip + back * (0.25f * length)},
               {BoneBlend::One(f1), BoneBlend::One(f1)});
    }
}

void AddDorsalFin(Build& b) {
    const BodyShape& shape = b.shape;
    const auto& dorsal = shape.roles->dorsalFin;
    if (dorsal.size() < 2) return;
    const int d0 = shape.Bone(dorsal[0]), d1 = shape.Bone(dorsal.back());
    if (d0 < 0 || d1 < 0) return;
    const Vec3 base = shape.bones.Pos(d0), tip = shape.bones.Pos(d1);
    const float length = glm::length(tip - base);
    const TrunkSample at = shape.Sample(shape.NearestS(base));
    const Vec3 back = -at.forward;
    // The root runs along the back, sunk a little into it.
    const Vec3 root = at.Dorsal() - at.up * (0.1f * at.size.above);
    AddFin(b, root - back * (0.45f * length), root + back * (0.55f * length), at.blend,
           {tip - back * (0.1f * length), tip + back * (0.25f * length)},
           {BoneBlend::One(d1), BoneBlend::One(d1)});
}

// --- arthropods and cephalopods -----------------------------------------------------------------

void AddFlaps(Build& b) {
    const BodyShape& shape = b.shape;
    for (const auto* flaps : {&shape.roles->rightFlaps, &shape.roles->leftFlaps}) {
        for (const std::string& name : *flaps) {
            const int flap = shape.Bone(name);
            if (flap < 0) continue;
            const Vec3 at = shape.bones.Pos(flap);
            const TrunkSample body = shape.Sample(shape.NearestS(at));
            const float sideSign = glm::dot(at - body.centre, body.side) >= 0 ? 1.0f : -1.0f;
            const float reach = 0.9f * shape.halfWidth;
            const Vec3 out = body.side * sideSign;
            const float chord = 0.5f * shape.halfWidth;
            AddFin(b, at + body.forward * chord, at - body.forward * chord, BoneBlend::One(flap),
                   {at + out * reach + body.forward * (0.2f * chord),
                    at + out * (0.8f * reach) - body.forward * chord},
                   {BoneBlend::One(flap), BoneBlend::One(flap)});
        }
    }
}

// A tapering tube along a chain of bones and past its end.
void AddFeeler(Build& b, const std::vector<int>& chain, float radius, float reach) {
    const BoneSet& bones = b.shape.bones;
    if (chain.size() < 2) return;
    std::vector<Ring> rings;
    std::vector<Vec3> points;
    for (int bone : chain) points.push_back(bones.Pos(bone));
    const Vec3 dir = points.back() - points[points.size() - 2];
    points.push_back(points.back() + dir * reach);
    const float t = HideTAt(b.shape, points.front());
    for (std::size_t i = 0; i < points.size(); ++i) {
        Ring r;
        r.centre = points[i];
        const Vec3 tangent =
            i + 1 < points.size() ? points[i + 1] - points[i] : points[i] - points[i - 1];
        FrameAlong(tangent, Vec3(0, 1, 0), r.side, r.up);
        r.size = Section::Round(radius * (1 - static_cast<float>(i) / (points.size() - 1)));
        r.blend = BoneBlend::One(chain[std::min(i, chain.size() - 1)]);
        r.t = t;
        rings.push_back(r);
    }
    LoftStyle style;
    style.segments = 6;
    style.uv = [](float d, float t) { return skin_atlas::Hide(0.3f + 0.5f * d, t); };
    AddLoft(b.mesh, rings, style);
}

void AddFrontalClaws(Build& b) {
    const BodyShape& shape = b.shape;
    const BoneSet& bones = shape.bones;
    for (const char* side : {"Right_Claw0", "Left_Claw0"}) {
        const int first = bones.Find(side);
        if (first < 0) continue;
        std::vector<int> chain;
        for (int bone = first; bone >= 0;) {
            chain.push_back(bone);
            const auto children = bones.Children(bone);
            bone = children.empty() ? -1 : children.front();
        }
        AddFeeler(b, chain, 0.05f * shape.head.length + 0.02f * shape.halfWidth, 0.8f);
        // Spines along the grasping claw.
        for (std::size_t i = 1; i < chain.size(); ++i) {
            const Vec3 p = bones.Pos(chain[i]);
            AddCone(b.mesh, p, p + Vec3(0, -0.25f, 0.1f) * shape.head.length,
                    0.02f * shape.head.length, BoneBlend::One(chain[i]), skin_atlas::kKeratin, 4);
        }
    }
}

void AddTentacles(Build& b) {
    const BodyShape& shape = b.shape;
    for (const auto& names : shape.roles->tentacles) {
        std::vector<int> chain;
        for (const std::string& name : names) {
            if (int i = shape.Bone(name); i >= 0) chain.push_back(i);
        }
        AddFeeler(b, chain, 0.08f * shape.head.length, 0.6f);
    }
}

// --- shells --------------------------------------------------------------------------------------

UvMap ShellUv(float t0, float t1) {
    return [t0, t1](float d, float t) {
        return skin_atlas::Hide(0.15f + 0.5f * d, t0 + (t1 - t0) * t);
    };
}

// The coiled shell of an ammonite: a tube wound three times in the body's vertical plane,
// growing outward to its opening at the front.
void AddCoiledShell(Build& b, int root, const Vec3& centre, float diameter, float width) {
    const float growth = 2.6f, turns = 2.8f;
    const float outer = 0.5f * diameter;
    // The tube fills the gap between whorls: its radius is a share of the coil radius.
    const float tubeShare = 0.5f * (1 - 1 / growth) * 1.05f;
    const float endRadius = outer / (1 + tubeShare);
    const int steps = 36;
    std::vector<Ring> rings;
    for (int i = 0; i <= steps; ++i) {
        const float u = static_cast<float>(i) / steps;
        const float phi = -(1 - u) * turns * 2 * kPi;
        const float rho = endRadius * std::pow(growth, -(1 - u) * turns);
        // Arriving at the front (phi = 0) from above: the opening faces forward and down.
        const Vec3 p = centre + Vec3(0, -std::sin(phi), std::cos(phi)) * rho;
        const Vec3 tangent(0, -std::cos(phi), -std::sin(phi));
        Ring r;
        r.centre = p;
        r.side = Vec3(1, 0, 0);
        r.up = glm::normalize(glm::cross(tangent, r.side));
        const float tube = tubeShare * rho;
        r.size = {std::min(tube, 0.5f * width * std::sqrt(u + 0.05f)), tube, tube};
        r.blend = BoneBlend::One(root);
        r.t = 0.05f + 0.9f * u;
        rings.push_back(r);
    }
    LoftStyle style;
    style.segments = 10;
    style.uv = ShellUv(0, 1);
    AddLoft(b.mesh, rings, style);
}

// The straight cone shell of an orthocone, its opening at the front.
void AddStraightShell(Build& b, int root, const Vec3& opening, float length, float radius) {
    std::vector<Ring> rings;
    const int steps = 8;
    for (int i = 0; i <= steps; ++i) {
        const float u = static_cast<float>(i) / steps;  // 0 apex, 1 opening
        Ring r;
        r.centre = opening - Vec3(0, 0, length * (1 - u));
        r.side = Vec3(1, 0, 0);
        r.up = Vec3(0, 1, 0);
        r.size = Section::Round(radius * (0.08f + 0.92f * std::pow(u, 0.8f)));
        r.blend = BoneBlend::One(root);
        r.t = u;
        rings.push_back(r);
    }
    LoftStyle style;
    style.segments = 12;
    style.uv = ShellUv(0, 1);
    AddLoft(b.mesh, rings, style);
}

// A turtle's carapace: a low dome over the trunk, following the spine bones.
void AddCarapace(Build& b, float length, float width) {
    const BodyShape& shape = b.shape;
    std::vector<Ring> rings;
    const TrunkSample mid = shape.Sample(0.5f * (shape.hipsS + shape.chestS));
    const Vec3 centre = mid.centre + Vec3(0, 0.15f * mid.size.above, 0);
    const int steps = 8;
    for (int i = 0; i <= steps; ++i) {
        const float u = static_cast<float>(i) / steps;  // back to front
        const float z = (u - 0.5f) * length;
        const float profile = std::sqrt(std::max(0.0f, 1 - 4 * (u - 0.5f) * (u - 0.5f)));
        Ring r;
        r.centre = centre + Vec3(0, 0, z);
        r.side = Vec3(1, 0, 0);
        r.up = Vec3(0, 1, 0);
        r.size = {0.5f * width * (0.15f + 0.85f * profile), 0.22f * width * profile,
                  0.08f * width * profile};
        r.blend = shape.Sample(shape.NearestS(r.centre)).blend;
        r.t = 0.2f + 0.6f * u;
        rings.push_back(r);
    }
    LoftStyle style;
    style.segments = 16;
    style.uv = ShellUv(0, 1);
    AddLoft(b.mesh, rings, style);
}

void AddShell(Build& b) {
    const BodyShape& shape = b.shape;
    const SpeciesData& sp = *shape.species;
    const float shell = sp.proportions.shellSize;
    if (shell <= 0) return;
    const int root = shape.Bone(shape.roles->root);
    if (root < 0) return;
    if (sp.bodyPlan == BodyPlan::Swimmer) {
        AddCarapace(b, shell, std::max(sp.proportions.bodyWidth, 0.6f * shell));
        return;
    }
    const float width = std::max(sp.proportions.bodyWidth, 0.1f * shell);
    const Vec3 centre = shape.bones.Pos(root);
    if (shell / width > 4) {
        // Long and straight: the opening sits at the soft body's start.
        const int spine = shape.roles->spine.empty() ? -1 : shape.Bone(shape.roles->spine.front());
        const Vec3 opening =
            spine >= 0 ? shape.bones.Pos(spine) : centre + Vec3(0, 0, 0.45f * shell);
        AddStraightShell(b, root, opening, shell, 0.6f * width);
    } else {
        AddCoiledShell(b, root, centre, shell, width);
    }
}

}  // namespace

void AddAppendages(Build& b) {
    const BodyShape& shape = b.shape;
    const SkeletonRoles& roles = *shape.roles;
    if (!roles.rightWing.empty()) AddWing(b, roles.rightArm, roles.rightWing, roles.rightLeg);
    if (!roles.leftWing.empty()) AddWing(b, roles.leftArm, roles.leftWing, roles.leftLeg);
    AddPectoralFins(b);
    AddDorsalFin(b);
    AddTailFin(b);
    AddFlaps(b);
    AddFrontalClaws(b);
    AddTentacles(b);
    AddShell(b);
}

}  // namespace dinosim::body_parts
