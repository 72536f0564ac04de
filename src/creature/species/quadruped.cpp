#include "creature/species/quadruped.h"

#include <algorithm>

#include "creature/creature_clips.h"
#include "platform/animation/string_hash.h"
#include "platform/core/node.h"
#include "platform/core/random.h"
#include "platform/math/math.h"

namespace dinosim {

namespace {

// The states every four-legged species shares, in the order of kCommonStates.
// clang-format off
enum State : int {
    kIdle1A, kIdle1B, kIdle1C, kIdle2A, kIdle2B, kIdle2C, kToIdle1A, kToIdle2A,
    kWalk, kWalkGrowl, kRun, kRunGrowl,
    kStep1p, kStep2p, kStep1m, kStep2m,
    kStrafe1p, kStrafe1m, kStrafe2p, kStrafe2m,
    kToEatA, kEatA, kEatB, kToEatC, kEatC,
    kToSleep1, kToSleep2, kSleep,
    kDie1, kDie2, kDie1m, kDie2m,
    kIdleAtk1, kIdleAtk2, kWalkAtk1, kWalkAtk2, kRunAtk1, kRunAtk2,
    kToSit1, kSit1, kToStand1,
    kStateCount
};
// clang-format on

// What a species must have for a state to be one of its own.
enum Needs : unsigned {
    kAlways = 0,
    kArmed = 1,    // a weapon: the attack states
    kDrinks = 2,   // a drink code: going down to the water and drinking
    kSleeps = 4,   // a sleep code: lying down and sleeping
    kSits = 8,     // sitting down and the seated idle
    kRises = 16,   // a rise code: getting up from rest
    kVaried = 32,  // the second set of idles, steps and death (all but the giants)
};

struct StateDef {
    const char* name;
    unsigned needs;
};

// clang-format off
constexpr StateDef kCommonStates[kStateCount] = {
    {"Idle1A", kAlways},   {"Idle1B", kAlways},    {"Idle1C", kVaried},   {"Idle2A", kVaried},
    {"Idle2B", kVaried},   {"Idle2C", kVaried},    {"ToIdle1A", kVaried}, {"ToIdle2A", kVaried},
    {"Walk", kAlways},     {"WalkGrowl", kAlways}, {"Run", kAlways},      {"RunGrowl", kAlways},
    {"Step1+", kAlways},   {"Step2+", kVaried},    {"Step1-", kAlways},   {"Step2-", kVaried},
    {"Strafe1+", kAlways}, {"Strafe1-", kAlways},  {"Strafe2+", kVaried}, {"Strafe2-", kVaried},
    {"ToEatA", kAlways},   {"EatA", kAlways},      {"EatB", kAlways},     {"ToEatC", kDrinks},
    {"EatC", kDrinks},     {"ToSleep1", kSleeps},  {"ToSleep2", kSleeps}, {"Sleep", kSleeps},
    {"Die1", kAlways},     {"Die2", kVaried},      {"Die1-", kAlways},    {"Die2-", kVaried},
    {"IdleAtk1", kArmed},  {"IdleAtk2", kArmed},   {"WalkAtk1", kArmed},  {"WalkAtk2", kArmed},
    {"RunAtk1", kArmed},   {"RunAtk2", kArmed},
    {"ToSit1", kSits},     {"SitIdle", kSits},     {"ToStand1", kSits | kRises},
};
// clang-format on
static_assert(kCommonStates[kStateCount - 1].name != nullptr, "a name for every state");

// Limb bones in GetGroundPos order: hind right, hind left, fore right, fore left.
constexpr const char* kLimbBones[12] = {
    "Right_Hips", "Right_Leg",  "Right_Foot0", "Left_Hips", "Left_Leg",  "Left_Foot0",
    "Right_Arm0", "Right_Arm1", "Right_Hand",  "Left_Arm0", "Left_Arm1", "Left_Hand",
};

// The bone axes the steering turns about, as the large bipeds use them: the head and tail swing
// about a bone's forward axis, the head nods, the jaw opens and the limbs lean about its x axis.
constexpr Vec3 kSwingAxis{0, 1, 0};  // yaw about the bone's up
constexpr Vec3 kNodAxis = kRight;

unsigned Has(const Quadruped::Traits& t) {
    unsigned has = 0;
    if (t.weapon != Quadruped::Weapon::None) has |= kArmed;
    if (t.codes.drink != 0) has |= kDrinks;
    if (t.codes.sleep != 0) has |= kSleeps;
    if (t.seated) has |= kSits;
    if (t.codes.rise != 0) has |= kRises;
    if (!t.giant) has |= kVaried;
    return has;
}

std::string Full(const std::string& prefix, const char* state) {
    return prefix + "|" + state;
}

}  // namespace

// --- set-up --------------------------------------------------------------------------------------

Quadruped::Quadruped(Traits traits, std::span<const char* const> ownStates)
    : traits_(std::move(traits)), names_(NamesFor(traits_, ownStates)) {
    const unsigned has = Has(traits_);
    common_.hashes.assign(kStateCount, 0);
    for (int i = 0; i < kStateCount; ++i) {
        const StateDef& def = kCommonStates[i];
        if ((def.needs & has) == def.needs) {
            common_.hashes[i] = StringToHash(Full(traits_.prefix, def.name));
        }
    }
    for (const char* state : ownStates) {
        own_.hashes.push_back(StringToHash(Full(traits_.prefix, state)));
    }
}

std::vector<std::string> Quadruped::NamesFor(const Traits& traits,
                                             std::span<const char* const> ownStates) {
    const unsigned has = Has(traits);
    std::vector<std::string> names;
    for (const StateDef& def : kCommonStates) {
        if ((def.needs & has) == def.needs) names.push_back(Full(traits.prefix, def.name));
    }
    for (const char* state : ownStates) names.push_back(Full(traits.prefix, state));
    return names;
}

const std::vector<std::string>& Quadruped::BoneNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n{"Root", "Head"};
        for (std::size_t i = 0; i < Bones::kMaxNeck; ++i) n.push_back("Neck" + std::to_string(i));
        for (std::size_t i = 0; i < Bones::kMaxTail; ++i) n.push_back("Tail" + std::to_string(i));
        n.insert(n.end(), std::begin(kLimbBones), std::end(kLimbBones));
        return n;
    }();
    return names;
}

