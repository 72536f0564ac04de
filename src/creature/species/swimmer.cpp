#include "creature/species/swimmer.h"

#include <algorithm>
#include <array>
#include <initializer_list>

#include "creature/creature_clips.h"
#include "platform/audio/audio_source.h"
#include "platform/core/node.h"
#include "platform/core/random.h"
#include "platform/math/math.h"
#include "platform/physics/rigidbody.h"

namespace dinosim {

namespace {

// Bone axes: see Creature::kBoneYawAxis. Every bone rests aligned with the model, so the body's
// forward along a bone is its +Z; the head and tail turn about a bone's Y and nod (and the jaw
// opens) about its X.

// Alive for the support step: health left and not yet marked dead.
bool Alive(const Creature& c) {
    return c.health > 0 && !c.isDead;
}

bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

void SetDrags(Rigidbody* rb, float drag) {
    if (!rb) return;
    rb->SetDrag(drag);
    rb->SetAngularDrag(drag);
}

using PushBone = Swimmer::PushBone;

Swimmer::Traits Make(PushBone bone, float maxX, float maxY) {
    Swimmer::Traits t;
    t.pushBone = bone;
    t.maxX = maxX, t.maxY = maxY;
    return t;
}

Swimmer::Traits Shelled() {
    Swimmer::Traits t = Make(PushBone::Root, 60, 30);
    t.codes = {1, 2, 3, 0, 4, 0, 5, 0};
    t.reversible = true;
    return t;
}

}  // namespace

struct Swimmer::Bones {
    NodeRef root, push;
    std::vector<NodeRef> bent;  // Spine0…, Neck0…: turned with the head
    std::vector<NodeRef> tail;  // Tail0…: swung against the turn
};

Swimmer::Swimmer(std::string_view species, const Traits& traits)
    : TableSpecies(kFamily, species), traits_(traits) {}

Mosa::Mosa() : Swimmer("Mosa", Make(PushBone::Neck0, 30, 20)) {}
Plesio::Plesio() : Swimmer("Plesio", Make(PushBone::Neck0, 32, 16)) {}
Leed::Leed() : Swimmer("Leed", Make(PushBone::Root, 30, 20)) {}
Heli::Heli() : Swimmer("Heli", Make(PushBone::Root, 30, 20)) {}
Xena::Xena() : Swimmer("Xena", Make(PushBone::Root, 30, 20)) {}
Dunk::Dunk() : Swimmer("Dunk", Make(PushBone::Head, 30, 20)) {}
Ichthy::Ichthy() : Swimmer("Ichthy", Make(PushBone::Neck0, 40, 20)) {}
Oncho::Oncho() : Swimmer("Oncho", Make(PushBone::Neck0, 30, 15)) {}
Anom::Anom() : Swimmer("Anom", Make(PushBone::Root, 30, 20)) {}
Arche::Arche()
    : Swimmer("Arche", [] {
          Swimmer::Traits t = Make(PushBone::Neck0, 30, 20);
          t.codes = {1, 2, 4, 0, 3, 0, 4, 0};  // idle 3 is the sleep
          return t;
      }()) {}
Ammo::Ammo() : Swimmer("Ammo", Shelled()) {}
Came::Came() : Swimmer("Came", Shelled()) {}

void Swimmer::Start() {
    TableSpecies::Start();
    waterflush_ = LibraryClip("Waterflush");
    bones_ = std::make_shared<Bones>();
    Bones& b = *bones_;
    // Chains are read as far as the model has them (Spine0, Spine1, … up to the first gap).
    auto chain = [&](const char* stem, std::vector<NodeRef>& out) {
        for (int i = 0; i < 10; ++i) {
            Node* n = FindBone(stem + std::to_string(i));
            if (!n) break;
            out.emplace_back(n);
        }
    };
    b.root = NodeRef(FindBone("Root"));
    chain("Spine", b.bent);
    chain("Neck", b.bent);
    chain("Tail", b.tail);
    switch (traits_.pushBone) {
        case PushBone::Neck0:
            b.push = NodeRef(FindBone("Neck0"));
            break;
        case PushBone::Root:
            b.push = b.root;
            break;
        case PushBone::Head:
            b.push = Head;
            break;
    }
}

// --- sounds -------------------------------------------------------------------------------------

void Swimmer::PlaySwimWash() {
    if (!SoundDue(static_cast<int>(currframe)) || !bones_) return;
    const Animator* animator = anm.Get();
    if (!isOnWater || !animator || animator->GetInteger(kMove) == 0) return;
    PlayOn(1, waterflush_, 0.75f, 1.25f, Random::Range(0.1f, 0.25f));
    lastframe = currframe;
}

// --- the physics step -----------------------------------------------------------------------

void Swimmer::FixedUpdate() {
    StatusUpdate();
    if (SleepIfInactive()) return;
    onAttack = onJump = isConstrained = isOnLevitation = onReset = false;
    Drive(traits_.codes);
    // A reversible AI swimmer turns about to hunt, fight and feed; the player toggles it.
    if (traits_.reversible && useAI) {
        onInvert = EndsWith(behavior, "Hunt") || EndsWith(behavior, "Food") || behavior == "Battle";
    }
    Support();
    RunStateTable();
    SettleSupport();
    PlaySwimWash();
    RotateBone(IkType::None, traits_.maxX, traits_.maxY, false, 0.5f);
}

void Swimmer::Support() {
    Rigidbody* rb = body.Get();
    Animator* animator = anm.Get();
    const bool alive = Alive(*this);
    const float pitchInput = animator ? animator->GetFloat(kPitch) : 0;
    // Water, the surface included: the body floats where it is and swims along its push bone;
    // at the surface gravity pulls it back under. Lying on the ground in the shallows at the
    // water's edge it is stranded: swimming there its push only rubbed it along the ground,
    // its root sunk in it, and it never got back out.
    const bool afloat = isInWater || (isOnWater && !isOnGround);
    if (afloat) {
        SetDrags(rb, 1);
        if (alive) {
            if (animator) animator->SetBool(kOnGround, false);
            pitch = Lerp(pitch, pitchInput * 90, Clamp01(ang_T));
            SwimPush(animator ? animator->GetInteger(kMove) : 0);
            isOnLevitation = true;
        }
        if (isOnWater) ApplyGravity(1);
    } else if (isOnGround) {
        // Stranded.
        SetDrags(rb, 4);
        if (animator) animator->SetBool(kOnGround, true);
        ApplyYPos();
    } else {
        // Leaping out of the water.
        if (alive) {
            Move(Vec3(0), 0);
            pitch = Lerp(pitch, pitchInput * 90, Clamp01(ang_T));
        }
        onJump = true;
        SetDrags(rb, 0.75f);
        ApplyGravity(1);
    }
}

void Swimmer::SwimPush(int move) {
    if (move == 0) return;
    const Bones& b = *bones_;
    const Node* bone = b.push.Get();
    // The AI turns a reversible body about only to face its prey or food with it, and still
    // swims where it steers; pushed along the turned bones it swam away from its goal (and off
    // the island after prey it never reached). The player's reversed swimming goes the other
    // way, as the player asked.
    Quat unturn = IdentityQuat();
    if (traits_.reversible && useAI && reverse != 0) {
        const Node* rootBone = b.root.Get();
        const Node* model = rootBone ? rootBone->parent() : nullptr;
        unturn = AngleAxis(-reverse, model ? model->up() : GetNode().up());
    }
    const Vec3 forward =
        unturn * (bone ? bone->TransformDirection(kBoneForward) : GetNode().forward());
    if (move == 10 || move == -10) {
        const Node* head = Head.Get();
        Vec3 side = head ? unturn * head->right() : GetNode().right();
        const float length = glm::length(side);
        side = length > 1e-6f ? side / length : GetNode().right();
        Move(move == 10 ? side : -side, gaits.swimSide);
    } else if (move == -1) {
        Move(-forward, gaits.swimBack);
    } else if (move == 1) {
        Move(forward, gaits.swimForward);
    } else {
        Move(forward, gaits.swimFast);
    }
}

// --- after animation ---------------------------------------------------------------------------

void Swimmer::LateUpdate() {
    if (!isActive || !bones_) return;
    // Without a new pose nothing is turned and no bone need be read.
    const bool fresh = PoseIsFresh();
    if (fresh) {
        WarmHeadChain();
        WarmBones(bones_->tail);
    }
    UpdateHeadPos(fresh);

    if (traits_.reversible) reverse = Lerp(reverse, onInvert ? 180.0f : 0.0f, ang_T);
    if (fresh) {
        Node* head = Head.Get();
        Node* jaw = head ? head->GetChild(0) : nullptr;
        const Bones& b = *bones_;
        // Body tilt about the model's own axes (the Root bone's parent is the model node),
        // then the turn about: pitching before the turn keeps a dive a dive when the body is
        // reversed.
        if (Node* rootBone = b.root.Get()) {
            rootBone->SetLocalRotation(AngleAxis(reverse, kUp) * AngleAxis(pitch, kRight) *
                                       AngleAxis(roll, kForward) * rootBone->localRotation());
        }
        TurnHeadAndTail(b.bent, b.tail, jaw);
    }

    GetGroundPos(IkType::None);
    MarkPoseSteered();
}

}  // namespace dinosim
