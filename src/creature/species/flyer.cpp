#include "creature/species/flyer.h"

#include <algorithm>
#include <array>
#include <cmath>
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
enum class St : int {
    IdleA,
    IdleB,
    IdleC,
    Walk,
    WalkBack,
    StrafeRight,
    StrafeLeft,
    Run,
    FlightToRun,
    RunToFlight,
    Takeoff,
    Flight,
    FlightGrowl,
    Glide,
    GlideGrowl,
    Statio,
    StatioGrowl,
    IdleD,
    FlyAtk,
    Fall,
    Eat,
    Drink,
    ToSleep,
    Sleep,
    Die,
    DieUp,
    Count
};
constexpr int kStateCount = static_cast<int>(St::Count);
constexpr std::array<const char*, kStateCount> kSuffix = {
    "IdleA",      "IdleB",       "IdleC",       "Walk",    "Walk-",  "Strafe+",     "Strafe-",
    "Run",        "FlightToRun", "RunToFlight", "Takeoff", "Flight", "FlightGrowl", "Glide",
    "GlideGrowl", "Statio",      "StatioGrowl", "IdleD",   "FlyAtk", "Fall",        "Eat",
    "Drink",      "ToSleep",     "Sleep",       "Die",     "Die-"};
static_assert(kSuffix.back() != nullptr, "one name per state");

// Bone axes: see Creature::kBoneYawAxis. Every bone rests aligned with the model, so the body's
// forward along a bone is its +Z; the head and tail turn about a bone's Y and nod (and the jaw
// opens) about its X.

bool IsGroundStep(St s) {
    return s == St::WalkBack || s == St::StrafeRight || s == St::StrafeLeft;
}

// Alive for the support step: health left and not yet marked dead.
bool Alive(const Creature& c) {
    return c.health > 0 && !c.isDead;
}

void SetDrags(Rigidbody* rb, float linear, float angular) {
    if (!rb) return;
    rb->SetDrag(linear);
    rb->SetAngularDrag(angular);
}

Flyer::Traits QuetTraits() {
    Flyer::Traits t;
    t.prefix = "Quet", t.stepClip = "Medstep", t.splashClip = "Medsplash";
    return t;  // walk 20, run 100, back 10, strafe 16, flight 200 + 100 × |Pitch|
}

Flyer::Traits PteraTraits() {
    Flyer::Traits t;
    t.prefix = "Ptera", t.stepClip = "Smallstep", t.splashClip = "Smallsplash";
    t.walk = 10, t.run = 100, t.groundSteps = false;
    return t;
}

Flyer::Traits DimoTraits() {
    Flyer::Traits t;
    t.prefix = "Dimo", t.stepClip = "Smallstep", t.splashClip = "Smallsplash";
    t.walk = 10, t.run = 40, t.back = 5, t.strafe = 8;
    t.flight = 100, t.flightPitch = 50, t.maxX = 64;
    return t;
}

}  // namespace

// The family's state names, hashed once per species; a state the species lacks hashes to 0,
// which no playing state has.
struct Flyer::States {
    explicit States(const Traits& traits) {
        for (int s = 0; s < kStateCount; ++s) {
            const bool has = traits.groundSteps || !IsGroundStep(static_cast<St>(s));
            hash[s] = has ? StringToHash(traits.prefix + "|" + kSuffix[s]) : 0;
        }
    }
    std::array<int, kStateCount> hash{};
};

struct Flyer::Clips {
    AudioClipPtr voice1, voice2, voice3, bite, idle, swallow;
    AudioClipPtr step, splash, waterflush, wind, hitJaw, hitHead, hitTail;
};

struct Flyer::Bones {
    NodeRef root;
    std::vector<NodeRef> neck;  // Neck0… as far as the model has them
    std::vector<NodeRef> tail;  // Tail0…
    NodeRef rightHips, rightLeg, rightFoot, leftHips, leftLeg, leftFoot;
    NodeRef rightArm0, rightArm1, rightHand, leftArm0, leftArm1, leftHand;  // the wing arms
};

Flyer::Flyer(Traits traits)
    : traits_(std::move(traits)), states_(std::make_shared<States>(traits_)) {}

Quet::Quet() : Flyer(QuetTraits()) {}
Ptera::Ptera() : Flyer(PteraTraits()) {}
Dimo::Dimo() : Flyer(DimoTraits()) {}

const std::vector<std::string>& Flyer::StateNames() {
    static const std::vector<std::string> names(kSuffix.begin(), kSuffix.end());
    return names;
}

std::vector<std::string> Flyer::StateNamesOf(const Traits& traits) {
    std::vector<std::string> names;
    for (int s = 0; s < kStateCount; ++s) {
        if (traits.groundSteps || !IsGroundStep(static_cast<St>(s))) {
            names.push_back(traits.prefix + "|" + kSuffix[s]);
        }
    }
    return names;
}

