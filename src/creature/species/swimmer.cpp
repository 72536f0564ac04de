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

// The family's states, in one place: the enum indexes the suffix list and the hash table.
// Swimming gaits need no names of their own: the push follows "Move" whatever state plays.
enum class St : int {
    Idle,
    IdleA,
    IdleB,
    IdleC,
    SwimGrowl,
    SwimAtk,
    SwimFastAtk,
    Eat,
    OnGround,
    ToSleep,
    Sleep,
    Die,
    DieUp,
    Count
};
constexpr int kStateCount = static_cast<int>(St::Count);
constexpr std::array<const char*, kStateCount> kSuffix = {
    "Idle", "IdleA",    "IdleB",   "IdleC", "SwimGrowl", "SwimAtk", "SwimFastAtk",
    "Eat",  "OnGround", "ToSleep", "Sleep", "Die",       "Die-"};
static_assert(kSuffix.back() != nullptr, "one name per state");

// Bone axes: see Creature::kBoneYawAxis. Every bone rests aligned with the model, so the body's
// forward along a bone is its +Z; the head and tail turn about a bone's Y and nod (and the jaw
// opens) about its X.

// Whether a species with these traits has the state.
bool Has(const Swimmer::Traits& t, St s) {
    switch (s) {
        case St::IdleC:
            return t.codes.idle3 != 0 && t.codes.idle3 != t.codes.sleep;
        case St::OnGround:
            return t.stranded > 0;
        case St::ToSleep:
        case St::Sleep:
            return t.codes.sleep != 0;
        default:
            return true;
    }
}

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

// prefix, push bone, step and splash clips, pushes back/forward/side/fast, stranded, head limits.
Swimmer::Traits Make(const char* prefix, PushBone bone, const char* size, float back, float forward,
                     float side, float fast, float stranded, float maxX, float maxY) {
    Swimmer::Traits t;
    t.prefix = prefix, t.pushBone = bone;
    t.stepClip = std::string(size) + "step", t.splashClip = std::string(size) + "splash";
    t.back = back, t.forward = forward, t.side = side, t.fast = fast, t.stranded = stranded;
    t.maxX = maxX, t.maxY = maxY;
    return t;
}

Swimmer::Traits MosaTraits() {
    return Make("Mosa", PushBone::Neck0, "Large", 40, 40, 20, 150, 60, 30, 20);
}
Swimmer::Traits PlesioTraits() {
    return Make("Plesio", PushBone::Neck0, "Large", 40, 40, 20, 100, 60, 32, 16);
}
Swimmer::Traits LeedTraits() {
    return Make("Leed", PushBone::Root, "Large", 20, 40, 20, 100, 60, 30, 20);
}
Swimmer::Traits HeliTraits() {
    return Make("Heli", PushBone::Root, "Med", 20, 40, 20, 120, 32, 30, 20);
}
Swimmer::Traits XenaTraits() {
    return Make("Xena", PushBone::Root, "Small", 30, 30, 30, 60, 15, 30, 20);
}
Swimmer::Traits DunkTraits() {
    return Make("Dunk", PushBone::Head, "Med", 20, 40, 20, 100, 32, 30, 20);
}
Swimmer::Traits IchthyTraits() {
    return Make("Ichthy", PushBone::Neck0, "Med", 20, 50, 20, 120, 32, 40, 20);
}
Swimmer::Traits OnchoTraits() {
    return Make("Oncho", PushBone::Neck0, "Med", 20, 50, 20, 120, 32, 30, 15);
}
Swimmer::Traits AnomTraits() {
    return Make("Anom", PushBone::Root, "Small", 30, 30, 30, 60, 0, 30, 20);
}

Swimmer::Traits ArcheTraits() {
    Swimmer::Traits t = Make("Arche", PushBone::Neck0, "Med", 25, 25, 25, 50, 0, 30, 20);
    t.codes = {1, 2, 4, 0, 3, 0, 4, 0};  // idle 3 is the sleep
    return t;
}