Node* Quadruped::rootBone() const {
    return bones_.root.Get();
}

int Quadruped::StateTable::Find(int hash) const {
    for (std::size_t i = 0; i < hashes.size(); ++i) {
        if (hashes[i] != 0 && hashes[i] == hash) return static_cast<int>(i);
    }
    return -1;
}

void Quadruped::Start() {
    Creature::Start();
    if (const CreatureClips* library = GetNode().GetComponent<CreatureClips>()) {
        const std::string& p = traits_.prefix;
        Clips& c = clips_;
        c.voice1 = library->Find(p + "1"), c.voice2 = library->Find(p + "2");
        c.voice3 = library->Find(p + "3"), c.voice4 = library->Find(p + "4");
        c.bite = library->Find("Bite"), c.idle = library->Find("Idlecarn");
        c.sniff = library->Find(traits_.sniffClip), c.swallow = library->Find("Swallow");
        c.step = library->Find(traits_.stepClip), c.land = library->Find(traits_.landClip);
        c.splash = library->Find(traits_.splashClip);
        c.waterflush = library->Find("Waterflush");
        c.hitJaw = library->Find("Hit_jaw"), c.hitHead = library->Find("Hit_head");
        c.hitTail = library->Find("Hit_tail");
    }
    Bones& b = bones_;
    b.root = NodeRef(FindBone("Root"));
    b.necks = b.tails = 0;
    for (std::size_t i = 0; i < Bones::kMaxNeck; ++i) {
        if (Node* n = FindBone("Neck" + std::to_string(i))) b.neck[b.necks++] = NodeRef(n);
    }
    for (std::size_t i = 0; i < Bones::kMaxTail; ++i) {
        if (Node* n = FindBone("Tail" + std::to_string(i))) b.tail[b.tails++] = NodeRef(n);
    }
    for (std::size_t i = 0; i < b.limbs.size(); ++i) b.limbs[i] = NodeRef(FindBone(kLimbBones[i]));
    // The template links the head bone; a model that names it is enough.
    if (!Head.Get()) Head = NodeRef(FindBone("Head"));
}

// --- sounds --------------------------------------------------------------------------------------

