// Skeleton of the flyers (pterosaurs). Bind pose: standing on the hind legs with the body level
// and both wings spread sideways (the easiest pose to skin a membrane to); the ground clips
// fold the wings and put the wrists on the ground.
//
// Fore limb: Arm0 (shoulder) → Arm1 (elbow) → Hand (wrist), whose child 0 is the wing finger
// Wing0 (knuckle) … Wing3 and whose child 1 is the walking fingers (Fingers → Finger0 tip).
// Hind limb: Hips → Leg → Foot0 with four toes as its children 0–3, each with a tip.

#include <algorithm>
#include <cmath>

#include "content/skeleton/body_plan_layouts.h"

namespace dinosim::skeleton_detail {

void LayoutFlyer(const SpeciesData&, const Dimensions& d, SkeletonLayout& layout) {
    LayoutWriter w(layout);
    SkeletonRoles& roles = layout.roles;
    const float h = d.hip;
    const float neckUp = 40.0f;
    const float trunk = std::max(
        d.length - d.neck * std::cos(glm::radians(neckUp)) - d.head - d.tail, 0.15f * d.length);

    const int root = w.Add("Root", -1, {0, h, 0});
    roles.root = "Root";
    const int chest =
        AddSpine(w, roles, root, 3, {0, h * 1.02f, 0.25f * trunk}, {0, h * 1.05f, 0.85f * trunk});
    const float a = glm::radians(neckUp);
    AddNeckAndHead(w, roles, chest, 4, {0, h * 1.06f, trunk}, {0, std::sin(a), std::cos(a)}, d.neck,
                   d.head, 10.0f);
    AddTail(w, roles, root, 2, {0, h, 0}, d.tail, 0.0f);

    const float leg = d.leg;
    const float arm = d.arm > 0 ? d.arm : 0.4f * d.length;
    for (Side side : {Side::Right, Side::Left}) {
        const float s = Sign(side);
        // Hind leg and its four toes.
        LimbChain& legChain = side == Side::Right ? roles.rightLeg : roles.leftLeg;
        legChain = {SideName(side, "Hips"), SideName(side, "Leg"), SideName(side, "Foot0")};
        const float x = s * 0.3f * d.width;
        const int hips = w.Add(legChain.upper, root, {x, h * 0.97f, 0});
        const int knee = w.Add(legChain.middle, hips, {x, h * 0.55f, 0.12f * leg});
        const int foot = w.Add(legChain.lower, knee, {x, h * 0.08f, 0.02f * leg});
        for (int i = 0; i < 4; ++i) {
            const float spread = s * 0.04f * leg * (static_cast<float>(i) - 1.5f);
            const std::string toe = SideName(side, "Toe" + std::to_string(i));
            const int t = w.Add(toe, foot, {x + spread, 0.02f * h, 0.1f * leg});
            w.Add(toe + "_End", t, {x + 1.6f * spread, 0, 0.18f * leg});
        }

        // Fore limb spread sideways, the wing finger running out to the wing tip.
        LimbChain& armChain = side == Side::Right ? roles.rightArm : roles.leftArm;
        armChain = {SideName(side, "Arm0"), SideName(side, "Arm1"), SideName(side, "Hand")};
        const float x0 = 0.4f * d.width;
        const float y = h * 1.05f;
        const float z = 0.85f * trunk;
        const int shoulder = w.Add(armChain.upper, chest, {s * x0, y, z});
        const int elbow =
            w.Add(armChain.middle, shoulder, {s * (x0 + 0.3f * arm), y, z - 0.02f * arm});
        const int wrist = w.Add(armChain.lower, elbow, {s * (x0 + 0.72f * arm), y, z});
        const float knuckle = x0 + arm;
        const float tip = std::max(0.5f * d.span, knuckle * 1.8f);
        std::vector<std::string>& wing = side == Side::Right ? roles.rightWing : roles.leftWing;
        int bone = wrist;
        const float shares[] = {0.0f, 0.3f, 0.6f, 0.85f};
        for (int i = 0; i < 4; ++i) {
            const std::string name = SideName(side, "Wing" + std::to_string(i));
            const float along = knuckle + (tip - knuckle) * shares[i];
            bone = w.Add(name, bone, {s * along, y, z - 0.05f * (along - knuckle)});
            wing.push_back(name);
        }
        const int fingers =
            w.Add(SideName(side, "Fingers"), wrist, {s * (x0 + 0.8f * arm), y, z + 0.05f * arm});
        w.Add(SideName(side, "Finger0"), fingers, {s * (x0 + 0.82f * arm), y, z + 0.13f * arm});
    }
}

}  // namespace dinosim::skeleton_detail
