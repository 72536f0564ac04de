#include "creature/species/sprawler.h"

#include <span>

#include "platform/animation/animator.h"
#include "platform/core/node.h"
#include "platform/math/math.h"
#include "platform/physics/rigidbody.h"

namespace dinosim {

namespace {

Quadruped::Traits DimeTraits() {
    Quadruped::Traits t;
    t.codes = {1, 2, 3, 0, 4, 5, 6, 0};
    t.ik = IkType::Convex;
    t.maxX = 48;
    return t;
}

Quadruped::Traits SarcoTraits() {
    Quadruped::Traits t;
    t.codes = {1, 2, 3, 0, 4, 0, 0, 0};  // no drinking or sleeping animation
    t.ik = IkType::Convex;
    t.maxX = 48, t.maxY = 20;
    return t;
}

}  // namespace

Sprawler::Sprawler(std::string_view species, const Traits& traits) : Quadruped(species, traits) {}

// Under the surface, or at it with no ground under the feet. At the water's edge, its feet on
// the ground and the surface about its body, it wades as on land: swimming there, its push only
// dragged the body lying on the shore, its legs through the ground, and it never got out.
bool Sprawler::Swimming() const {
    return isInWater || (isOnWater && !isOnGround);
}

bool Sprawler::CanMoveHead() const {
    return !canSwim || (isOnGround && !Swimming());
}

// --- support: land, or swimming ------------------------------------------------------------------

void Sprawler::Support() {
    Animator* animator = anm.Get();
    if (!canSwim || !Swimming()) {
        if (canSwim && isOnGround && animator) animator->SetBool(kOnGround, true);
        WalkerSupport();
        return;
    }
    // The body floats where it is and swims along its Root bone; at the surface gravity pulls
    // it back under.
    if (Rigidbody* rb = body.Get()) {
        rb->SetDrag(1);
        rb->SetAngularDrag(1);
    }
    if (!isDead && animator) {
        animator->SetBool(kOnGround, false);
        pitch = Lerp(pitch, animator->GetFloat(kPitch) * 90, Clamp01(ang_T));
        SwimPush(animator->GetInteger(kMove));
        isOnLevitation = true;
    }
    if (isOnWater) ApplyGravity(1);
}

void Sprawler::SwimPush(int move) {
    Node* bone = rootBone();
    if (move == 0 || !bone) return;
    // The Root bone rests aligned with the model: its forward is the swimming direction.
    const Vec3 axis = bone->forward();
    if (move == -1) {
        Move(-axis, gaits.swimBack);
    } else if (move == 1) {
        Move(axis, gaits.swimForward);
    } else if (move == 10 || move == -10) {
        Node* head = Head.Get();
        const Vec3 side = head ? head->right() : GetNode().right();
        const float length = glm::length(side);
        if (length < 1e-6f) return;
        Move(side / length * (move == 10 ? 1.0f : -1.0f), gaits.swimSide);
    } else {
        Move(axis, gaits.swimFast);
    }
}

// --- after animation -----------------------------------------------------------------------------

void Sprawler::LateUpdate() {
    // Swimming, the body (and with it the swim axis) pitches about the model's right.
    if (isActive && canSwim && Swimming() && pitch != 0 && PoseIsFresh()) {
        if (Node* bone = rootBone()) {
            bone->SetLocalRotation(AngleAxis(pitch, kRight) * bone->localRotation());
        }
    }
    Quadruped::LateUpdate();
}

// --- the species ---------------------------------------------------------------------------------

Dime::Dime() : Sprawler("Dime", DimeTraits()) {}
Sarco::Sarco() : Sprawler("Sarco", SarcoTraits()) {}

}  // namespace dinosim
