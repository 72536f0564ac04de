#include "creature/species/sprawler.h"

#include <span>

#include "platform/animation/animator.h"
#include "platform/core/node.h"
#include "platform/math/math.h"
#include "platform/physics/rigidbody.h"

namespace dinosim {

namespace {

// The swimming states, in the order MapOwnState reads them.
enum SwimState : int { kSwimIdle, kSwim, kSwimFast, kSwimAtk };
constexpr const char* kSwimStates[] = {"SwimIdle", "Swim", "SwimFast", "SwimAtk"};

std::span<const char* const> OwnStates(const Sprawler::SwimPushes& swim) {
    if (swim.swims) return kSwimStates;
    return {};
}

Quadruped::Traits DimeTraits() {
    Quadruped::Traits t;
    t.prefix = "Dime";
    t.stepClip = t.landClip = "Medstep";
    t.splashClip = "Medsplash";
    t.sniffClip = "Sniff1";
    t.codes = {1, 2, 3, 0, 4, 5, 6, 0};
    t.walk = 18, t.run = 60, t.back = 15, t.strafe = 8;
    t.ik = IkType::Convex;
    t.maxX = 48;
    t.weapon = Quadruped::Weapon::Jaws;
    return t;
}

Quadruped::Traits SarcoTraits() {
    Quadruped::Traits t;
    t.prefix = "Sarco";
    t.stepClip = "Medstep";
    t.landClip = "Largestep";
    t.splashClip = "Largesplash";
    t.sniffClip = "Sniff1";
    t.codes = {1, 2, 3, 0, 4, 0, 0, 0};  // no drinking or sleeping animation
    t.walk = 30, t.run = 75, t.back = 20, t.strafe = 8;
    t.ik = IkType::Convex;
    t.maxX = 48, t.maxY = 20;
    t.weapon = Quadruped::Weapon::Jaws;
    return t;
}

constexpr Sprawler::SwimPushes kLandOnly{};
constexpr Sprawler::SwimPushes kSarcoSwim{true, 20, 40, 20, 100};

}  // namespace

Sprawler::Sprawler(Traits traits, SwimPushes swim)
    : Quadruped(std::move(traits), OwnStates(swim)), swim_(swim) {}

std::vector<std::string> Sprawler::NamesFor(const Traits& traits, const SwimPushes& swim) {
    return Quadruped::NamesFor(traits, OwnStates(swim));
}

// In the water, the surface included (as for the swimmers).
bool Sprawler::InWater() const {
    return isInWater || isOnWater;
}

bool Sprawler::CanMoveHead() const {
    return !swim_.swims || (isOnGround && !InWater());
}

// --- support: land, or swimming ------------------------------------------------------------------

void Sprawler::Support() {
    Animator* animator = anm.Get();
    if (!swim_.swims || !InWater()) {
        if (swim_.swims && isOnGround && animator) animator->SetBool(kOnGround, true);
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
        Move(-axis, swim_.back);
    } else if (move == 1) {
        Move(axis, swim_.forward);
    } else if (move == 10 || move == -10) {
        Node* head = Head.Get();
        const Vec3 side = head ? head->right() : GetNode().right();
        const float length = glm::length(side);
        if (length < 1e-6f) return;
        Move(side / length * (move == 10 ? 1.0f : -1.0f), swim_.side);
    } else {
        Move(axis, swim_.fast);
    }
}

void Sprawler::MapOwnState(int index, float) {
    switch (index) {
        case kSwimIdle:
            Move(Vec3(0), 0);
            break;
        case kSwim:
        case kSwimFast:  // paddling strokes
            Steps();
            break;
        case kSwimAtk:
            onAttack = true;
            PlaySound("Atk", 2);
            PlaySound("Bite", 6);
            break;
        default:
            break;
    }
}

// --- after animation -----------------------------------------------------------------------------

void Sprawler::LateUpdate() {
    // Swimming, the body (and with it the swim axis) pitches about the model's right.
    if (isActive && swim_.swims && InWater() && pitch != 0) {
        if (Node* bone = rootBone()) {
            bone->SetLocalRotation(AngleAxis(pitch, kRight) * bone->localRotation());
        }
    }
    Quadruped::LateUpdate();
}

// --- the species ---------------------------------------------------------------------------------

Dime::Dime() : Sprawler(DimeTraits(), kLandOnly) {}
const std::vector<std::string>& Dime::StateNames() {
    static const std::vector<std::string> names = NamesFor(DimeTraits(), kLandOnly);
    return names;
}

Sarco::Sarco() : Sprawler(SarcoTraits(), kSarcoSwim) {}
const std::vector<std::string>& Sarco::StateNames() {
    static const std::vector<std::string> names = NamesFor(SarcoTraits(), kSarcoSwim);
    return names;
}

}  // namespace dinosim
