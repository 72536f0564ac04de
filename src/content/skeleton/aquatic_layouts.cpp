// Skeletons of the water animals: swimmers (marine reptiles, the turtle, the arthropod), fish
// and the shelled cephalopods. Root sits on the body's centre line at its hip height; the body
// lies level along +Z. Every swimmer has a Neck0 (the push bone of several species), even
// where the neck is only the short bridge between chest and skull.

#include <algorithm>
#include <cmath>

#include "content/skeleton/body_plan_layouts.h"

namespace dinosim::skeleton_detail {

namespace {

constexpr Side kSides[] = {Side::Right, Side::Left};

// A flipper or paddle: three bones sweeping out and back from `base`, plus a tip.
void AddFlipper(LayoutWriter& w, Side side, int parent, const LimbNames& names, Vec3 base,
                float length, LimbChain& chain) {
    const float s = Sign(side);
    chain = {SideName(side, names.upper), SideName(side, names.middle),
             SideName(side, names.lower)};
    const int u = w.Add(chain.upper, parent, base);
    const int m =
        w.Add(chain.middle, u, base + Vec3(s * 0.3f * length, -0.05f * length, -0.1f * length));
    const int l =
        w.Add(chain.lower, m, base + Vec3(s * 0.62f * length, -0.08f * length, -0.22f * length));
    w.Add(SideName(side, names.ball), l,
          base + Vec3(s * 0.92f * length, -0.1f * length, -0.35f * length));
}

int TailCount(const Dimensions& d) {
    const float share = d.tail / d.length;
    return share > 0.3f ? 8 : share > 0.12f ? 5 : 2;
}

}  // namespace

void LayoutSwimmer(const SpeciesData& species, const Dimensions& d, SkeletonLayout& layout) {
    LayoutWriter w(layout);
    SkeletonRoles& roles = layout.roles;
    const float h = d.hip;
    const bool turtle = d.shell > 0;
    // An arthropod swims with side flaps and grabs with frontal claws instead of flippers.
    const bool arthropod = !turtle && species.HasFeature(BodyFeature::Claws);
    const bool longNeck = d.neck / d.length > 0.25f;
    const float trunk = std::max(d.length - d.tail - d.neck - d.head, 0.2f * d.length);

    const int root = w.Add("Root", -1, {0, h, 0});
    roles.root = "Root";
    const int chest = AddSpine(w, roles, root, 4, {0, h, 0.2f * trunk}, {0, h, 0.9f * trunk});
    const int head = AddNeckAndHead(w, roles, chest, longNeck ? 7 : 2, {0, h, trunk},
                                    {0, longNeck ? 0.12f : 0.0f, 1}, d.neck, d.head, 0.0f);
    const int tailEnd = AddTail(w, roles, root, TailCount(d), {0, h, 0}, d.tail, 0.0f);
    if (!turtle && !arthropod && d.tail / d.length > 0.12f) {
        roles.tailFin = "Tail_Fin";
        w.Add(roles.tailFin, tailEnd, {0, h, -d.tail});
    }

    if (arthropod) {
        for (Side side : kSides) {
            const float s = Sign(side);
            auto& flaps = side == Side::Right ? roles.rightFlaps : roles.leftFlaps;
            for (std::size_t i = 0; i < roles.spine.size(); ++i) {
                const int parent = layout.Find(roles.spine[i]);
                const Vec3 at = w.Pos(parent) + Vec3(s * 0.5f * d.width, 0, 0);
                const std::string name = SideName(side, "Flap" + std::to_string(i));
                w.Add(name, parent, at);
                flaps.push_back(name);
            }
            // Frontal claws: children of the head after the jaw.
            const Vec3 base = w.Pos(head) + Vec3(s * 0.2f * d.width, -0.1f * d.head, 0.3f * d.head);
            int bone = head;
            for (int i = 0; i < 3; ++i) {
                bone = w.Add(SideName(side, "Claw" + std::to_string(i)), bone,
                             base + Vec3(0, -0.25f * d.head * static_cast<float>(i),
                                         0.35f * d.head * static_cast<float>(i)));
            }
        }
        return;
    }

    const float fore = d.fin > 0 ? d.fin : 0.2f * d.length;
    const float hind = turtle ? 0.45f * fore : longNeck ? fore : 0.6f * fore;
    for (Side side : kSides) {
        const float s = Sign(side);
        AddFlipper(w, side, chest, ForeLegNames(),
                   {s * 0.42f * d.width, h - 0.2f * d.width, 0.85f * trunk}, fore,
                   side == Side::Right ? roles.rightArm : roles.leftArm);
        AddFlipper(w, side, root, HindLegNames(),
                   {s * 0.38f * d.width, h - 0.2f * d.width, 0.05f * trunk}, hind,
                   side == Side::Right ? roles.rightLeg : roles.leftLeg);
    }
}

void LayoutFish(const SpeciesData&, const Dimensions& d, SkeletonLayout& layout) {
    LayoutWriter w(layout);
    SkeletonRoles& roles = layout.roles;
    const float h = d.hip;
    const float trunk = std::max(d.length - d.tail - d.head, 0.25f * d.length);

    const int root = w.Add("Root", -1, {0, h, 0});
    roles.root = "Root";
    const int chest = AddSpine(w, roles, root, 3, {0, h, 0.25f * trunk}, {0, h, 0.8f * trunk});
    // Neck0 is the short gill region between the chest and the skull.
    AddNeckAndHead(w, roles, chest, 1, {0, h, 0.92f * trunk}, {0, 0, 1},
                   std::max(0.08f * trunk, d.neck), d.head, 0.0f);
    const int tailEnd =
        AddTail(w, roles, root, d.tail / d.length > 0.45f ? 8 : 6, {0, h, 0}, d.tail, 0.0f);
    roles.tailFin = "Tail_Fin";
    w.Add(roles.tailFin, tailEnd, {0, h, -d.tail});

    const float fin = d.fin > 0 ? d.fin : 0.1f * d.length;
    const int spine2 = layout.Find(roles.spine.back());
    for (Side side : kSides) {
        const float s = Sign(side);
        auto& chain = side == Side::Right ? roles.rightFin : roles.leftFin;
        const Vec3 base(s * 0.45f * d.width, h - 0.3f * d.width, 0.75f * trunk);
        chain = {SideName(side, "Fin0"), SideName(side, "Fin1")};
        const int f0 = w.Add(chain[0], spine2, base);
        w.Add(chain[1], f0, base + Vec3(s * 0.6f * fin, -0.15f * fin, -0.3f * fin));
    }
    const int spine0 = layout.Find(roles.spine.front());
    const Vec3 dorsal(0, h + 0.45f * d.width, 0.3f * trunk);
    roles.dorsalFin = {"Dorsal0", "Dorsal1"};
    const int d0 = w.Add("Dorsal0", spine0, dorsal);
    w.Add("Dorsal1", d0, dorsal + Vec3(0, 0.6f * fin, -0.4f * fin));
}

void LayoutShelled(const SpeciesData&, const Dimensions& d, SkeletonLayout& layout) {
    LayoutWriter w(layout);
    SkeletonRoles& roles = layout.roles;
    const float h = d.hip;
    const float shell = d.shell > 0 ? d.shell : 0.6f * d.length;

    // Root is the shell's centre; the soft body leaves the shell at the aperture in front.
    const int root = w.Add("Root", -1, {0, h, 0});
    roles.root = "Root";
    const Vec3 aperture(0, h - 0.12f * std::min(shell, 2.0f * d.width), 0.45f * shell);
    const int body = w.Add("Spine0", root, aperture);
    roles.spine = {"Spine0"};
    const int head = AddNeckAndHead(w, roles, body, 0, aperture + Vec3(0, 0, 0.15f * d.head),
                                    {0, 0, 1}, 0.0f, d.head, 0.0f);

    // Eight tentacles in a ring around the mouth, reaching forward and slightly outward.
    const float reach = std::max(2.0f * d.fin, 0.6f * d.head);
    const Vec3 centre = w.Pos(head);
    for (int k = 0; k < 8; ++k) {
        const float a = glm::radians(45.0f * static_cast<float>(k));
        const Vec3 ring(std::cos(a), std::sin(a), 0);
        const Vec3 base = centre + ring * (0.3f * d.head) + Vec3(0, 0, 0.4f * d.head);
        const Vec3 dir = glm::normalize(Vec3(0, 0, 1) + ring * 0.25f);
        std::vector<std::string> chain;
        int bone = head;
        for (int j = 0; j < 3; ++j) {
            const std::string name = "Tentacle" + std::to_string(k) + "_" + std::to_string(j);
            bone = w.Add(name, bone, base + dir * (reach * static_cast<float>(j) / 3.0f));
            chain.push_back(name);
        }
        roles.tentacles.push_back(std::move(chain));
    }
}

}  // namespace dinosim::skeleton_detail
