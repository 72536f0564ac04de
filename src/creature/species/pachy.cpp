/*
 * Turns the current animation state into pushes, sounds and attack windows for one species, with
 * the mapping written in code. The constructor hashes the state names, Start looks up clips and
 * bones, and from then on each physics step clears the flags, drives the controller, supports the
 * body and lets MapState act on the state now playing. MapState and PlaySound share isDead: the
 * death sound sets it, which ends the dying sounds, and the getting-up states clear it. LateUpdate
 * poses the bones after animation, and collisions choose a pain cry from the same voice clips.
 */
#include "creature/species/pachy.h"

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

// --- the species' state names: the one place they are written --------------------------------

enum State : int {
    kIdle1A,
    kIdle2A,
    kDie1,
    kDie2,
    kStep1p,
    kStep2p,
    kWalk,
    kWalkGrowl,
    kRun,
    kRunGrowl,
    kRunAtk,
    kStep1m,
    kStep2m,
    kStrafe1m,
    kStrafe2p,
    kStrafe1p,
    kStrafe2m,
    kIdleAtk,
    kEatA,
    kEatB,
    kEatC,
    kSleep,
    kToSleep,
    kIdle1B,
    kIdle1C,
    kIdle2B,
    kDie1m,
    kDie2m,
    // Must stay last: it sizes the name table and the hash array, which are indexed by the ids
    // above.
    kStateCount
};

struct StateName {
    State id;
    const char* suffix;
};

constexpr std::array<StateName, kStateCount> kStateNames{{
    {kIdle1A, "Idle1A"},     {kIdle2A, "Idle2A"},       {kDie1, "Die1"},
    {kDie2, "Die2"},         {kStep1p, "Step1+"},       {kStep2p, "Step2+"},
    {kWalk, "Walk"},         {kWalkGrowl, "WalkGrowl"}, {kRun, "Run"},
    {kRunGrowl, "RunGrowl"}, {kRunAtk, "RunAtk"},       {kStep1m, "Step1-"},
    {kStep2m, "Step2-"},     {kStrafe1m, "Strafe1-"},   {kStrafe2p, "Strafe2+"},
    {kStrafe1p, "Strafe1+"}, {kStrafe2m, "Strafe2-"},   {kIdleAtk, "IdleAtk"},
    {kEatA, "EatA"},         {kEatB, "EatB"},           {kEatC, "EatC"},
    {kSleep, "Sleep"},       {kToSleep, "ToSleep"},     {kIdle1B, "Idle1B"},
    {kIdle1C, "Idle1C"},     {kIdle2B, "Idle2B"},       {kDie1m, "Die1-"},
    {kDie2m, "Die2-"},
}};

// Every state once, in the order of the ids.
constexpr bool EveryStateOnceInOrder() {
    // Guards the table against a forgotten or misplaced row. If the last row were missing, its
    // slot would be zero-filled and carry id 0 instead of 27, and the build would stop.
    for (int i = 0; i < kStateCount; ++i) {
        if (kStateNames[i].id != i) return false;
    }
    return true;
}
static_assert(EveryStateOnceInOrder());

constexpr const char* kPrefix = "Pachy";
constexpr int kVoiceCount = 4;  // Pachy1–2 growls, 3–4 attack cries; pain from 1, 3, 4
constexpr const char* kOtherClips[] = {"Bite",      "Idlecarn",    "Sniff1",     "Swallow",
                                       "Largestep", "Largesplash", "Waterflush", "Hit_jaw",
                                       "Hit_head",  "Hit_tail"};

constexpr const char* kSteeredBones[] = {"Spine0", "Spine2", "Neck0", "Neck1", "Neck2"};
constexpr const char* kTailBones[] = {"Tail2", "Tail3", "Tail4", "Tail5", "Tail6"};
// Start reads this list by position, 0 to 2 for the right leg and 3 to 5 for the left, each from
// hip to foot, so a reordering must be made there too.
constexpr const char* kLegBones[] = {"Right_Hips", "Right_Leg", "Right_Foot0",
                                     "Left_Hips",  "Left_Leg",  "Left_Foot0"};

}  // namespace

struct Pachy::States {
    States() {
        for (const StateName& s : kStateNames) {
            // Builds the full name, such as "Pachy|Walk", and stores its hash at the state's id,
            // so a state test in the physics step compares numbers and builds no strings.
            hash[s.id] = StringToHash(std::string(kPrefix) + "|" + s.suffix);
        }
    }
    std::array<int, kStateCount> hash{};
};

struct Pachy::Clips {
    std::array<AudioClipPtr, kVoiceCount> voice;
    AudioClipPtr bite, idle, sniff, swallow, step, splash, waterflush, hitJaw, hitHead, hitTail;
};

