#include "creature/species/jumper.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <iterator>

#include "creature/creature_clips.h"
#include "platform/audio/audio_source.h"
#include "platform/core/node.h"
#include "platform/core/random.h"
#include "platform/math/math.h"
#include "platform/physics/rigidbody.h"

namespace dinosim {

namespace {

// --- the family's state names: the one place they are written --------------------------------

enum State : int {
    kIdle1A,
    kIdle2A,
    kDie1,
    kDie2,
    kIdleJumpStart,
    kRunJumpStart,
    kJumpIdle,
    kJumpAtk,
    kIdleJumpEnd,
    kRunJumpEnd,
    kWalk,
    kWalkGrowl,
    kRun,
    kRunGrowl,
    kRunAtk1,
    kRunAtk2,
    kIdleAtk3,
    kIdleAtk1,
    kIdleAtk2,
    kStep1m,
    kStep2m,
    kStrafe1m,
    kStrafe2p,
    kStrafe1p,
    kStrafe2m,
    kEatA,
    kEatB,
    kEatC,
    kSleep,
    kToSleep1,
    kToSleep2,
    kIdle1B,
    kIdle1C,
    kIdle2B,
    kIdle2C,
    kDie1m,
    kDie2m,
    kStateCount
};

// Which species of the family have a state.
enum class Has { All, Attacks, JumpAttack };

struct StateName {
    State id;
    const char* suffix;
    Has has;
};

constexpr std::array<StateName, kStateCount> kStateNames{{
    {kIdle1A, "Idle1A", Has::All},
    {kIdle2A, "Idle2A", Has::All},
    {kDie1, "Die1", Has::All},
    {kDie2, "Die2", Has::All},
    {kIdleJumpStart, "IdleJumpStart", Has::All},
    {kRunJumpStart, "RunJumpStart", Has::All},
    {kJumpIdle, "JumpIdle", Has::All},
    {kJumpAtk, "JumpAtk", Has::JumpAttack},
    {kIdleJumpEnd, "IdleJumpEnd", Has::All},
    {kRunJumpEnd, "RunJumpEnd", Has::All},
    {kWalk, "Walk", Has::All},
    {kWalkGrowl, "WalkGrowl", Has::All},
    {kRun, "Run", Has::All},
    {kRunGrowl, "RunGrowl", Has::All},
    {kRunAtk1, "RunAtk1", Has::Attacks},
    {kRunAtk2, "RunAtk2", Has::Attacks},
    {kIdleAtk3, "IdleAtk3", Has::Attacks},
    {kIdleAtk1, "IdleAtk1", Has::Attacks},
    {kIdleAtk2, "IdleAtk2", Has::Attacks},
    {kStep1m, "Step1-", Has::All},
    {kStep2m, "Step2-", Has::All},
    {kStrafe1m, "Strafe1-", Has::All},
    {kStrafe2p, "Strafe2+", Has::All},
    {kStrafe1p, "Strafe1+", Has::All},
    {kStrafe2m, "Strafe2-", Has::All},
    {kEatA, "EatA", Has::All},
    {kEatB, "EatB", Has::All},
    {kEatC, "EatC", Has::All},
    {kSleep, "Sleep", Has::All},
    {kToSleep1, "ToSleep1", Has::All},
    {kToSleep2, "ToSleep2", Has::All},
    {kIdle1B, "Idle1B", Has::All},
    {kIdle1C, "Idle1C", Has::All},
    {kIdle2B, "Idle2B", Has::All},
    {kIdle2C, "Idle2C", Has::All},
    {kDie1m, "Die1-", Has::All},
    {kDie2m, "Die2-", Has::All},
}};

// Every state once, in the order of the ids.
constexpr bool EveryStateOnceInOrder() {
    for (int i = 0; i < kStateCount; ++i) {
        if (kStateNames[i].id != i) return false;
    }
    return true;
}
static_assert(EveryStateOnceInOrder());

bool SpeciesHas(const Jumper::Traits& traits, Has has) {
    switch (has) {
        case Has::All:
            return true;
        case Has::Attacks:
            return traits.attacks;
        case Has::JumpAttack:
            return traits.jumpAttack;
    }
    return false;
}

// Voices are the species' numbered clips ("Troo1"…"Troo6"): 1–2 growls, 3–4 attack cries,
// 5–6 the take-off call; pain draws from 1, 3 and 5.
constexpr int kVoiceCount = 6;
constexpr const char* kSniffClip = "Sniff2";

// Bones, by role.
constexpr const char* kSteeredBones[] = {"Spine0", "Spine1", "Neck0", "Neck1", "Neck2"};
constexpr const char* kTailBones[] = {"Tail0", "Tail1", "Tail2", "Tail3", "Tail4"};
constexpr const char* kLegBones[] = {"Right_Hips", "Right_Leg", "Right_Foot0",
                                     "Left_Hips",  "Left_Leg",  "Left_Foot0"};

}  // namespace

// The family's state names, hashed once per species; states the species lacks never match.
struct Jumper::States {
    explicit States(const Traits& traits) {
        for (const StateName& s : kStateNames) {
            has[s.id] = SpeciesHas(traits, s.has);
            hash[s.id] = StringToHash(traits.prefix + "|" + s.suffix);
        }
    }
    std::array<int, kStateCount> hash{};
    std::array<bool, kStateCount> has{};
};

struct Jumper::Clips {
    std::array<AudioClipPtr, kVoiceCount> voice;
    AudioClipPtr bite, idle, sniff, swallow, step, land, splash, waterflush;
    AudioClipPtr hitJaw, hitHead, hitTail;
};

struct Jumper::Bones {
    std::array<NodeRef, std::size(kSteeredBones)> steered;
    std::array<NodeRef, std::size(kTailBones)> tail;
    NodeRef rightHips, rightLeg, rightFoot, leftHips, leftLeg, leftFoot;
};

// --- the species ----------------------------------------------------------------------------

const Jumper::Traits& Troo::SpeciesTraits() {
    static const Traits traits{.prefix = "Troo",
                               .stepClip = "Smallstep",
                               .landClip = "Medstep",
                               .splashClip = "Smallsplash",
                               .impulseScalesWithMultiplier = true};
    return traits;
}
const Jumper::Traits& Dilo::SpeciesTraits() {
    static const Traits traits{.prefix = "Dilo",
                               .stepClip = "Medstep",
                               .landClip = "Largestep",
                               .splashClip = "Medsplash",
                               .impulseScalesWithMultiplier = true};
    return traits;
}
const Jumper::Traits& Rap::SpeciesTraits() {
    static const Traits traits{
        .prefix = "Rap", .stepClip = "Medstep", .landClip = "Largestep", .splashClip = "Medsplash"};
    return traits;
}
const Jumper::Traits& Ovi::SpeciesTraits() {
    static const Traits traits{.prefix = "Ovi",
                               .stepClip = "Smallstep",
                               .landClip = "Medstep",
                               .splashClip = "Smallsplash"};
    return traits;
}
const Jumper::Traits& Galli::SpeciesTraits() {
    static const Traits traits{.prefix = "Galli",
                               .stepClip = "Medstep",
                               .landClip = "Largestep",
                               .splashClip = "Medsplash",
                               .codes = {1, 2, 3, 0, 4, 5, 6, 0},
                               .attacks = false,
                               .jumpAttack = false};
    return traits;
}
const Jumper::Traits& Comp::SpeciesTraits() {
    static const Traits traits{.prefix = "Comp",
                               .stepClip = "Smallstep",
                               .landClip = "Smallstep",
                               .splashClip = "Smallsplash",
                               .walk = 20,
                               .run = 80,
                               .back = 16,
                               .strafe = 16,
                               .jumpImpulse = 1.5f,
                               .carryRun = 80,
                               .carryWalk = 32};
    return traits;
}

Troo::Troo() : Jumper(SpeciesTraits()) {}
Dilo::Dilo() : Jumper(SpeciesTraits()) {}
Rap::Rap() : Jumper(SpeciesTraits()) {}
Ovi::Ovi() : Jumper(SpeciesTraits()) {}
Galli::Galli() : Jumper(SpeciesTraits()) {}
Comp::Comp() : Jumper(SpeciesTraits()) {}

const std::vector<std::string>& Troo::StateNames() {
    static const std::vector<std::string> names = StateNamesFor(SpeciesTraits());
    return names;
}
const std::vector<std::string>& Dilo::StateNames() {
    static const std::vector<std::string> names = StateNamesFor(SpeciesTraits());
    return names;
}
const std::vector<std::string>& Rap::StateNames() {
    static const std::vector<std::string> names = StateNamesFor(SpeciesTraits());
    return names;
}
const std::vector<std::string>& Ovi::StateNames() {
    static const std::vector<std::string> names = StateNamesFor(SpeciesTraits());
    return names;
}
const std::vector<std::string>& Galli::StateNames() {
    static const std::vector<std::string> names = StateNamesFor(SpeciesTraits());
    return names;
}
const std::vector<std::string>& Comp::StateNames() {
    static const std::vector<std::string> names = StateNamesFor(SpeciesTraits());
    return names;
}

// --- names -----------------------------------------------------------------------------------

std::vector<std::string> Jumper::StateNamesFor(const Traits& traits) {
    std::vector<std::string> names;
    for (const StateName& s : kStateNames) {
        if (SpeciesHas(traits, s.has)) names.push_back(traits.prefix + "|" + s.suffix);
    }
    return names;
}

std::vector<std::string> Jumper::ClipNamesFor(const Traits& traits) {
    std::vector<std::string> names;
    for (int i = 1; i <= kVoiceCount; ++i) names.push_back(traits.prefix + std::to_string(i));
    for (const std::string& name :
         {std::string("Bite"), std::string("Idlecarn"), std::string(kSniffClip),
          std::string("Swallow"), traits.stepClip, traits.landClip, traits.splashClip,
          std::string("Waterflush"), std::string("Hit_jaw"), std::string("Hit_head"),
          std::string("Hit_tail")}) {
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
    return names;
}

const std::vector<std::string>& Jumper::BoneNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const char* n : kSteeredBones) all.emplace_back(n);
        for (const char* n : kTailBones) all.emplace_back(n);
        for (const char* n : kLegBones) all.emplace_back(n);
        return all;
    }();
    return names;
}

