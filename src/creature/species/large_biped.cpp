#include "creature/species/large_biped.h"

#include <algorithm>

#include "creature/creature_clips.h"
#include "platform/audio/audio_source.h"
#include "platform/core/node.h"
#include "platform/core/random.h"
#include "platform/math/math.h"
#include "platform/physics/rigidbody.h"

namespace dinosim {

namespace {
// The family's states, in the order the state mapping tests them.
constexpr const char* kStateSuffixes[] = {
    "Idle1A",    "Idle2A",   "Die1",     "Die2",     "Step1+",   "Step2+",   "ToIdle1C",
    "ToIdle2B",  "ToIdle2D", "ToEatA",   "ToEatC",   "StepAtk1", "StepAtk2", "Walk",
    "WalkGrowl", "Run",      "RunGrowl", "WalkAtk1", "WalkAtk2", "Step1-",   "Step2-",
    "ToSleep2",  "Strafe1-", "Strafe2+", "Strafe1+", "Strafe2-", "IdleAtk1", "IdleAtk2",
    "EatA",      "EatB",     "EatC",     "Sleep",    "ToSleep1", "ToIdle2A", "Idle1B",
    "Idle1C",    "Idle2B",   "Idle2C",   "Idle2D",   "Die1-",    "Die2-"};
}  // namespace

std::vector<std::string> LargeBiped::StateNamesFor(const std::string& prefix) {
    std::vector<std::string> names;
    for (const char* suffix : kStateSuffixes) names.push_back(prefix + "|" + suffix);
    return names;
}

const std::vector<std::string>& Carn::StateNames() {
    static const std::vector<std::string> names = StateNamesFor("Carn");
    return names;
}
const std::vector<std::string>& Rex::StateNames() {
    static const std::vector<std::string> names = StateNamesFor("Rex");
    return names;
}
const std::vector<std::string>& Spino::StateNames() {
    static const std::vector<std::string> names = StateNamesFor("Spino");
    return names;
}
const std::vector<std::string>& Bary::StateNames() {
    static const std::vector<std::string> names = StateNamesFor("Bary");
    return names;
}

// The family's state names, hashed once per species.
struct LargeBiped::States {
    explicit States(const std::string& p) {
        auto h = [&](const char* state) { return StringToHash(p + "|" + state); };
        idle1A = h("Idle1A"), idle2A = h("Idle2A"), die1 = h("Die1"), die2 = h("Die2");
        step1p = h("Step1+"), step2p = h("Step2+"), toIdle1C = h("ToIdle1C");
        toIdle2B = h("ToIdle2B"), toIdle2D = h("ToIdle2D"), toEatA = h("ToEatA");
        toEatC = h("ToEatC"), stepAtk1 = h("StepAtk1"), stepAtk2 = h("StepAtk2");
        walk = h("Walk"), walkGrowl = h("WalkGrowl"), run = h("Run"), runGrowl = h("RunGrowl");
        walkAtk1 = h("WalkAtk1"), walkAtk2 = h("WalkAtk2");
        step1m = h("Step1-"), step2m = h("Step2-"), toSleep2 = h("ToSleep2");
        strafe1m = h("Strafe1-"), strafe2p = h("Strafe2+"), strafe1p = h("Strafe1+");
        strafe2m = h("Strafe2-"), idleAtk1 = h("IdleAtk1"), idleAtk2 = h("IdleAtk2");
        eatA = h("EatA"), eatB = h("EatB"), eatC = h("EatC"), sleep = h("Sleep");
        toSleep1 = h("ToSleep1"), toIdle2A = h("ToIdle2A"), idle1B = h("Idle1B");
        idle1C = h("Idle1C"), idle2B = h("Idle2B"), idle2C = h("Idle2C"), idle2D = h("Idle2D");
        die1m = h("Die1-"), die2m = h("Die2-");
    }
    int idle1A, idle2A, die1, die2, step1p, step2p, toIdle1C, toIdle2B, toIdle2D, toEatA, toEatC;
    int stepAtk1, stepAtk2, walk, walkGrowl, run, runGrowl, walkAtk1, walkAtk2, step1m, step2m;
    int toSleep2, strafe1m, strafe2p, strafe1p, strafe2m, idleAtk1, idleAtk2, eatA, eatB, eatC;
    int sleep, toSleep1, toIdle2A, idle1B, idle1C, idle2B, idle2C, idle2D, die1m, die2m;
};

struct LargeBiped::Clips {
    AudioClipPtr voice1, voice2, voice3, voice4, bite, idle, sniff, swallow;
    AudioClipPtr step, land, splash, waterflush, hitJaw, hitHead, hitTail;
};

struct LargeBiped::Bones {
    NodeRef spine0, spine2, neck0, neck1, neck2;
    NodeRef tail[5];
    NodeRef rightHips, leftHips, rightLeg, leftLeg, rightFoot, leftFoot;
};

LargeBiped::LargeBiped(Traits traits)
    : traits_(std::move(traits)), states_(std::make_shared<States>(traits_.prefix)) {}

Carn::Carn() : LargeBiped({"Carn", "Bigstep", "Largestep", "Largesplash"}) {}
Rex::Rex() : LargeBiped({"Rex", "Bigstep", "Largestep", "Largesplash"}) {}
Spino::Spino() : LargeBiped({"Spino", "Bigstep", "Largestep", "Largesplash"}) {}
Bary::Bary() : LargeBiped({"Bary", "Largestep", "Largestep", "Largesplash"}) {}

void LargeBiped::Start() {
    Creature::Start();
    clips_ = std::make_shared<Clips>();
    if (const CreatureClips* library = GetNode().GetComponent<CreatureClips>()) {
        const std::string& p = traits_.prefix;
        Clips& c = *clips_;
        c.voice1 = library->Find(p + "1"), c.voice2 = library->Find(p + "2");
        c.voice3 = library->Find(p + "3"), c.voice4 = library->Find(p + "4");
        c.bite = library->Find("Bite"), c.idle = library->Find("Idlecarn");
        c.sniff = library->Find("Sniff1"), c.swallow = library->Find("Swallow");
        c.step = library->Find(traits_.stepClip), c.land = library->Find(traits_.landClip);
        c.splash = library->Find(traits_.splashClip);
        c.waterflush = library->Find("Waterflush");
        c.hitJaw = library->Find("Hit_jaw"), c.hitHead = library->Find("Hit_head");
        c.hitTail = library->Find("Hit_tail");
    }
    bones_ = std::make_shared<Bones>();
    Bones& b = *bones_;
    auto bone = [&](const char* name) { return NodeRef(FindBone(name)); };
    b.spine0 = bone("Spine0"), b.spine2 = bone("Spine2");
    b.neck0 = bone("Neck0"), b.neck1 = bone("Neck1"), b.neck2 = bone("Neck2");
    const char* tails[5] = {"Tail2", "Tail3", "Tail4", "Tail5", "Tail6"};
    for (int i = 0; i < 5; ++i) b.tail[i] = bone(tails[i]);
    b.rightHips = bone("Right_Hips"), b.leftHips = bone("Left_Hips");
    b.rightLeg = bone("Right_Leg"), b.leftLeg = bone("Left_Leg");
    b.rightFoot = bone("Right_Foot0"), b.leftFoot = bone("Left_Foot0");
}

// --- sounds -------------------------------------------------------------------------------------

void LargeBiped::PlaySound(std::string_view name, int time) {
    if (!SoundDue(time) || !clips_) return;
    const Clips& c = *clips_;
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

// --- the physics step -----------------------------------------------------------------------

void LargeBiped::FixedUpdate() {
    StatusUpdate();
    if (SleepIfInactive()) return;
    onReset = onAttack = isConstrained = false;
    Drive(traits_.codes);
    WalkerSupport();
    MapState();
    RotateBone(IkType::LgBiped, 65, 0, true, 0.5f);
}

void LargeBiped::MapState() {
    const States& s = *states_;
    const Node& root = GetNode();
    const Vec3 fwd = root.forward();
    const Vec3 right = root.right();
    const float t = OnAnm.normalizedTime;
    auto in = [&](std::initializer_list<int> hashes) {
        return std::any_of(hashes.begin(), hashes.end(), [&](int h) { return StateIs(h); });
    };
    const bool stepTurns =
        in({s.step1p, s.step2p, s.toIdle1C, s.toIdle2B, s.toIdle2D, s.toEatA, s.toEatC});

    if (in({s.idle1A, s.idle2A, s.die1, s.die2})) {
        Move(Vec3(0), 0);
        if (StateIs(s.die1) || StateIs(s.die2)) {
            onReset = true;
            if (!isDead) {
                PlaySound("Atk", 2);
                PlaySound("Die", StateIs(s.die1) ? 12 : 10);
            }
        }
    } else if ((stepTurns || in({s.stepAtk1, s.stepAtk2})) && t > 0.5f) {
        PlaySound("Step", 9);
    } else if (in({s.walk, s.walkGrowl}) || (stepTurns && t < 0.5f)) {
        Move(fwd, traits_.walk);
        if (StateIs(s.walkGrowl)) PlaySound("Growl", 1);
        if (stepTurns) {
            PlaySound("Step", 8);
            PlaySound("Step", 12);
        } else {
            PlaySound("Step", 6);
            PlaySound("Step", 13);
        }
    } else if (in({s.run, s.runGrowl, s.walkAtk1, s.walkAtk2}) ||
               (in({s.stepAtk1, s.stepAtk2}) && t < 0.6f)) {
        roll = std::clamp(roll + (5 * spineX - roll) * 0.05f, -20.0f, 20.0f);
        Move(fwd, traits_.run);
        if (in({s.run, s.runGrowl})) {
            if (StateIs(s.runGrowl)) PlaySound("Growl", 1);
            PlaySound("Step", 6);
            PlaySound("Step", 13);
        } else {
            onAttack = true;
            PlaySound("Atk", 2);
            if (in({s.stepAtk1, s.stepAtk2})) {
                PlaySound("Bite", 5);
            } else {
                PlaySound("Step", 6);
                PlaySound("Bite", 9);
                PlaySound("Step", 13);
            }
        }
    } else if (in({s.step1m, s.step2m, s.toSleep2}) && t > 0.4f && t < 0.8f) {
        Move(-fwd, traits_.back);
        PlaySound("Step", 12);
    } else if (in({s.strafe1m, s.strafe2p})) {
        Move(right, traits_.strafe);
        PlaySound("Step", 6);
        PlaySound("Step", 13);
    } else if (in({s.strafe1p, s.strafe2m})) {
        Move(-right, traits_.strafe);
        PlaySound("Step", 6);
        PlaySound("Step", 13);
    } else if (in({s.idleAtk1, s.idleAtk2})) {
        onAttack = true;
        Move(Vec3(0), 0);
        PlaySound("Atk", 1);
        PlaySound("Step", 3);
        PlaySound("Bite", 6);
    } else if (StateIs(s.eatA)) {
        onReset = isConstrained = true;
        PlaySound("Food", 4);
        PlaySound("Bite", 5);
    } else if (in({s.eatB, s.eatC})) {
        onReset = isConstrained = true;
    } else if (StateIs(s.sleep)) {
        onReset = isConstrained = true;
        PlaySound("Repose", 2);
    } else if (in({s.toSleep1, s.toSleep2})) {
        onReset = isConstrained = true;
    } else if (StateIs(s.toIdle2A)) {
        PlaySound("Sniff", 1);
    } else if (StateIs(s.idle1B)) {
        PlaySound("Growl", 2);
    } else if (StateIs(s.idle1C)) {
        PlaySound("Sniff", 4);
        PlaySound("Sniff", 7);
        PlaySound("Sniff", 10);
    } else if (StateIs(s.idle2B)) {
        onReset = true;
        PlaySound("Bite", 4);
        PlaySound("Bite", 6);
        PlaySound("Bite", 8);
    } else if (StateIs(s.idle2C)) {
        PlaySound("Growl", 2);
    } else if (StateIs(s.idle2D)) {
        onReset = true;
        PlaySound("Atk", 2);
    } else if (in({s.die1m, s.die2m})) {
        isConstrained = true;
        PlaySound("Growl", 3);
        isDead = false;
    }
}

// --- after animation ---------------------------------------------------------------------------

void LargeBiped::LateUpdate() {
    if (!isActive || !bones_) return;
    const Bones& b = *bones_;
    const NodeRef steered[] = {b.spine0, b.spine2, b.neck0, b.neck1, b.neck2};
    PoseBipedBones(steered, b.tail, b.rightHips, b.leftHips);
    GetGroundPos(IkType::LgBiped, b.rightHips.Get(), b.rightLeg.Get(), b.rightFoot.Get(),
                 b.leftHips.Get(), b.leftLeg.Get(), b.leftFoot.Get());
}

void LargeBiped::OnCollisionStay(const Collision& collision) {
    if (!clips_) return;
    const Clips& c = *clips_;
    const int r = Random::Range(0, 3);
    const AudioClipPtr& pain = r == 0 ? c.voice1 : r == 1 ? c.voice3 : c.voice4;
    ManageCollision(collision, source, pain, c.hitJaw, c.hitHead, c.hitTail);
}

}  // namespace dinosim