Swimmer::Traits Shelled(const char* prefix, const char* size) {
    Swimmer::Traits t = Make(prefix, PushBone::Root, size, 25, 25, 25, 50, 0, 60, 30);
    t.codes = {1, 2, 3, 0, 4, 0, 5, 0};
    t.reversible = true;
    return t;
}
Swimmer::Traits AmmoTraits() {
    return Shelled("Ammo", "Small");
}
Swimmer::Traits CameTraits() {
    return Shelled("Came", "Med");
}

}  // namespace

// The family's state names, hashed once per species; a state the species lacks hashes to 0,
// which no playing state has.
struct Swimmer::States {
    explicit States(const Traits& traits) {
        for (int s = 0; s < kStateCount; ++s) {
            hash[s] = Has(traits, static_cast<St>(s))
                          ? StringToHash(traits.prefix + "|" + kSuffix[s])
                          : 0;
        }
    }
    std::array<int, kStateCount> hash{};
};

struct Swimmer::Clips {
    std::array<AudioClipPtr, 4> voices;  // "Mosa1"… as the species has them
    AudioClipPtr bite, idle, swallow, step, splash, waterflush, hitJaw, hitHead, hitTail;
};

struct Swimmer::Bones {
    NodeRef root, push;
    std::vector<NodeRef> bent;  // Spine0…, Neck0…: turned with the head
    std::vector<NodeRef> tail;  // Tail0…: swung against the turn
};

Swimmer::Swimmer(Traits traits)
    : traits_(std::move(traits)), states_(std::make_shared<States>(traits_)) {}

Mosa::Mosa() : Swimmer(MosaTraits()) {}
Plesio::Plesio() : Swimmer(PlesioTraits()) {}
Leed::Leed() : Swimmer(LeedTraits()) {}
Heli::Heli() : Swimmer(HeliTraits()) {}
Xena::Xena() : Swimmer(XenaTraits()) {}
Dunk::Dunk() : Swimmer(DunkTraits()) {}
Ichthy::Ichthy() : Swimmer(IchthyTraits()) {}
Oncho::Oncho() : Swimmer(OnchoTraits()) {}
Anom::Anom() : Swimmer(AnomTraits()) {}
Arche::Arche() : Swimmer(ArcheTraits()) {}
Ammo::Ammo() : Swimmer(AmmoTraits()) {}
Came::Came() : Swimmer(CameTraits()) {}

const std::vector<std::string>& Swimmer::StateNames() {
    static const std::vector<std::string> names(kSuffix.begin(), kSuffix.end());
    return names;
}

std::vector<std::string> Swimmer::StateNamesOf(const Traits& traits) {
    std::vector<std::string> names;
    for (int s = 0; s < kStateCount; ++s) {
        if (Has(traits, static_cast<St>(s))) names.push_back(traits.prefix + "|" + kSuffix[s]);
    }
    return names;
}

namespace {
// One list per species, built on first use.
template <Swimmer::Traits (*make)()>
const std::vector<std::string>& NamesOf() {
    static const std::vector<std::string> names = Swimmer::StateNamesOf(make());
    return names;
}
}  // namespace

const std::vector<std::string>& Mosa::StateNames() {
    return NamesOf<MosaTraits>();
}
const std::vector<std::string>& Plesio::StateNames() {
    return NamesOf<PlesioTraits>();
}
const std::vector<std::string>& Leed::StateNames() {
    return NamesOf<LeedTraits>();
}
const std::vector<std::string>& Heli::StateNames() {
    return NamesOf<HeliTraits>();
}
const std::vector<std::string>& Xena::StateNames() {
    return NamesOf<XenaTraits>();
}
const std::vector<std::string>& Dunk::StateNames() {
    return NamesOf<DunkTraits>();
}
const std::vector<std::string>& Ichthy::StateNames() {
    return NamesOf<IchthyTraits>();
}
const std::vector<std::string>& Oncho::StateNames() {
    return NamesOf<OnchoTraits>();
}
const std::vector<std::string>& Anom::StateNames() {
    return NamesOf<AnomTraits>();
}
const std::vector<std::string>& Arche::StateNames() {
    return NamesOf<ArcheTraits>();
}
const std::vector<std::string>& Ammo::StateNames() {
    return NamesOf<AmmoTraits>();
}
const std::vector<std::string>& Came::StateNames() {
    return NamesOf<CameTraits>();
}

