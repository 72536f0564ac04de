#include "creature/species/flyer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>

#include "creature/creature_clips.h"
#include "creature/ground/ground_probe.h"
#include "platform/audio/audio_source.h"
#include "platform/core/node.h"
#include "platform/core/random.h"
#include "platform/math/math.h"
#include "platform/physics/physics_types.h"
#include "platform/physics/rigidbody.h"

namespace dinosim {

namespace {

constexpr ActionCodes kCodes{1, 2, 3, 0, 4, 5, 6, 0};

// Flight's own steps, named by the family's table.
enum Action { kFlyAction, kHoverAction, kFallIntoWaterAction };
constexpr const char* kActions[] = {"fly", "hover", "fallIntoWater"};

// Bone axes: see Creature::kBoneYawAxis. Every bone rests aligned with the model, so the body's
// forward along a bone is its +Z; the head and tail turn about a bone's Y and nod (and the jaw
// opens) about its X.

// Alive for the support step: health left and not yet marked dead.
bool Alive(const Creature& c) {
    return c.health > 0 && !c.isDead;
}

void SetDrags(Rigidbody* rb, float linear, float angular) {
    if (!rb) return;
    rb->SetDrag(linear);
    rb->SetAngularDrag(angular);
}

}  // namespace

struct Flyer::Bones {
    NodeRef root;
    std::vector<NodeRef> neck;  // Neck0… as far as the model has them
    std::vector<NodeRef> tail;  // Tail0…
    NodeRef rightHips, rightLeg, rightFoot, leftHips, leftLeg, leftFoot;
    NodeRef rightArm0, rightArm1, rightHand, leftArm0, leftArm1, leftHand;  // the wing arms
};

Flyer::Flyer(std::string_view species, float maxX)
    : TableSpecies(kFamily, species, kActions),
      maxX_(maxX),
      flyAttackHash_(StringToHash(std::string(species) + "|FlyAtk")) {}

Quet::Quet() : Flyer("Quet", 32) {}
Ptera::Ptera() : Flyer("Ptera", 32) {}
Dimo::Dimo() : Flyer("Dimo", 64) {}

void Flyer::Start() {
    TableSpecies::Start();
    wind_ = LibraryClip("Wind");
    bones_ = std::make_shared<Bones>();
    Bones& b = *bones_;
    auto bone = [&](const std::string& name) { return NodeRef(FindBone(name)); };
    // Chains are read as far as the model has them (Neck0, Neck1, … up to the first gap).
    auto chain = [&](const char* stem, std::vector<NodeRef>& out) {
        for (int i = 0; i < 10; ++i) {
            Node* n = FindBone(stem + std::to_string(i));
            if (!n) break;
            out.emplace_back(n);
        }
    };
    b.root = bone("Root");
    chain("Neck", b.neck);
    chain("Tail", b.tail);
    b.rightHips = bone("Right_Hips"), b.rightLeg = bone("Right_Leg");
    b.rightFoot = bone("Right_Foot0");
    b.leftHips = bone("Left_Hips"), b.leftLeg = bone("Left_Leg"), b.leftFoot = bone("Left_Foot0");
    b.rightArm0 = bone("Right_Arm0"), b.rightArm1 = bone("Right_Arm1");
    b.rightHand = bone("Right_Hand");
    b.leftArm0 = bone("Left_Arm0"), b.leftArm1 = bone("Left_Arm1"), b.leftHand = bone("Left_Hand");
}

// --- the physics step -----------------------------------------------------------------------

void Flyer::FixedUpdate() {
    StatusUpdate();
    if (SleepIfInactive()) return;
    TouchDown();
    settling_ = Settles(isOnLevitation);
    onReset = onAttack = isConstrained = onJump = isOnLevitation = false;
    // A settling flyer still stands as far as its controller knows: it does not take to the
    // air (a hover holds itself up where it is) just because it was put down a little high.
    if (Animator* animator = anm.Get()) animator->SetBool(kOnGround, isOnGround || settling_);
    Drive(kCodes);
    Support();
    RunStateTable();
    SettleSupport();
    UpdateWind();
    RotateBone(IkType::Flying, maxX_, 0, true, 0.5f);
}

void Flyer::OnCollisionEnter(const Collision& collision) {
    NoteGroundContact(collision);
}

void Flyer::OnCollisionStay(const Collision& collision) {
    NoteGroundContact(collision);
    TableSpecies::OnCollisionStay(collision);
}

void Flyer::NoteGroundContact(const Collision& collision) {
    if (collision.rigidbody || touchedGround_) return;
    for (const ContactPoint& contact : collision.contacts) {
        if (contact.normal.y >= kGroundNormalY) {
            touchedGround_ = true;
            return;
        }
    }
}

void Flyer::TouchDown() {
    const bool touched = touchedGround_;
    touchedGround_ = false;
    if (isOnGround || !touched || isInWater) return;
    const Rigidbody* rb = body.Get();
    if (rb && rb->velocity().y > kTouchDownRise) return;
    isOnGround = true;
}

bool Flyer::Settles(bool wasLevitating) const {
    if (isOnGround || isInWater || wasLevitating || !Alive(*this)) return false;
    const Vec3 at = GetNode().position();
    const float reach = size + kSettleDrop;
    Vec3 ground;
    const ground::GroundProbe probe =
        ground::GroundProbe::For(*this, withersSize, withersSize + reach);
    return probe.Point(at, ground) && at.y - ground.y <= reach;
}

void Flyer::Support() {
    Rigidbody* rb = body.Get();
    const bool alive = Alive(*this);
    if (settling_) {
        SetDrags(rb, 1, 1);  // it falls as a flyer does that has stopped flying
        ApplyGravity(1);
    } else if (isInWater && alive) {
        // A flyer that came down in the water paddles to the shore.
        SetDrags(rb, 1, 4);
        ApplyYPos();
        if (Animator* animator = anm.Get()) animator->SetInteger(kMove, 1);
    } else if (isOnGround) {
        SetDrags(rb, 4, 4);
        ApplyYPos();
        pitch = Lerp(pitch, 0, 0.1f);
        roll = Lerp(roll, 0, 0.1f);
    } else if (alive) {
        SetDrags(rb, 1, 1);  // flight holds itself up: no gravity
    } else if (isInWater) {
        SetDrags(rb, 4, 4);
        ApplyYPos();
    } else {
        SetDrags(rb, 1, 1);
        ApplyGravity(1);
    }
}

void Flyer::RunAction(int action, float) {
    const Animator* animator = anm.Get();
    const float pitchInput = animator ? animator->GetFloat(kPitch) : 0;
    switch (action) {
        case kFlyAction:
            Fly(pitchInput);
            break;
        case kHoverAction:
            Hover(animator ? animator->GetInteger(kMove) : 0, pitchInput);
            break;
        case kFallIntoWaterAction:
            // Falling into the water counts as coming down.
            if (isInWater) {
                if (Animator* a = anm.Get()) a->SetBool(kOnGround, true);
            }
            break;
        default:
            break;
    }
}

void Flyer::Fly(float pitchInput) {
    isOnLevitation = true;
    const float k = Clamp01(ang_T);
    roll = Lerp(roll, -10 * spineX, k);
    const float wanted = pitchInput < -0.75f ? -67.5f : std::min(pitchInput, 1.0f) * 90;
    pitch = Lerp(pitch, wanted, k);
    // The flight heads where the Root bone's forward points, which carries the body tilt.
    const Node* rootBone = bones_ ? bones_->root.Get() : nullptr;
    const Vec3 forward =
        rootBone ? rootBone->TransformDirection(kBoneForward) : GetNode().forward();
    Move(forward, gaits.flight + gaits.flightPitch * std::abs(pitchInput));
}

void Flyer::Hover(int move, float pitchInput) {
    isOnLevitation = true;
    pitch = Lerp(pitch, 0, ang_T);
    roll = Lerp(roll, 0, ang_T);
    Move(kUp, -kHover * pitchInput);
    // The strike from the ground lifts off as it goes.
    if (isOnGround && StateIs(flyAttackHash_)) Move(kUp, gaits.takeoff);
    const Node& root = GetNode();
    if (move >= 1 && move <= 3) {
        Move(root.forward(), kHover);
    } else if (move == -1) {
        Move(-root.forward(), kHover);
    } else if (move == -10) {
        Move(root.right(), kHover);
    } else if (move == 10) {
        Move(-root.right(), kHover);
    }
}

// The rush of air while airborne: loud and high as the body speeds up, held while grounded.
void Flyer::UpdateWind() {
    AudioSource* wind = source.size() > 2 ? source[2].Get() : nullptr;
    if (!wind || !wind_) return;
    if (!isOnLevitation) {
        if (wind->isPlaying()) wind->Pause();
        return;
    }
    if (wind->clip() != wind_) wind->SetClip(wind_);
    wind->SetLoop(true);
    const Rigidbody* rb = body.Get();
    const float level = (rb && size > 0) ? glm::length(rb->velocity()) / (size * 40) : 0;
    wind->SetVolume(level);
    wind->SetPitch(level);
    if (wind->isPlaying()) return;
    if (windStarted_) wind->UnPause();
    if (!wind->isPlaying()) wind->Play();  // first flight, or the voice ended meanwhile
    windStarted_ = true;
}

// --- after animation ---------------------------------------------------------------------------

void Flyer::LateUpdate() {
    if (!isActive || !bones_) return;
    // Without a new pose nothing is turned and no bone need be read.
    const bool fresh = PoseIsFresh();
    if (fresh) {
        WarmHeadChain();
        WarmBones(bones_->tail);
    }
    UpdateHeadPos(fresh);

    if (fresh) {
        Node* head = Head.Get();
        Node* jaw = head ? head->GetChild(0) : nullptr;
        const Bones& b = *bones_;
        // Body tilt about the model's own axes (the Root bone's parent is the model node).
        if (Node* rootBone = b.root.Get()) {
            rootBone->SetLocalRotation(AngleAxis(pitch, kRight) * AngleAxis(roll, kForward) *
                                       rootBone->localRotation());
        }
        TurnHeadAndTail(b.neck, b.tail, jaw);
    }

    const Bones& b = *bones_;
    GetGroundPos(IkType::Flying, b.rightHips.Get(), b.rightLeg.Get(), b.rightFoot.Get(),
                 b.leftHips.Get(), b.leftLeg.Get(), b.leftFoot.Get(), b.rightArm0.Get(),
                 b.rightArm1.Get(), b.rightHand.Get(), b.leftArm0.Get(), b.leftArm1.Get(),
                 b.leftHand.Get());
    MarkPoseSteered();
}

}  // namespace dinosim