struct Pachy::Bones {
    std::array<NodeRef, std::size(kSteeredBones)> steered;
    std::array<NodeRef, std::size(kTailBones)> tail;
    NodeRef rightHips, rightLeg, rightFoot, leftHips, leftLeg, leftFoot;
};

// The hashes exist from construction, but clips_ and bones_ stay null until Start, which is why
// the methods that use those two check them first.
Pachy::Pachy() : states_(std::make_shared<States>()) {}

// --- names -----------------------------------------------------------------------------------

const std::vector<std::string>& Pachy::StateNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const StateName& s : kStateNames) all.push_back(std::string(kPrefix) + "|" + s.suffix);
        return all;
    }();
    return names;
}

const std::vector<std::string>& Pachy::ClipNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (int i = 1; i <= kVoiceCount; ++i) all.push_back(kPrefix + std::to_string(i));
        for (const char* n : kOtherClips) all.emplace_back(n);
        return all;
    }();
    return names;
}

const std::vector<std::string>& Pachy::BoneNames() {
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

void Pachy::Start() {
    Creature::Start();
    // Made even when the node has no CreatureClips: the clips are then null, but PlaySound still
    // passes its check, so a death can still set isDead.
    clips_ = std::make_shared<Clips>();
    if (const CreatureClips* library = GetNode().GetComponent<CreatureClips>()) {
        Clips& c = *clips_;
        for (int i = 0; i < kVoiceCount; ++i) {
            // Clip names count from 1 and the array from 0, so voice[0] holds Pachy1 and voice[3]
            // holds Pachy4.
            c.voice[i] = library->Find(kPrefix + std::to_string(i + 1));
        }
        c.bite = library->Find("Bite"), c.idle = library->Find("Idlecarn");
        c.sniff = library->Find("Sniff1"), c.swallow = library->Find("Swallow");
        c.step = library->Find("Largestep"), c.splash = library->Find("Largesplash");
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

void Pachy::PlaySound(std::string_view name, int time) {
    // The time is in fifteenths of the cycle, so 12 falls at 0.8 of the clip. A state can
    // therefore ask for its sounds on every step and leave the timing to this check.
    if (!SoundDue(time) || !clips_) return;
    const Clips& c = *clips_;
    if (name == "Growl") {
        PlayOn(0, c.voice[Random::Range(0, 2)], 1, 1.25f, 1);
    } else if (name == "Atk") {
        // The upper bound is exclusive, so the index is 2 or 3, which selects Pachy3 or Pachy4.
        PlayOn(0, c.voice[2 + Random::Range(0, 2)], 0.75f, 1.75f, 0.5f);
    } else if (name == "Bite") {
        PlayOn(1, c.bite, 0.5f, 0.75f, 2);
    } else if (name == "Repose") {
        PlayOn(0, c.idle, 0.75f, 1.25f, 0.25f);
    } else if (name == "Die") {
        PlayOn(1, (isOnWater || isInWater) ? c.splash : c.step, 1, 1.25f, 1);
        // Death is completed by its sound: MapState repeats the dying sounds only while isDead is
        // false, so the body's fall is heard once. Removing or renaming this sound would also stop
        // the creature from being marked dead.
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
        // An unknown name leaves before the frame is marked as played, so it cannot silence a real
        // sound due at the same frame.
        return;
    }
    lastframe = currframe;
}

// --- the physics step ------------------------------------------------------------------------

void Pachy::FixedUpdate() {
    StatusUpdate();
    if (SleepIfInactive()) return;
    // MapState only raises these flags and never lowers them, so without this reset an attack
    // window would stay open after its state had ended.
    onReset = onAttack = isConstrained = false;
    Drive(kCodes);
    WalkerSupport();
    MapState();
    RotateBone(IkType::LgBiped, 65, 0, true, 0.5f);
}

// The first matching branch wins and a state found in no branch does nothing. The forward steps
// appear in two branches, split by the clip time, so those conditions must be kept in agreement
// when either is changed.
void Pachy::MapState() {
    const States& s = *states_;
    const Node& root = GetNode();
    const Vec3 fwd = root.forward();
    const Vec3 right = root.right();
    const float t = OnAnm.normalizedTime;
    auto is = [&](State id) { return StateIs(s.hash[id]); };
    auto in = [&](std::initializer_list<State> ids) {
        return std::any_of(ids.begin(), ids.end(), is);
    };
    const bool stepForward = in({kStep1p, kStep2p});

    if (in({kIdle1A, kIdle2A, kDie1, kDie2})) {
        Move(Vec3(0), 0);
        if (in({kDie1, kDie2})) {
            onReset = true;
            if (!isDead) {
                PlaySound("Atk", 2);
                // The two death clips bring the body down at different moments: 0.8 of the cycle
                // for Die1 and about 0.67 for Die2.
                PlaySound("Die", is(kDie1) ? 12 : 10);
            }
        }
    } else if (stepForward && t > 0.5f) {
        PlaySound("Step", 9);
    } else if (in({kWalk, kWalkGrowl}) || (stepForward && t < 0.5f)) {
        // The walks push through their whole cycle, the single steps only through the first half;
        // after that the step's other branch just sounds the foot.
        Move(fwd, kWalkForce);
        if (is(kWalkGrowl)) PlaySound("Growl", 1);
        if (stepForward) {
            PlaySound("Step", 8);
            PlaySound("Step", 12);
        } else {
            PlaySound("Step", 6);
            PlaySound("Step", 13);
        }
    } else if (in({kRun, kRunGrowl, kRunAtk})) {
        // Leans into the turn by closing a twentieth of the gap to five times spineX on each step.
        // With spineX at 10 and no roll yet, the target is 50, so roll goes to 2.5 and then 4.875,
        // and the clamp stops it at 20.
        roll = std::clamp(roll + (5 * spineX - roll) * 0.05f, -20.0f, 20.0f);
        Move(fwd, kRunForce);
        if (is(kRunGrowl)) PlaySound("Growl", 1);
        if (is(kRunAtk)) {
            // The head-down charge: the dome is the weapon.
            onAttack = true;
            PlaySound("Atk", 2);
        }
        PlaySound("Step", 6);
        PlaySound("Step", 13);
    } else if (in({kStep1m, kStep2m}) && t > 0.4f && t < 0.8f) {
        // The backward push is limited to the middle of the clip, from 0.4 to 0.8, so the body
        // moves in one shove per step and rests in between.
        Move(-fwd, kBackForce);
        PlaySound("Step", 12);
    } else if (in({kStrafe1m, kStrafe2p})) {
        // The sign in the name does not give the side: Strafe1- and Strafe2+ both go right, while
        // Strafe1+ and Strafe2- go left. Grouping the states by suffix would send half of them the
        // wrong way.
        Move(right, kStrafeForce);
        PlaySound("Step", 6);
        PlaySound("Step", 13);
    } else if (in({kStrafe1p, kStrafe2m})) {
        Move(-right, kStrafeForce);
        PlaySound("Step", 6);
        PlaySound("Step", 13);
    } else if (is(kIdleAtk)) {
        onAttack = true;
        Move(Vec3(0), 0);
        PlaySound("Atk", 1);
        PlaySound("Step", 3);
        PlaySound("Step", 9);
    } else if (is(kEatA)) {
        onReset = isConstrained = true;
        PlaySound("Food", 4);
        PlaySound("Bite", 5);
    } else if (in({kEatB, kEatC, kToSleep})) {
        onReset = isConstrained = true;
    } else if (is(kSleep)) {
        onReset = isConstrained = true;
        PlaySound("Repose", 2);
    } else if (is(kIdle1B)) {
        PlaySound("Growl", 2);
    } else if (is(kIdle1C)) {
        PlaySound("Sniff", 4);
        PlaySound("Sniff", 7);
        PlaySound("Sniff", 10);
    } else if (is(kIdle2B)) {
        // Unlike the eating and sleeping states, this idle sets onReset without isConstrained.
        onReset = true;
        PlaySound("Sniff", 3);
    } else if (in({kDie1m, kDie2m})) {
        // Getting up after a revive.
        isConstrained = true;
        PlaySound("Growl", 3);
        // Lowering the flag here lets a later death play its sounds and mark the creature dead
        // again.
        isDead = false;
    }
}

// --- after animation -------------------------------------------------------------------------

void Pachy::LateUpdate() {
    if (!isActive || !bones_) return;
    const Bones& b = *bones_;
    // The hips are turned before the feet look for the ground, so the legs are fitted to the final
    // pose; in the opposite order the turn would move feet already placed.
    PoseBipedBones(b.steered, b.tail, b.rightHips, b.leftHips);
    GetGroundPos(IkType::LgBiped, b.rightHips.Get(), b.rightLeg.Get(), b.rightFoot.Get(),
                 b.leftHips.Get(), b.leftLeg.Get(), b.leftFoot.Get());
}

void Pachy::OnCollisionStay(const Collision& collision) {
    if (!clips_) return;
    const Clips& c = *clips_;
    const int r = Random::Range(0, 3);
    // The draw of 0, 1 or 2 maps to voices 0, 2 and 3, that is Pachy1, Pachy3 and Pachy4, each
    // equally likely; Pachy2 is kept for growls alone.
    const AudioClipPtr& pain = c.voice[r == 0 ? 0 : r == 1 ? 2 : 3];
    ManageCollision(collision, source, pain, c.hitJaw, c.hitHead, c.hitTail);
}

}  // namespace dinosim