namespace {
// One list per species, built on first use.
template <Flyer::Traits (*make)()>
const std::vector<std::string>& NamesOf() {
    static const std::vector<std::string> names = Flyer::StateNamesOf(make());
    return names;
}
}  // namespace

const std::vector<std::string>& Quet::StateNames() {
    return NamesOf<QuetTraits>();
}
const std::vector<std::string>& Ptera::StateNames() {
    return NamesOf<PteraTraits>();
}
const std::vector<std::string>& Dimo::StateNames() {
    return NamesOf<DimoTraits>();
}

void Flyer::Start() {
    Creature::Start();
    clips_ = std::make_shared<Clips>();
    if (const CreatureClips* library = GetNode().GetComponent<CreatureClips>()) {
        const std::string& p = traits_.prefix;
        Clips& c = *clips_;
        c.voice1 = library->Find(p + "1"), c.voice2 = library->Find(p + "2");
        c.voice3 = library->Find(p + "3");
        c.bite = library->Find("Bite"), c.idle = library->Find("Idlecarn");
        c.swallow = library->Find("Swallow");
        c.step = library->Find(traits_.stepClip), c.splash = library->Find(traits_.splashClip);
        c.waterflush = library->Find("Waterflush"), c.wind = library->Find("Wind");
        c.hitJaw = library->Find("Hit_jaw"), c.hitHead = library->Find("Hit_head");
        c.hitTail = library->Find("Hit_tail");
    }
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

// --- sounds -------------------------------------------------------------------------------------

void Flyer::PlaySound(std::string_view name, int time) {
    if (!SoundDue(time) || !clips_) return;
    const Clips& c = *clips_;
    if (name == "Growl") {
        PlayOn(0, c.voice1, 1, 1.25f, 1);
    } else if (name == "Atk") {
        PlayOn(0, c.voice3, 0.75f, 1.25f, 0.5f);
    } else if (name == "Fall") {
        PlayOn(0, c.voice2, 1, 1.25f, 0.5f);
    } else if (name == "Bite") {
        PlayOn(1, c.bite, 0.5f, 0.75f, 2);
    } else if (name == "Repose") {
        PlayOn(0, c.idle, 0.75f, 1.25f, 0.25f);
    } else if (name == "Food") {
        PlayOn(0, c.swallow, 1, 1.25f, 0.5f);
    } else if (name == "Die") {
        PlayOn(1, (isOnWater || isInWater) ? c.splash : c.step, 1, 1.25f, 1);
        isDead = true;
    } else if (name == "Step") {
        const AudioClipPtr clip = FootstepClip(c.waterflush, c.splash, c.step);
        // A step finds no surface in the air: nothing sounds, but the frame counts as played.
        if (clip) PlayOn(1, clip, 0.75f, 1.25f, Random::Range(0.25f, 0.5f));
    } else {
        return;
    }
    lastframe = currframe;
}

// --- the physics step -----------------------------------------------------------------------

void Flyer::FixedUpdate() {
    StatusUpdate();
    if (SleepIfInactive()) return;
    onReset = onAttack = isConstrained = onJump = isOnLevitation = false;
    if (Animator* animator = anm.Get()) animator->SetBool(kOnGround, isOnGround);
    Drive(traits_.codes);
    Support();
    MapState();
    UpdateWind();
    RotateBone(IkType::Flying, traits_.maxX, 0, true, 0.5f);
}

void Flyer::Support() {
    Rigidbody* rb = body.Get();
    const bool alive = Alive(*this);
    if (isInWater && alive) {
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

void Flyer::MapState() {
    const std::array<int, kStateCount>& h = states_->hash;
    const Node& root = GetNode();
    const Vec3 fwd = root.forward();
    const Vec3 right = root.right();
    const float t = OnAnm.normalizedTime;
    const Animator* animator = anm.Get();
    const float pitchInput = animator ? animator->GetFloat(kPitch) : 0;
    const int move = animator ? animator->GetInteger(kMove) : 0;
    auto is = [&](St s) { return StateIs(h[static_cast<int>(s)]); };
    auto in = [&](std::initializer_list<St> states) {
        return std::any_of(states.begin(), states.end(), is);
    };
    auto steps = [&] {
        PlaySound("Step", 5);
        PlaySound("Step", 12);
    };

    if (in({St::IdleA, St::IdleB, St::IdleC, St::Die})) {
        Move(Vec3(0), 0);
        if (is(St::Die)) {
            onReset = true;
            if (!isDead) {
                PlaySound("Atk", 2);
                PlaySound("Die", 10);
            }
        }
    } else if (is(St::Walk)) {
        Move(fwd, traits_.walk);
        steps();
    } else if (is(St::WalkBack)) {
        Move(-fwd, traits_.back);
        steps();
    } else if (is(St::StrafeRight)) {
        Move(right, traits_.strafe);
        steps();
    } else if (is(St::StrafeLeft)) {
        Move(-right, traits_.strafe);
        steps();
    } else if (in({St::Run, St::FlightToRun, St::RunToFlight})) {
        isOnLevitation = true;
        Move(fwd, traits_.run);
        if (is(St::Run)) steps();
    } else if (is(St::Takeoff)) {
        if (t > 0.5f) {
            isOnLevitation = onJump = true;
            Move(kUp, traits_.takeoff);
        }
        PlaySound("Growl", 2);
    } else if (in({St::Flight, St::FlightGrowl, St::Glide, St::GlideGrowl})) {
        Fly(pitchInput);
        if (in({St::FlightGrowl, St::GlideGrowl})) PlaySound("Growl", 2);
    } else if (in({St::Statio, St::StatioGrowl, St::IdleD, St::FlyAtk})) {
        Hover(move, pitchInput);
        if (is(St::StatioGrowl)) PlaySound("Growl", 2);
        if (is(St::FlyAtk)) {
            onAttack = true;
            PlaySound("Atk", 2);
            PlaySound("Bite", 6);
        }
    } else if (is(St::Fall)) {
        onReset = isOnLevitation = true;
        if (isInWater) {
            if (Animator* a = anm.Get()) a->SetBool(kOnGround, true);
        }
        // The fall cry, once, early in the fall (frame 1 lies inside its first tenth).
        PlaySound("Fall", 1);
    } else if (is(St::Eat)) {
        onReset = isConstrained = true;
        PlaySound("Food", 4);
        PlaySound("Bite", 5);
    } else if (in({St::Drink, St::ToSleep})) {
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
    Move(forward, traits_.flight + traits_.flightPitch * std::abs(pitchInput));
}

void Flyer::Hover(int move, float pitchInput) {
    isOnLevitation = true;
    pitch = Lerp(pitch, 0, ang_T);
    roll = Lerp(roll, 0, ang_T);
    Move(kUp, -traits_.hover * pitchInput);
    // The strike from the ground lifts off as it goes.
    if (isOnGround && StateIs(states_->hash[static_cast<int>(St::FlyAtk)])) {
        Move(kUp, traits_.takeoff);
    }
    const Node& root = GetNode();
    if (move >= 1 && move <= 3) {
        Move(root.forward(), traits_.hover);
    } else if (move == -1) {
        Move(-root.forward(), traits_.hover);
    } else if (move == -10) {
        Move(root.right(), traits_.hover);
    } else if (move == 10) {
        Move(-root.right(), traits_.hover);
    }
}

// The rush of air while airborne: loud and high as the body speeds up, held while grounded.
void Flyer::UpdateWind() {
    AudioSource* wind = source.size() > 2 ? source[2].Get() : nullptr;
    if (!wind || !clips_ || !clips_->wind) return;
    if (!isOnLevitation) {
        if (wind->isPlaying()) wind->Pause();
        return;
    }
    if (wind->clip() != clips_->wind) wind->SetClip(clips_->wind);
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
    Node* head = Head.Get();
    Node* jaw = head ? head->GetChild(0) : nullptr;
    if (Node* tip = jaw ? jaw->GetChild(0) : nullptr) headPos = tip->position();

    const Bones& b = *bones_;
    // Body tilt about the model's own axes (the Root bone's parent is the model node).
    if (Node* rootBone = b.root.Get()) {
        rootBone->SetLocalRotation(AngleAxis(pitch, kRight) * AngleAxis(roll, kForward) *
                                   rootBone->localRotation());
    }
    auto turn = [](Node* n, const Quat& by) {
        if (n) n->SetLocalRotation(n->localRotation() * by);
    };
    const Quat headTurn = AngleAxis(headX, kBoneYawAxis) * AngleAxis(-headY, kBoneNodAxis);
    for (const NodeRef& bone : b.neck) turn(bone.Get(), headTurn);
    turn(head, headTurn);
    const Quat tailTurn = AngleAxis(-spineX, kBoneYawAxis);
    for (const NodeRef& bone : b.tail) turn(bone.Get(), tailTurn);
    if (!isDead && jaw) turn(jaw, AngleAxis(lastHit, kBoneNodAxis));

    GetGroundPos(IkType::Flying, b.rightHips.Get(), b.rightLeg.Get(), b.rightFoot.Get(),
                 b.leftHips.Get(), b.leftLeg.Get(), b.leftFoot.Get(), b.rightArm0.Get(),
                 b.rightArm1.Get(), b.rightHand.Get(), b.leftArm0.Get(), b.leftArm1.Get(),
                 b.leftHand.Get());
}

void Flyer::OnCollisionStay(const Collision& collision) {
    if (!clips_) return;
    const Clips& c = *clips_;
    const int r = Random::Range(0, 3);
    const AudioClipPtr& pain = r == 0 ? c.voice1 : r == 1 ? c.voice2 : c.voice3;
    ManageCollision(collision, source, pain, c.hitJaw, c.hitHead, c.hitTail);
}

}  // namespace dinosim
