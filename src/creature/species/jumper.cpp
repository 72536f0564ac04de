/*
 * Runs the physics step of the jumping bipeds and the pushes that make up a jump. Support decides
 * whether the creature stands or falls, and while it is supported stores its flat heading in dir;
 * the state table then reaches RunAction, whose ground-speed pushes follow that stored heading
 * even when the body has since turned. The steps depend on their order: the flags are cleared
 * first, the controller is driven and told about the ground, and the states act last.
 */
#include "creature/species/jumper.h"

#include "platform/core/node.h"
#include "platform/math/math.h"
#include "platform/physics/rigidbody.h"

namespace dinosim {

namespace {

constexpr ActionCodes kCodes{1, 2, 3, 4, 5, 6, 7, 0};
// Here the fourth code is 0 and the next three are each one lower than in kCodes, so the two sets
// cannot be swapped without selecting other controller actions.
constexpr ActionCodes kGalliCodes{1, 2, 3, 0, 4, 5, 6, 0};

// The jump's own steps, named by the family's table.
enum Action { kTakeOff, kHang, kPounce, kLand, kRunLand };
// RunAction receives a position in this list as its action number, so the order must match the
// enum: "pounce" is third and kPounce is 2.
constexpr const char* kActions[] = {"takeOff", "hang", "pounce", "land", "runLand"};

constexpr Biped::BoneNames kBones{{"Spine0", "Spine1", "Neck0", "Neck1", "Neck2"},
                                  {"Tail0", "Tail1", "Tail2", "Tail3", "Tail4"}};

}  // namespace

Jumper::Jumper(std::string_view species, const ActionCodes& codes)
    : Biped(kFamily, species, kActions, kBones, IkType::SmBiped),
      codes_(codes),
      jumpAttackHash_(StringToHash(std::string(species) + "|JumpAtk")) {}

Troo::Troo() : Jumper("Troo", kCodes) {}
Dilo::Dilo() : Jumper("Dilo", kCodes) {}
Rap::Rap() : Jumper("Rap", kCodes) {}
Ovi::Ovi() : Jumper("Ovi", kCodes) {}
Galli::Galli() : Jumper("Galli", kGalliCodes) {}
Comp::Comp() : Jumper("Comp", kCodes) {}

const std::vector<std::string>& Jumper::BoneNames() {
    static const std::vector<std::string> names = AllBoneNames(kBones);
    return names;
}

// --- the physics step ------------------------------------------------------------------------

void Jumper::FixedUpdate() {
    StatusUpdate();
    if (SleepIfInactive()) return;
    // onJump is raised again only by the take-off state up to 40 % of its clip, so clearing it
    // here ends the mark as soon as the push starts.
    onReset = onAttack = isConstrained = onJump = isOnLevitation = false;
    Drive(codes_);
    Support();
    RunStateTable();
    SettleSupport();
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
        // A body facing straight up or down has almost no flat heading; normalizing it would
        // divide by nearly zero, so the previous dir is kept. The limit is a squared length, so it
        // stands for 0.0001.
        if (glm::dot(flat, flat) > 1e-8f) dir = glm::normalize(flat);
        return;
    }
    // A jump attack holds the creature where it is (the pounce removes any downward speed), so
    // it gets no gravity either: otherwise each step's gravity would still sink it.
    if (!StateIs(jumpAttackHash_)) ApplyGravity(1);
}

float Jumper::JumpImpulse() const {
    return jump.scalesWithMultiplier ? jumpMultiplier * jump.impulse : jump.impulse;
}

void Jumper::RunAction(int action, float t) {
    const Animator* animator = anm.Get();
    const int move = animator ? animator->GetInteger(kMove) : 0;
    Rigidbody* rb = body.Get();
    switch (action) {
        case kTakeOff:
            if (t > 0.4f) {
                Move(kUp, JumpImpulse(), true);
            } else {
                onJump = true;
            }
            if (move == 2) {
                Move(dir, jump.carryRun);
            } else if (move == 1) {
                Move(dir, jump.carryWalk);
            }
            break;
        case kHang:
            if (move != 0) Move(dir * 0.5f, jump.carryRun);
            break;
        case kPounce:
            if (move == 1 || move == 2) Move(dir * 0.5f, jump.carryRun);
            if (rb) {
                const Vec3 v = rb->velocity();
                // Only a fall is stopped: a vertical speed of -3 becomes 0, while 2 stays, so a
                // pounce begun on the way up still rises.
                if (v.y < 0) rb->SetVelocity({v.x, 0, v.z});
            }
            break;
        case kRunLand:
        case kLand:
            // Both landings share the code below; only the running one keeps pushing forward.
            if (action == kRunLand) Move(dir, jump.carryRun);
            if (rb) {
                const Vec3 v = rb->velocity();
                rb->SetVelocity({v.x, 0, v.z});
            }
            onJump = false;
            break;
        default:
            break;
    }
}

}  // namespace dinosim
