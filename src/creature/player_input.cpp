// Player control: once per physics step the player's creature reads the controls (keys, axes,
// on-screen sticks and buttons all arrive through the input registry) and writes its animation
// parameters; the species' state mapping then turns them into pushes and sounds. The same step
// runs eating, drinking and sleeping, the low-health limp, the walking speed-up and the manual
// head look. Nothing here moves the body.
#include <algorithm>
#include <cmath>

#include "creature/creature.h"
#include "creature/game_hooks.h"
#include "creature/manager.h"
#include "platform/core/node.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/math/math.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/terrain/terrain.h"

namespace dinosim {

namespace {

// Below this health the player's creature limps: no running.
constexpr float kLimpHealth = 20;
// Degrees of turn per unit of "Mouse X" in free-turn mode.
constexpr float kFreeTurnRate = 22.5f;
// Steps the "Hunt" behaviour lasts after the last attack.
constexpr float kHuntSteps = 500;
constexpr float kDrinkPerStep = 0.1f;
constexpr float kEatPerStep = 0.1f;
constexpr float kSleepStaminaPerStep = 0.05f;

// The hash of prefix + suffix, as StringToHash would give it, without building the string.
int HashOfJoined(std::string_view prefix, std::string_view suffix) {
    std::uint32_t hash = 2166136261u;
    for (std::string_view part : {prefix, suffix}) {
        for (char c : part) {
            hash ^= static_cast<std::uint8_t>(c);
            hash *= 16777619u;
        }
    }
    return static_cast<int>(hash);
}

bool IsZero(const Vec3& v) {
    return v.x == 0 && v.y == 0 && v.z == 0;
}

struct Controls {
    float h = 0, v = 0, mouseX = 0, mouseY = 0;
    bool run = false, attack = false, freeTurn = false, headLook = false;
    bool control = false, space = false;
};

Controls ReadControls() {
    Controls c;
    c.h = Input::GetAxis("Horizontal");
    c.v = Input::GetAxis("Vertical");
    c.mouseX = Input::GetAxis("Mouse X");
    c.mouseY = Input::GetAxis("Mouse Y");
    c.run = Input::GetKey(KeyCode::LeftShift);
    c.attack = Input::GetKey(KeyCode::Mouse0);
    c.freeTurn = Input::GetKey(KeyCode::Mouse1);
    c.headLook = Input::GetKey(KeyCode::Mouse2);
    c.control = Input::GetKey(KeyCode::LeftControl);
    c.space = Input::GetKey(KeyCode::Space);
    return c;
}

}  // namespace

bool Creature::EnforceLowHealthWalkOnly(bool run) const {
    return (!useAI && health < kLimpHealth) ? false : run;
}

void Creature::ClampLowHealthMove() {
    if (useAI || health >= kLimpHealth) return;
    const DriveParameters p(anm.Get());
    if (p.Move() == 2) {
        p.SetMove(1);
        animSpeed = std::min(animSpeed, 1.0f);
    }
}

void Creature::ApplyRecoveryFromRestOrDrink(bool isResting, bool isEating) {
    if (useAI) return;
    const bool asleep = isResting && StateIs(HashOfJoined(specie, "|Sleep"));
    if (!asleep && !isEating) return;
    health = std::clamp(health + healthRecoveryRate * Time::fixedDeltaTime(), 0.0f, 100.0f);
    RaiseSliderEvent();
}

bool Creature::FindPlayerFood() {
    const Manager* manager = main.Get();
    auto fail = [this] {
        objTGT.Reset();
        posTGT = Vec3(0);
        return false;
    };
    if (!manager) return fail();
    const Node* head = Head.Get();
    const Vec3 headAt = head ? head->position() : GetNode().position();

    if (herbivorous) {
        const Terrain* terrain = manager->t.Get();
        const TerrainData* data = terrain ? terrain->terrainData() : nullptr;
        if (!data) return fail();
        if (withersSize > 8) {
            // A tall herbivore browses the trees its head reaches.
            if (!Physics::CheckSphere(headAt, withersSize, LayerMask::Of(manager->treeLayer)))
                return false;
            posTGT = headAt;
            return true;
        }
        // A small one grazes the grass under its feet.
        const Vec3 origin = terrain->position();
        const Vec3 size = data->size();
        const float res = static_cast<float>(data->detailResolution());
        const Vec3 at = GetNode().position();
        const float gx = (at.x - origin.x) / size.x * res;
        const float gz = (at.z - origin.z) / size.z * res;
        const int x = static_cast<int>(gx), z = static_cast<int>(gz);
        for (int layer = 0; layer < data->detailPrototypeCount(); ++layer) {
            if (data->GetDetailDensity(x, z, layer) < 1) continue;
            Vec3 food{origin.x + gx * size.x / res, 0, origin.z + gz * size.z / res};
            food.y = terrain->SampleHeight(food);
            posTGT = food;
            objTGT.Reset();
            return true;
        }
        return fail();
    }

    // A carnivore eats the first carcass its head is near.
    for (const NodeRef& ref : manager->creaturesList) {
        Node* other = ref.Get();
        if (!other || other == &GetNode()) continue;
        if (glm::distance(headAt, other->position()) > 2 * withersSize) continue;
        const Creature* prey = other->GetComponent<Creature>();
        if (!prey || !prey->isDead) continue;
        objTGT = other->Self();
        const Rigidbody* rb = prey->body.Get();
        posTGT = rb ? rb->worldCenterOfMass() : other->position();
        return true;
    }
    return fail();
}

void Creature::GetUserInputs(int idle1, int idle2, int idle3, int idle4, int eat, int drink,
                             int sleep, int rise) {
    const DriveParameters p(anm.Get());
    Manager* manager = main.Get();

    // 1. Behaviour bookkeeping: "Repose" ends with the first move; "Hunt" counts down.
    if (behavior == "Repose" && p.Move() != 0) {
        behavior = "Player";
    } else if (behaviorCount > 0) {
        behaviorCount -= 1;
    } else {
        objTGT.Reset();
        behavior = "Player";
        behaviorCount = 0;
    }

    // 2. Only the selected creature, with the camera on it, listens to the controls.
    if (!manager || manager->SelectedCreature() != this || manager->cameraMode == 0) {
        p.SetMove(0);
        p.SetIdle(0);
        if (canAttack) p.SetAttack(false);
        if (canFly || canSwim) p.SetPitch(0);
        NoteBehavior();
        return;
    }

    // 3. Read.
    const Controls in = ReadControls();
    const bool run = EnforceLowHealthWalkOnly(in.run);
    const float h = in.h, v = in.v;
    const float ownHeading = GetNode().eulerAngles().y;
    const float cameraHeading = manager->GetNode().eulerAngles().y;

    // 4. Attack.
    if (canAttack) {
        if (in.attack) {
            behaviorCount = kHuntSteps;
            behavior = "Hunt";
            p.SetAttack(true);
            CallGameHooks(&GameHooks::ReleaseSprintButton);
        } else {
            p.SetAttack(false);
        }
    }

    // 5. Crouch (the feet must be placed for the body to lower).
    if (manager->useIK && in.control) {
        crouch = crouch_Max * size;
        onCrouch = true;
    } else {
        onCrouch = false;
    }

    // 6. Vertical steering of flyers and swimmers.
    if (canFly || canSwim) {
        if (in.freeTurn) {
            p.SetTurn(ownHeading + in.mouseX * kFreeTurnRate);
            if (in.mouseY != 0 && p.Move() == 3) {
                p.SetPitch(in.mouseY);
            } else if (in.control) {
                p.SetPitch(1);
            } else if (in.space) {
                p.SetPitch(-1);
            }
        } else {
            p.SetPitch(in.control ? 1.0f : in.space ? -1.0f : 0.0f);
        }
    }

    const float stickHeading = cameraHeading + std::atan2(h, v) * Rad2Deg;
    if (canJump && in.space && !onJump) {
        // 7. Jump.
        p.SetMove(3);
    } else if (h == 0 && v == 0) {
        // 8. No stick input.
        if ((canFly || canSwim) && !isOnGround) {
            if (canFly) {
                p.SetMove(0);
            } else if (p.Pitch() == 0 || in.freeTurn) {
                p.SetMove(0);
            } else {
                p.SetMove(run ? 2 : 1);  // swims up or down in place
            }
        } else if (in.freeTurn) {
            p.SetMove(in.mouseX > 0 ? 10 : in.mouseX < 0 ? -10 : 0);
            p.SetTurn(ownHeading + in.mouseX * kFreeTurnRate);
        } else {
            p.SetMove(0);
        }
    } else {
        // 9. Stick input.
        const float m = std::min(std::sqrt(h * h + v * v), 1.0f);
        const bool airborneOrSwimming = (canFly && !isOnGround) || canSwim;
        if (airborneOrSwimming && !in.freeTurn) {
            if (m > 0.85f && run) {
                p.SetMove(canSwim ? 2 : 1);
            } else if (m > 0.5f) {
                p.SetMove(canSwim ? 1 : 2);
            } else if (m > 0) {
                p.SetMove(1);
            }
            p.SetTurn(stickHeading);
        } else if (airborneOrSwimming) {
            p.SetMove(v > 0 ? 3 : v < 0 ? -1 : (h > 0 ? -10 : 10));
        } else if (!in.freeTurn) {
            if (m > 0.85f && run) {
                p.SetMove(2);
                animSpeed = 1;
            } else {
                IncreaseSpeedWhileWalking();
            }
            if (m > 0.5f) {
                p.SetMove(run ? 2 : 1);
            } else if (m > 0) {
                p.SetMove(1);
            }
            p.SetTurn(stickHeading);
        } else {
            p.SetMove(v > 0 ? (run ? 2 : 1) : v < 0 ? -1 : (h > 0 ? -10 : 10));
            p.SetTurn(ownHeading + in.mouseX * kFreeTurnRate);
        }
    }

    // 10. Reversed swimming.
    if (canInvertBody && Input::GetKeyDown(KeyCode::R)) onInvert = !onInvert;

    // 11. Actions, first match wins.
    if (Input::GetKey(KeyCode::E)) {
        const int codes[] = {idle1, idle2, idle3, idle4};
        const int n = static_cast<int>(
            std::count_if(std::begin(codes), std::end(codes), [](int code) { return code > 0; }));
        rndIdle = Random::Range(1, n + 1);
        if (rndIdle >= 1 && rndIdle <= 4) p.SetIdle(codes[rndIdle - 1]);
    } else if (Input::GetKey(KeyCode::F)) {
        if (IsZero(posTGT)) FindPlayerFood();
        if (isNearWater || isOnWater) {
            // Drinking comes first: at the shore F drinks even with food in reach.
            p.SetIdle(drink);
            if (water < 100) {
                behavior = "Water";
                water = std::min(water + kDrinkPerStep, 100.0f);
            }
            RaiseSliderEvent();
        } else if (!IsZero(posTGT)) {
            p.SetIdle(eat);
            behavior = "Food";
            if (food < 100) food = std::min(food + kEatPerStep, 100.0f);
            if (water < 25) water += kDrinkPerStep;
            RaiseSliderEvent();
            ApplyRecoveryFromRestOrDrink(false, true);
            // F let go and taken again within one frame still ends this meal.
            if (Input::GetKeyUp(KeyCode::F)) posTGT = Vec3(0);
        }
    } else if (Input::GetKey(KeyCode::Q)) {
        p.SetIdle(p.Move() != 0 ? 0 : sleep);
        ApplyRecoveryFromRestOrDrink(true, false);
    } else if (rise != 0 && in.space) {
        p.SetIdle(rise);
    } else {
        // Letting go of F (or any action) ends the meal: the food target is dropped.
        p.SetIdle(0);
        posTGT = Vec3(0);
    }

    // 12. Manual head look.
    if (in.headLook) {
        onHeadMove = true;
        headX = Lerp(headX, std::clamp(headX - in.mouseX, -yaw_Max, yaw_Max), 0.5f);
        headY = Lerp(headY, std::clamp(headY + in.mouseY, -pitch_Max, pitch_Max), 0.5f);
    } else {
        onHeadMove = false;
    }

    // 13. How far the wanted heading lies from the camera's.
    delta = WrapAngle(p.Turn() - cameraHeading);

    // 14. Sleep restores stamina once the sleep loop is reached.
    if (StateIs(HashOfJoined(specie, "|Sleep"))) {
        behavior = "Repose";
        stamina = std::min(stamina + kSleepStaminaPerStep, 100.0f);
        RaiseSliderEvent();
    }

    // 15. The low-health limp.
    ClampLowHealthMove();
    NoteBehavior();
}

}  // namespace dinosim