// --- set-up ----------------------------------------------------------------------------------

Jumper::Jumper(const Traits& traits)
    : traits_(traits), states_(std::make_shared<States>(traits_)) {}

void Jumper::Start() {
    Creature::Start();
    clips_ = std::make_shared<Clips>();
    if (const CreatureClips* library = GetNode().GetComponent<CreatureClips>()) {
        Clips& c = *clips_;
        for (int i = 0; i < kVoiceCount; ++i) {
            c.voice[i] = library->Find(traits_.prefix + std::to_string(i + 1));
        }
        c.bite = library->Find("Bite"), c.idle = library->Find("Idlecarn");
        c.sniff = library->Find(kSniffClip), c.swallow = library->Find("Swallow");
        c.step = library->Find(traits_.stepClip), c.land = library->Find(traits_.landClip);
        c.splash = library->Find(traits_.splashClip);
        c.waterflush = library->Find("Waterflush");
        c.hitJaw = library->Find("Hit_jaw"), c.hitHead = library->Find("Hit_head");
        c.hitTail = library->Find("Hit_tail");
    }
    bones_ = std::make_shared<Bones>();
    Bones& b = *bones_;
    auto bone = [&](const char* name) { return NodeRef(FindBone(name)); };
    for (std::size_t i = 0; i < b.steered.size(); ++i) b.steered[i] = bone(kSteeredBones[i]);
    for (std::size_t i = 0; i < b.tail.size(); ++i) b.tail[i] = bone(kTailBones[i]);
    b.rightHips = bone(kLegBones[0]), b.rightLeg = bone(kLegBones[1]);
    b.rightFoot = bone(kLegBones[2]), b.leftHips = bone(kLegBones[3]);
    b.leftLeg = bone(kLegBones[4]), b.leftFoot = bone(kLegBones[5]);
}