void Quadruped::PlaySound(std::string_view name, int time) {
    if (!SoundDue(time)) return;
    const Clips& c = clips_;
    if (name == "Growl") {
        PlayOn(0, Random::Range(0, 2) == 0 ? c.voice1 : c.voice2, 1, 1.25f, 1);
    } else if (name == "Bite") {
        PlayOn(1, c.bite, 0.5f, 0.75f, 2);
    } else if (name == "Repose") {
        PlayOn(0, c.idle, 0.75f, 1.25f, 0.25f);
    } else if (name == "Die") {
        PlayOn(1, (isOnWater || isInWater) ? c.splash : c.land, 1, 1.25f, 1);
        isDead = true;
    } else if (name == "Step") {
        const AudioClipPtr clip = FootstepClip(c.waterflush, c.splash, c.step);
        // A step finds no surface in the air: nothing sounds, but the frame counts as played.
        if (clip) PlayOn(1, clip, 0.75f, 1.25f, Random::Range(0.25f, 0.5f));
    } else if (name == "Atk") {
        PlayOn(0, Random::Range(0, 2) == 0 ? c.voice3 : c.voice4, 0.75f, 1.75f, 0.5f);
    } else if (name == "Sniff") {
        PlayOn(0, c.sniff, 1, 1.25f, 0.5f);
    } else if (name == "Food") {
        PlayOn(0, c.swallow, 1, 1.25f, 0.5f);
    } else {
        return;
    }
    lastframe = currframe;
}

// --- the physics step ----------------------------------------------------------------------------

void Quadruped::FixedUpdate() {
    StatusUpdate();
    if (SleepIfInactive()) return;
    onReset = onAttack = isConstrained = onTailAttack = isOnLevitation = false;
    Drive(traits_.codes);
    Support();
    MapState();
    RotateBone(traits_.ik, traits_.maxX, traits_.maxY, CanMoveHead(), traits_.headStep);
}

void Quadruped::MapState() {
    if (!OnAnm.valid) return;
    const float t = OnAnm.normalizedTime;
    if (const int state = common_.Find(OnAnm.fullPathHash); state >= 0) {
        MapCommonState(state, t);
    } else if (const int own = own_.Find(OnAnm.fullPathHash); own >= 0) {
        MapOwnState(own, t);
    }
}

void Quadruped::Strike() {
    onAttack = true;
    // A tail swing keeps the spine out of the turn so the tail carries the blow.
    if (traits_.weapon == Weapon::Tail) onTailAttack = true;
}

void Quadruped::LeanIntoTurn() {
    const RunLean& l = traits_.lean;
    if (l.rate == 0) return;
    roll = std::clamp(roll + (l.gain * spineX - roll) * l.rate, -l.limit, l.limit);
}

void Quadruped::MapCommonState(int state, float t) {
    const Node& node = GetNode();
    const Vec3 fwd = node.forward();
    const Vec3 right = node.right();
    const bool jaws = traits_.weapon == Weapon::Jaws;
    switch (state) {
        case kIdle1A:
        case kIdle2A:
            Move(Vec3(0), 0);
            break;
        case kDie1:
        case kDie2:
            Move(Vec3(0), 0);
            onReset = true;
            if (!isDead) {
                PlaySound("Atk", 2);
                PlaySound("Die", state == kDie1 ? 12 : 10);
            }
            break;
        case kDie1m:
        case kDie2m:  // getting up after a revive
            isConstrained = true;
            PlaySound("Growl", 3);
            isDead = false;
            break;
        case kWalk:
        case kWalkGrowl:
            Move(fwd, traits_.walk);
            if (state == kWalkGrowl) PlaySound("Growl", 1);
            Steps();
            break;
        case kRun:
        case kRunGrowl:
            LeanIntoTurn();
            Move(fwd, traits_.run);
            if (state == kRunGrowl) PlaySound("Growl", 1);
            Steps();
            break;
        case kStep1p:
        case kStep2p:
        case kToIdle1A:
        case kToEatA:
        case kToEatC:  // a step forward, then the feet settle
            if (t < 0.5f) {
                Move(fwd, traits_.walk);
                PlaySound("Step", 3);
            } else {
                PlaySound("Step", 9);
            }
            break;
        case kStep1m:
        case kStep2m:
            if (t > 0.4f && t < 0.8f) {
                Move(-fwd, traits_.back);
                PlaySound("Step", 9);
            }
            break;
        case kToSleep2:  // steps back before lying down
            if (t > 0.4f && t < 0.8f) {
                Move(-fwd, traits_.back);
                PlaySound("Step", 9);
            } else {
                Pin();
            }
            break;
        case kStrafe1m:
        case kStrafe2p:
            Move(right, traits_.strafe);
            Steps();
            break;
        case kStrafe1p:
        case kStrafe2m:
            Move(-right, traits_.strafe);
            Steps();
            break;
        case kIdleAtk1:
        case kIdleAtk2:
            Strike();
            Move(Vec3(0), 0);
            PlaySound("Atk", 1);
            PlaySound("Step", 3);
            if (jaws) PlaySound("Bite", 6);
            break;
        case kWalkAtk1:
        case kWalkAtk2:
        case kRunAtk1:
        case kRunAtk2:
            Strike();
            if (state == kRunAtk1 || state == kRunAtk2) {
                LeanIntoTurn();
                Move(fwd, traits_.run);
            } else {
                Move(fwd, traits_.walk);
            }
            PlaySound("Atk", 2);
            PlaySound("Step", 6);
            if (jaws) PlaySound("Bite", 9);
            PlaySound("Step", 13);
            break;
        case kEatA:
            Pin();
            PlaySound("Food", 4);
            if (jaws) PlaySound("Bite", 5);
            break;
        case kEatB:
        case kEatC:
        case kToSleep1:
            Pin();
            break;
        case kSleep:
            Pin();
            PlaySound("Repose", 2);
            break;
        case kToIdle2A:
            PlaySound("Sniff", 1);
            break;
        case kIdle1B:
        case kIdle2C:
            PlaySound("Growl", 2);
            break;
        case kIdle1C:
            PlaySound("Sniff", 4);
            PlaySound("Sniff", 7);
            PlaySound("Sniff", 10);
            break;
        case kIdle2B:  // stamping
            onReset = true;
            PlaySound("Step", 4);
            PlaySound("Step", 10);
            break;
        case kToSit1:
            Pin();
            PlaySound("Step", 10);
            break;
        case kSit1:
            Pin();
            PlaySound("Repose", 2);
            break;
        case kToStand1:
            Pin();
            PlaySound("Step", 8);
            break;
        default:
            break;
    }
}