void Swimmer::Start() {
    Creature::Start();
    clips_ = std::make_shared<Clips>();
    if (const CreatureClips* library = GetNode().GetComponent<CreatureClips>()) {
        Clips& c = *clips_;
        for (int i = 0; i < 4; ++i) {
            c.voices[i] = library->Find(traits_.prefix + std::to_string(i + 1));
        }
        c.bite = library->Find("Bite"), c.idle = library->Find("Idlecarn");
        c.swallow = library->Find("Swallow");
        c.step = library->Find(traits_.stepClip), c.splash = library->Find(traits_.splashClip);
        c.waterflush = library->Find("Waterflush");
        c.hitJaw = library->Find("Hit_jaw"), c.hitHead = library->Find("Hit_head");
        c.hitTail = library->Find("Hit_tail");
    }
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

// Voice `index` (0 for "Mosa1"), or the first voice the species has when it lacks that one.
const AudioClipPtr& Swimmer::Voice(int index) const {
    const auto& voices = clips_->voices;
    if (voices[index]) return voices[index];
    for (const AudioClipPtr& v : voices) {
        if (v) return v;
    }
    return voices[index];
}

void Swimmer::PlaySound(std::string_view name, int time) {
    if (!SoundDue(time) || !clips_) return;
    const Clips& c = *clips_;
    const bool wet = isOnWater || isInWater;
    if (name == "Growl") {
        PlayOn(0, Voice(Random::Range(0, 2)), 1, 1.25f, 1);
    } else if (name == "Atk") {
        PlayOn(0, Voice(Random::Range(2, 4)), 0.75f, 1.75f, 0.5f);
    } else if (name == "Bite") {
        PlayOn(1, c.bite, 0.5f, 0.75f, 2);
    } else if (name == "Food") {
        PlayOn(0, c.swallow, 1, 1.25f, 0.5f);
    } else if (name == "Repose") {
        PlayOn(0, c.idle, 0.75f, 1.25f, 0.25f);
    } else if (name == "Die") {
        PlayOn(1, wet ? c.splash : c.step, 1, 1.25f, 1);
        isDead = true;
    } else if (name == "Step") {
        const AudioClipPtr clip = FootstepClip(c.waterflush, c.splash, c.step);
        // The body finds no surface in the air: nothing sounds, but the frame counts as played.
        if (clip) PlayOn(1, clip, 0.75f, 1.25f, Random::Range(0.25f, 0.5f));
    } else if (name == "Swim") {
        // The wash of a body swimming at the surface; under water it is silent and the frame
        // stays free for the state's own sounds.
        const Animator* animator = anm.Get();
        if (!isOnWater || !animator || animator->GetInteger(kMove) == 0) return;
        PlayOn(1, c.waterflush, 0.75f, 1.25f, Random::Range(0.1f, 0.25f));
    } else {
        return;
    }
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
    MapState();
    PlaySound("Swim", static_cast<int>(currframe));
    RotateBone(IkType::None, traits_.maxX, traits_.maxY, false, 0.5f);
}

void Swimmer::Support() {
    Rigidbody* rb = body.Get();
    Animator* animator = anm.Get();
    const bool alive = Alive(*this);
    const float pitchInput = animator ? animator->GetFloat(kPitch) : 0;
    // Water, the surface included: the body floats where it is and swims along its push bone;
    // at the surface gravity pulls it back under.
    if (isInWater || isOnWater) {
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
    const Vec3 forward = bone ? bone->TransformDirection(kBoneForward) : GetNode().forward();
    if (move == 10 || move == -10) {
        const Node* head = Head.Get();
        Vec3 side = head ? head->right() : GetNode().right();
        const float length = glm::length(side);
        side = length > 1e-6f ? side / length : GetNode().right();
        Move(move == 10 ? side : -side, traits_.side);
    } else if (move == -1) {
        Move(-forward, traits_.back);
    } else if (move == 1) {
        Move(forward, traits_.forward);
    } else {
        Move(forward, traits_.fast);
    }
}

void Swimmer::MapState() {
    const std::array<int, kStateCount>& h = states_->hash;
    auto is = [&](St s) { return StateIs(h[static_cast<int>(s)]); };
    auto in = [&](std::initializer_list<St> states) {
        return std::any_of(states.begin(), states.end(), is);
    };

    if (is(St::Die)) {
        Move(Vec3(0), 0);
        onReset = true;
        if (!isDead) {
            PlaySound("Atk", 2);
            PlaySound("Die", 10);
        }
    } else if (in({St::Idle, St::IdleA, St::IdleB, St::IdleC})) {
        Move(Vec3(0), 0);
        if (is(St::IdleA)) PlaySound("Growl", 2);
    } else if (in({St::SwimAtk, St::SwimFastAtk})) {
        onAttack = true;
        PlaySound("Atk", 2);
        PlaySound("Bite", 5);
    } else if (is(St::SwimGrowl)) {
        PlaySound("Growl", 2);
    } else if (is(St::Eat)) {
        onReset = isConstrained = true;
        PlaySound("Food", 4);
        PlaySound("Bite", 5);
    } else if (is(St::OnGround)) {
        // Stranded, flopping toward the water.
        Move(GetNode().forward(), traits_.stranded);
        PlaySound("Step", 4);
        PlaySound("Step", 11);
    } else if (is(St::ToSleep)) {
        onReset = isConstrained = true;
    } else if (is(St::Sleep)) {
        onReset = isConstrained = true;
        PlaySound("Repose", 2);
    } else if (is(St::DieUp)) {
        isConstrained = true;
        PlaySound("Growl", 3);
        isDead = false;
    }
}

// --- after animation ---------------------------------------------------------------------------

void Swimmer::LateUpdate() {
    if (!isActive || !bones_) return;
    Node* head = Head.Get();
    Node* jaw = head ? head->GetChild(0) : nullptr;
    if (Node* tip = jaw ? jaw->GetChild(0) : nullptr) headPos = tip->position();

    if (traits_.reversible) reverse = Lerp(reverse, onInvert ? 180.0f : 0.0f, ang_T);
    const Bones& b = *bones_;
    // Body tilt about the model's own axes (the Root bone's parent is the model node), then the
    // turn about: pitching before the turn keeps a dive a dive when the body is reversed.
    if (Node* rootBone = b.root.Get()) {
        rootBone->SetLocalRotation(AngleAxis(reverse, kUp) * AngleAxis(pitch, kRight) *
                                   AngleAxis(roll, kForward) * rootBone->localRotation());
    }
    auto turn = [](Node* n, const Quat& by) {
        if (n) n->SetLocalRotation(n->localRotation() * by);
    };
    const Quat headTurn = AngleAxis(headX, kBoneYawAxis) * AngleAxis(-headY, kBoneNodAxis);
    for (const NodeRef& bone : b.bent) turn(bone.Get(), headTurn);
    turn(head, headTurn);
    const Quat tailTurn = AngleAxis(-spineX, kBoneYawAxis);
    for (const NodeRef& bone : b.tail) turn(bone.Get(), tailTurn);
    if (!isDead && jaw) turn(jaw, AngleAxis(lastHit, kBoneNodAxis));

    GetGroundPos(IkType::None);
}

void Swimmer::OnCollisionStay(const Collision& collision) {
    if (!clips_) return;
    const Clips& c = *clips_;
    const int r = Random::Range(0, 3);
    const AudioClipPtr& pain = Voice(r == 0 ? 0 : r + 1);
    ManageCollision(collision, source, pain, c.hitJaw, c.hitHead, c.hitTail);
}

}  // namespace dinosim