// --- sounds ----------------------------------------------------------------------------------

void Jumper::PlaySound(std::string_view name, int time) {
    if (!SoundDue(time) || !clips_) return;
    const Clips& c = *clips_;
    auto either = [&](int first) -> const AudioClipPtr& {
        return c.voice[first + Random::Range(0, 2)];
    };
    if (name == "Growl") {
        PlayOn(0, either(0), 1, 1.25f, 1);
    } else if (name == "Atk") {
        PlayOn(0, either(2), 0.75f, 1.75f, 0.5f);
    } else if (name == "Jump") {
        PlayOn(0, either(4), 1, 1.25f, 0.75f);
    } else if (name == "Bite") {
        PlayOn(1, c.bite, 0.75f, 1, 1.5f);
    } else if (name == "Repose") {
        PlayOn(0, c.idle, 0.75f, 1.25f, 0.25f);
    } else if (name == "Die") {
        PlayOn(1, (isOnWater || isInWater) ? c.splash : c.land, 1, 1.25f, 1);
        isDead = true;
    } else if (name == "Step") {
        const AudioClipPtr clip = FootstepClip(c.waterflush, c.splash, c.step);
        // A step finds no surface in the air: nothing sounds, but the frame counts as played.
        if (clip) PlayOn(1, clip, 0.75f, 1.25f, Random::Range(0.25f, 0.5f));
    } else if (name == "Sniff") {
        PlayOn(0, c.sniff, 1, 1.25f, 0.5f);
    } else if (name == "Food") {
        PlayOn(0, c.swallow, 1, 1.25f, 0.5f);
    } else {
        return;
    }
    lastframe = currframe;
}