// --- after animation -----------------------------------------------------------------------------

void Quadruped::LateUpdate() {
    if (!isActive) return;
    Node* head = Head.Get();
    Node* jaw = head ? head->GetChild(0) : nullptr;
    if (Node* tip = jaw ? jaw->GetChild(0) : nullptr) headPos = tip->position();
    PoseBones(jaw);
    const auto& l = bones_.limbs;
    const float feetOffset = traits_.ik == IkType::Quad ? size * traits_.feetOffset : 0;
    GetGroundPos(traits_.ik, l[0].Get(), l[1].Get(), l[2].Get(), l[3].Get(), l[4].Get(), l[5].Get(),
                 l[6].Get(), l[7].Get(), l[8].Get(), l[9].Get(), l[10].Get(), l[11].Get(),
                 feetOffset);
}

void Quadruped::PoseBones(Node* jaw) {
    auto turn = [](Node* n, const Quat& by) {
        if (n) n->SetLocalRotation(n->localRotation() * by);
    };
    const Bones& b = bones_;
    // The head angles are spread over the neck and the head.
    const Quat headTurn = AngleAxis(headX, kSwingAxis) * AngleAxis(-headY, kNodAxis);
    for (std::size_t i = 0; i < b.necks; ++i) turn(b.neck[i].Get(), headTurn);
    turn(Head.Get(), headTurn);
    // The tail swings against the turn.
    const Quat tailTurn = AngleAxis(-spineX, kSwingAxis);
    for (std::size_t i = 0; i < b.tails; ++i) turn(b.tail[i].Get(), tailTurn);
    // The limb roots lean with the body in fast turns.
    const Quat lean = AngleAxis(-roll, Vec3(0, 0, 1));  // roll about the bone's forward
    for (std::size_t i = 0; i < b.limbs.size(); i += 3) turn(b.limbs[i].Get(), lean);
    // The mouth opens when hit and closes as the cooldown runs out.
    if (!isDead) turn(jaw, AngleAxis(lastHit, kNodAxis));
}

void Quadruped::OnCollisionStay(const Collision& collision) {
    const Clips& c = clips_;
    const int r = Random::Range(0, 3);
    const AudioClipPtr& pain = r == 0 ? c.voice1 : r == 1 ? c.voice3 : c.voice4;
    ManageCollision(collision, source, pain, c.hitJaw, c.hitHead, c.hitTail);
}

// --- the species ---------------------------------------------------------------------------------

namespace {

using Traits = Quadruped::Traits;
using Weapon = Quadruped::Weapon;

// Armoured and spiked herbivores that fight with the tail and lean into a running turn.
Traits TailSwinger(std::string prefix, const char* step, const char* splash) {
    Traits t;
    t.prefix = std::move(prefix);
    t.stepClip = t.landClip = step;
    t.splashClip = splash;
    t.sniffClip = "Sniff2";
    t.codes = {1, 2, 3, 0, 4, 5, 6, 0};
    t.walk = 15, t.run = 60, t.back = 15, t.strafe = 8;
    t.maxX = 40;
    t.feetOffset = -0.1f;  // short, stout feet
    t.weapon = Weapon::Tail;
    t.lean = {10, 0.1f, 20};
    return t;
}

// Ceratopsians: horns or beak and frill.
Traits Horned(std::string prefix, float walk, float run, float back, const char* step,
              const char* splash, const char* sniff, float feetOffset) {
    Traits t;
    t.prefix = std::move(prefix);
    t.stepClip = t.landClip = step;
    t.splashClip = splash;
    t.sniffClip = sniff;
    t.codes = {1, 2, 3, 4, 5, 6, 7, 0};
    t.walk = walk, t.run = run, t.back = back, t.strafe = 8;
    t.maxX = 55;
    t.feetOffset = feetOffset;
    t.weapon = Weapon::Horns;
    return t;
}

// Hadrosaur-likes that sit down and rise again (rise code 4).
Traits Sitter(std::string prefix, Weapon weapon) {
    Traits t;
    t.prefix = std::move(prefix);
    t.stepClip = t.landClip = "Largestep";
    t.splashClip = "Largesplash";
    t.sniffClip = "Sniff2";
    t.codes = {1, 2, 3, 4, 5, 6, 7, 4};
    t.walk = 15, t.run = 80, t.back = 15, t.strafe = 8;
    t.maxX = 50;
    t.feetOffset = 0;  // long hind feet: the toe chain reaches the ground
    t.weapon = weapon;
    t.seated = true;
    return t;
}

Traits KentTraits() {
    return TailSwinger("Kent", "Medstep", "Medsplash");
}
Traits AnkyTraits() {
    return TailSwinger("Anky", "Largestep", "Largesplash");
}
Traits StegTraits() {
    return TailSwinger("Steg", "Largestep", "Largesplash");
}
Traits TricTraits() {
    return Horned("Tric", 18, 100, 10, "Largestep", "Largesplash", "Sniff2", -0.1f);
}
Traits StyraTraits() {
    return Horned("Styra", 15, 100, 10, "Largestep", "Largesplash", "Sniff2", -0.1f);
}
Traits ProtoTraits() {
    return Horned("Proto", 15, 80, 15, "Smallstep", "Smallsplash", "Sniff1", 0);
}
Traits OuraTraits() {
    return Sitter("Oura", Weapon::None);
}
Traits ParaTraits() {
    return Sitter("Para", Weapon::None);
}
Traits IguaTraits() {
    return Sitter("Igua", Weapon::Thumb);
}  // Oura's, with thumb-spike stabs

}  // namespace

Kent::Kent() : Quadruped(KentTraits()) {}
const std::vector<std::string>& Kent::StateNames() {
    static const std::vector<std::string> names = NamesFor(KentTraits());
    return names;
}
Anky::Anky() : Quadruped(AnkyTraits()) {}
const std::vector<std::string>& Anky::StateNames() {
    static const std::vector<std::string> names = NamesFor(AnkyTraits());
    return names;
}
Steg::Steg() : Quadruped(StegTraits()) {}
const std::vector<std::string>& Steg::StateNames() {
    static const std::vector<std::string> names = NamesFor(StegTraits());
    return names;
}
Tric::Tric() : Quadruped(TricTraits()) {}
const std::vector<std::string>& Tric::StateNames() {
    static const std::vector<std::string> names = NamesFor(TricTraits());
    return names;
}
Styra::Styra() : Quadruped(StyraTraits()) {}
const std::vector<std::string>& Styra::StateNames() {
    static const std::vector<std::string> names = NamesFor(StyraTraits());
    return names;
}
Proto::Proto() : Quadruped(ProtoTraits()) {}
const std::vector<std::string>& Proto::StateNames() {
    static const std::vector<std::string> names = NamesFor(ProtoTraits());
    return names;
}
Oura::Oura() : Quadruped(OuraTraits()) {}
const std::vector<std::string>& Oura::StateNames() {
    static const std::vector<std::string> names = NamesFor(OuraTraits());
    return names;
}
Para::Para() : Quadruped(ParaTraits()) {}
const std::vector<std::string>& Para::StateNames() {
    static const std::vector<std::string> names = NamesFor(ParaTraits());
    return names;
}
Igua::Igua() : Quadruped(IguaTraits()) {}
const std::vector<std::string>& Igua::StateNames() {
    static const std::vector<std::string> names = NamesFor(IguaTraits());
    return names;
}

}  // namespace dinosim