// --- the physics step ------------------------------------------------------------------------

void Jumper::FixedUpdate() {
    StatusUpdate();
    if (SleepIfInactive()) return;
    onReset = onAttack = isConstrained = onJump = isOnLevitation = false;
    Drive(traits_.codes);
    Support();
    MapState();
    RotateBone(IkType::SmBiped, 60, 0, true, 0.5f);
}

// The walkers' support, telling the controller whether the feet are down and keeping the ground
// heading that a jump carries on.
void Jumper::Support() {
    Animator* animator = anm.Get();
    const bool supported = isOnGround || isInWater || isOnWater;
    if (animator) animator->SetBool(kOnGround, supported);
    if (supported) {
        WalkerSupport();
        Vec3 flat = GetNode().forward();
        flat.y = 0;
        if (glm::dot(flat, flat) > 1e-8f) dir = glm::normalize(flat);
        return;
    }
    // A jump attack holds the creature where it is (MapState removes any downward speed), so
    // it gets no gravity either: otherwise each step's gravity would still sink it.
    const States& s = *states_;
    if (!(s.has[kJumpAtk] && StateIs(s.hash[kJumpAtk]))) ApplyGravity(1);
}

float Jumper::JumpImpulse() const {
    return traits_.impulseScalesWithMultiplier ? jumpMultiplier * traits_.jumpImpulse
                                               : traits_.jumpImpulse;
}

void Jumper::RunPush(const Vec3& fwd) {
    roll = std::clamp(roll + (15 * spineX - roll) * 0.1f, -30.0f, 30.0f);
    Move(fwd, traits_.run);
}

void Jumper::MapState() {
    const States& s = *states_;
    const Node& root = GetNode();
    const Vec3 fwd = root.forward();
    const Vec3 right = root.right();
    const float t = OnAnm.normalizedTime;
    const Animator* animator = anm.Get();
    const int move = animator ? animator->GetInteger(kMove) : 0;
    auto is = [&](State id) { return s.has[id] && StateIs(s.hash[id]); };
    auto in = [&](std::initializer_list<State> ids) {
        return std::any_of(ids.begin(), ids.end(), is);
    };
    auto stopFalling = [&] {
        if (Rigidbody* rb = body.Get()) {
            Vec3 v = rb->velocity();
            if (v.y < 0) rb->SetVelocity({v.x, 0, v.z});
        }
    };

    if (in({kIdle1A, kIdle2A, kDie1, kDie2})) {
        Move(Vec3(0), 0);
        if (in({kDie1, kDie2})) {
            onReset = true;
            if (!isDead) {
                PlaySound("Atk", 2);
                PlaySound("Die", is(kDie1) ? 12 : 10);
            }
        }
    } else if (in({kIdleJumpStart, kRunJumpStart})) {
        if (t > 0.4f) {
            Move(kUp, JumpImpulse(), true);
        } else {
            onJump = true;
        }
        if (move == 2) {
            Move(dir, traits_.carryRun);
        } else if (move == 1) {
            Move(dir, traits_.carryWalk);
        }
        PlaySound("Jump", 1);
        PlaySound("Step", 6);
    } else if (is(kJumpIdle)) {
        isOnLevitation = true;
        if (move != 0) Move(dir * 0.5f, traits_.carryRun);
    } else if (is(kJumpAtk)) {
        isOnLevitation = onAttack = true;
        if (move == 1 || move == 2) Move(dir * 0.5f, traits_.carryRun);
        stopFalling();
        PlaySound("Atk", 1);
        PlaySound("Bite", 6);
    } else if (in({kIdleJumpEnd, kRunJumpEnd})) {
        if (is(kRunJumpEnd)) Move(dir, traits_.carryRun);
        if (Rigidbody* rb = body.Get()) {
            const Vec3 v = rb->velocity();
            rb->SetVelocity({v.x, 0, v.z});
        }
        onJump = false;
        PlaySound("Step", 3);
    } else if (in({kWalk, kWalkGrowl})) {
        Move(fwd, traits_.walk);
        if (is(kWalkGrowl)) PlaySound("Growl", 1);
        PlaySound("Step", 6);
        PlaySound("Step", 13);
    } else if (in({kRun, kRunGrowl})) {
        RunPush(fwd);
        if (is(kRunGrowl)) PlaySound("Growl", 1);
        PlaySound("Step", 6);
        PlaySound("Step", 13);
    } else if (in({kRunAtk1, kRunAtk2})) {
        onAttack = true;
        if (t < 0.9f) RunPush(fwd);
        PlaySound("Atk", 2);
        PlaySound("Step", 6);
        PlaySound("Bite", 9);
        PlaySound("Step", 13);
    } else if (is(kIdleAtk3)) {
        // A lunge: standing, then a leap forward in the middle of the clip.
        onAttack = true;
        if (t > 0.5f && t < 0.9f) {
            RunPush(fwd);
        } else {
            Move(Vec3(0), 0);
        }
        PlaySound("Atk", 2);
        PlaySound("Step", 8);
        PlaySound("Bite", 10);
    } else if (in({kIdleAtk1, kIdleAtk2})) {
        onAttack = true;
        Move(Vec3(0), 0);
        PlaySound("Atk", 1);
        PlaySound("Step", 3);
        PlaySound("Bite", 6);
    } else if (in({kStep1m, kStep2m})) {
        // Two steps back per clip: the feet push only while planted.
        if (t > 0.25f && t < 0.9f && !(t > 0.45f && t < 0.75f)) Move(-fwd, traits_.back);
        PlaySound("Step", 4);
        PlaySound("Step", 12);
    } else if (in({kStrafe1m, kStrafe2p})) {
        Move(right, traits_.strafe);
        PlaySound("Step", 6);
        PlaySound("Step", 13);
    } else if (in({kStrafe1p, kStrafe2m})) {
        Move(-right, traits_.strafe);
        PlaySound("Step", 6);
        PlaySound("Step", 13);
    } else if (is(kEatA)) {
        onReset = isConstrained = true;
        PlaySound("Food", 4);
        PlaySound("Bite", 5);
    } else if (in({kEatB, kEatC, kToSleep1, kToSleep2})) {
        onReset = isConstrained = true;
    } else if (is(kSleep)) {
        onReset = isConstrained = true;
        PlaySound("Repose", 2);
    } else if (in({kIdle1B, kIdle2C})) {
        PlaySound("Growl", 2);
    } else if (is(kIdle1C)) {
        PlaySound("Sniff", 4);
        PlaySound("Sniff", 7);
        PlaySound("Sniff", 10);
    } else if (is(kIdle2B)) {
        onReset = true;
        PlaySound("Bite", 4);
        PlaySound("Bite", 6);
        PlaySound("Bite", 8);
    } else if (in({kDie1m, kDie2m})) {
        // Getting up after a revive.
        isConstrained = true;
        PlaySound("Growl", 3);
        isDead = false;
    }
}

// --- after animation -------------------------------------------------------------------------

void Jumper::LateUpdate() {
    if (!isActive || !bones_) return;
    const Bones& b = *bones_;
    PoseBipedBones(b.steered, b.tail, b.rightHips, b.leftHips);
    GetGroundPos(IkType::SmBiped, b.rightHips.Get(), b.rightLeg.Get(), b.rightFoot.Get(),
                 b.leftHips.Get(), b.leftLeg.Get(), b.leftFoot.Get());
}

void Jumper::OnCollisionStay(const Collision& collision) {
    if (!clips_) return;
    const Clips& c = *clips_;
    const AudioClipPtr& pain = c.voice[2 * Random::Range(0, 3)];
    ManageCollision(collision, source, pain, c.hitJaw, c.hitHead, c.hitTail);
}

}  // namespace dinosim
