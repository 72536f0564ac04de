#pragma once
// The component on every animal's root node, player's and AI's alike. It holds the creature's
// data and its status, life-cycle and locomotion operations; the species classes derive from
// it and turn animation states into pushes, sounds and attack windows. Every physics step a
// species runs: StatusUpdate → AI or player input → support against gravity or water → its
// state mapping (with Move) → RotateBone; after animation it poses bones and calls
// GetGroundPos. Durations are counted in physics steps unless a field says seconds.
//
// The fields are grouped by concern into records (creature_status.h, creature_locomotion.h,
// creature_ground.h, creature_steering.h, creature_targeting.h, creature_combat.h); the
// operations are split the same way across the creature_*.cpp beside them (docs/creatures.md).

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "creature/ai/ai_state.h"
#include "creature/creature_combat.h"
#include "creature/creature_driver.h"
#include "creature/creature_ground.h"
#include "creature/creature_locomotion.h"
#include "creature/creature_status.h"
#include "creature/creature_steering.h"
#include "creature/creature_targeting.h"
#include "creature/creature_types.h"
#include "creature/manager.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"
#include "platform/math/types.h"

namespace dinosim {

class AudioSource;
class Manager;
class Rigidbody;
class SkinnedMeshRenderer;
class Texture2D;

// The animation codes a species passes to the AI and to player input: idle1–idle4, eat, drink,
// sleep and rise (rise only to player input).
struct ActionCodes {
    int idle1 = 0, idle2 = 0, idle3 = 0, idle4 = 0;
    int eat = 0, drink = 0, sleep = 0, rise = 0;
};

// The creature's state is grouped by concern into plain records, each beside the file that
// owns its operations; Creature is made of them, so every field reads `creature.health`.
class Creature : public Component,
                 public CreatureStatus,
                 public CreatureLocomotion,
                 public CreatureGround,
                 public CreatureSteering,
                 public CreatureTargeting,
                 public CreatureCombat {
  public:
    enum class Vect : std::int32_t { forward = 0, strafe = 1, backward = 2, zero = 3 };

    // --- identity and what the species can do ----------------------------------------------
    std::string creatureName = "Creature";
    std::string specie;  // the model node's name ("Carn"), taken at start
    Skin bodyTexture = Skin::SkinA;
    Eyes eyesTexture = Eyes::Type0;
    bool herbivorous = false;
    bool canWalk = false, canJump = false, canFly = false, canSwim = false;
    bool lowAltitude = false, canInvertBody = false;

    // --- links to the creature's own parts (a template invariant) -------------------------------
    Ref<Rigidbody> body;
    Ref<Animator> anm;
    std::vector<Ref<AudioSource>> source;  // 0 voice, 1 effects (2 wind for flyers)
    std::vector<Ref<SkinnedMeshRenderer>> rend;
    std::vector<std::shared_ptr<Texture2D>> skin;
    std::vector<std::shared_ptr<Texture2D>> eyes;
    NodeRef Head;  // first child: the jaw; first grandchild: the head tip
    Ref<Manager> main;

    // --- animation snapshot: the state and its fifteenth of the cycle this step ---------------
    AnimatorStateInfo OnAnm;
    float currframe = 0;
    float lastframe = -1;

    // --- who drives (creature_driver.h) -------------------------------------------------
    // A director that has taken this creature over; empty: the AI or the player drives.
    Ref<CreatureDirector> director;
    void SetDirector(CreatureDirector* newDirector) { director = newDirector; }
    // Who writes the animation parameters this step.
    CreatureDriverKind DrivenBy() const;

    // --- life cycle and status (creature_status.cpp) -------------------------------------
    void InitializeSledge();
    void Failed();
    void SetAI(bool UseAI);
    void SetMaterials(int bodyindex, int eyesindex);
    void SetScale(float resize);
    void SetHomeStatus(bool status) { inHome = status; }
    void StatusUpdate();
    // What StatusUpdate reads first: the creature's links, its animator, body, camera manager and
    // renderers, all cold when the pass comes to it.
    void PrefetchFixedUpdate(int stage) const override;
    // What a creature touching this one reads of it: its root and head bones (HeadPosition).
    void PrefetchTouched() const override;
    void RaiseSliderEvent();
    void StopCreatureMovement();
    void Revive(float restoreHealth, float restoreStamina, float restoreFood, float restoreWater);
    void EndReviveReset();
    void Die(bool isPlayerDeath);
    void TestDie() { Die(true); }
    void SpawnBlood(const Vec3& position);

    // --- locomotion (creature_locomotion.cpp) --------------------------------------------
    void Move(const Vec3& dir, float force = 0, bool jump = false);
    void ApplyGravity(float multiplier = 1);
    // Asks this step's support to hold the goal height (posY); SettleSupport does it.
    void ApplyYPos();
    // The end of the support, after the state code of the step: the vertical velocity aimed at
    // the goal height, and a body caught under the terrain put back on top of it.
    void SettleSupport();
    void IncreaseSpeedWhileWalking();
    bool CanIncreaseWalkingSpeed() const { return walkingSpeedChange <= 0; }
    // The walking species' support against gravity (flyers and swimmers have their own).
    void WalkerSupport();

    // --- player input (player_input.cpp) -----------------------------------------------
    void GetUserInputs(int idle1, int idle2, int idle3, int idle4, int eat, int drink, int sleep,
                       int rise);
    // The player's creature below 20 health cannot run: false then, else `run`.
    bool EnforceLowHealthWalkOnly(bool run) const;
    // Below 20 health a running gait ("Move" 2) is cut back to walking.
    void ClampLowHealthMove();
    // Health recovers while the player's creature sleeps (in its sleep state) or eats.
    void ApplyRecoveryFromRestOrDrink(bool isResting, bool isEating);
    // Finds something the player's creature can eat here; sets posTGT (and objTGT for a carcass).
    bool FindPlayerFood();

    // --- AI (creature/ai/): the decision core, its actions and its searches ---------------
    void AICore(int idle1, int idle2, int idle3, int idle4, int eat, int drink, int sleep);
    void ExecuteBehavior(int idle1, int idle2, int idle3, int idle4, int eat, int drink, int sleep);
    // Actions (ai_actions.cpp): each writes the animation parameters for one step.
    void AnmTurn(Vect type);
    void AnmStop();
    void AnmWalk(int rndMove, int rndIdle, int idle1, int idle2, int idle3, int idle4);
    void AnmRun(int rndMove);
    void AnmDrink(int drink);
    void AnmEat(int rndMove, int eat, int rndIdle, int idle1, int idle2, int idle3, int idle4);
    void AnmSleep(int sleep);
    void AnmIdles(int rndIdle, int idle1, int idle2, int idle3, int idle4);
    void AnmHunt(int rndMove, Creature* other);
    void AnmBattle(int rndMove, int idle1, int idle2, int idle3, int idle4, Creature* other);
    // Searches (ai_searches.cpp, ai_path.cpp): true when a goal was written.
    bool FindWater();
    bool FindFood();
    bool FindPrey();
    bool FindFriend();
    bool FindEnemy();
    bool FindCustomTarget();
    bool FindPath(bool invert);
    AIState ai;

    // --- ground adaptation (creature_ground.cpp) -----------------------------------------
    void GetGroundPos(IkType ikType, Node* RLeg1 = nullptr, Node* RLeg2 = nullptr,
                      Node* RLeg3 = nullptr, Node* LLeg1 = nullptr, Node* LLeg2 = nullptr,
                      Node* LLeg3 = nullptr, Node* RArm1 = nullptr, Node* RArm2 = nullptr,
                      Node* RArm3 = nullptr, Node* LArm1 = nullptr, Node* LArm2 = nullptr,
                      Node* LArm3 = nullptr, float FeetOffset = 0);

    // --- head and spine (creature_steering.cpp) ------------------------------------------
    void RotateBone(IkType ikType, float maxX, float maxY = 0, bool CanMoveHead = true,
                    float t = 0.5f);

    // --- combat (creature_combat.cpp) ----------------------------------------------------
    void ManageCollision(const Collision& col, const std::vector<Ref<AudioSource>>& sources,
                         const AudioClipPtr& pain, const AudioClipPtr& Hit_jaw,
                         const AudioClipPtr& Hit_head, const AudioClipPtr& Hit_tail);
    // After a hit by `other` that this creature survived: may start the player's sledge attack.
    void SledgeAttackHandler(Creature& other);
    // One bite of the sledge attack.
    void SledgeDamage();

    // --- engine hooks --------------------------------------------------------------------
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void OnCollisionExit(const Collision& collision) override;  // creature_combat.cpp
    // Water triggers tell the player's creature it can drink (creature_combat.cpp).
    void OnTriggerEnter(const TriggerEvent& trigger) override;
    void OnTriggerStay(const TriggerEvent& trigger) override;
    void OnTriggerExit(const TriggerEvent& trigger) override;
    // A creature leaving the world (a corpse removed) keeps its place in the run's census.
    void OnDestroy() override;

    // The animation parameters, hashed once.
    static constexpr int kMove = StringToHash("Move");
    static constexpr int kIdle = StringToHash("Idle");
    static constexpr int kAttack = StringToHash("Attack");
    static constexpr int kTurn = StringToHash("Turn");
    static constexpr int kPitch = StringToHash("Pitch");
    static constexpr int kOnGround = StringToHash("OnGround");

    // Behaviours this creature has been in, in first-visit order (for run reports).
    const std::vector<std::string>& behaviorsVisited() const { return behaviorsVisited_; }
    void NoteBehavior();

  protected:
    // Our rigs keep every bone's rest frame aligned with the model (+Z forward, +Y up, +X
    // right), so steering turns bones about these axes: yaw about up, nod about right, roll
    // about forward; a bone's push along the body goes along its forward axis.
    static constexpr Vec3 kBoneYawAxis{0, 1, 0};
    static constexpr Vec3 kBoneNodAxis{1, 0, 0};
    static constexpr Vec3 kBoneRollAxis{0, 0, 1};
    static constexpr Vec3 kBoneForward{0, 0, 1};

    // The after-animation posing the two-legged species share: `headPos` from the head tip,
    // the head steering spread over `headBones` and the head, the tail swinging against the
    // turn, the hips leaning into it, and the jaw opened by a recent hit.
    void PoseBipedBones(std::span<const NodeRef> headBones, std::span<const NodeRef> tailBones,
                        const NodeRef& rightHips, const NodeRef& leftHips);
    // The head steering spread over `headBones` and the head, the tail swinging against the
    // turn, and the jaw opened by a recent hit.
    void TurnHeadAndTail(std::span<const NodeRef> headBones, std::span<const NodeRef> tailBones,
                         Node* jaw);
    // Whether the animator wrote a pose the after-animation turns (head, spine, tail, body
    // tilt, the leg solver) have not gone on yet. Those turns are added to the animated pose:
    // on a pose that was not rewritten (a culled or disabled animator) they would add up frame
    // after frame. The species mark the pose steered at the end of their after-animation pass.
    bool PoseIsFresh() const;
    void MarkPoseSteered();
    // Start loading bones into the CPU cache before the posing walks them: after animation
    // they are cold, and read one after another each would wait for the last. WarmHeadChain
    // warms the head tip and every bone above it (found once), which `headPos` walks.
    static void WarmBones(std::span<const NodeRef> bones);
    void WarmHeadChain();
    // `headPos`, the head tip's (the jaw's first child's) world position as the animation put
    // it: read off the bones on a frame with a new pose, else where that pose held it, carried
    // along with the body (the bones have not moved under the model since).
    void UpdateHeadPos(bool freshPose);

    // Step 4 of every species' physics step: the AI or the player drives the controller, and a
    // dead creature's controller is told so.
    void Drive(const ActionCodes& codes);
    // The state snapshot is the state with this hash ("Carn|Walk" hashed once).
    bool StateIs(int stateHash) const { return OnAnm.valid && OnAnm.fullPathHash == stateHash; }
    // A bone of this creature by name, searched under the root (null when missing).
    Node* FindBone(std::string_view name) const;
    // True when a sound timed at `time` fifteenths is due this step (once per cycle).
    bool SoundDue(int time) const { return currframe == time && lastframe != currframe; }
    // The clip a footstep makes where the creature is: in the water, at its surface, on the
    // ground; none in the air.
    AudioClipPtr FootstepClip(const AudioClipPtr& inWater, const AudioClipPtr& atSurface,
                              const AudioClipPtr& onGround) const {
        return isInWater ? inWater : isOnWater ? atSurface : isOnGround ? onGround : nullptr;
    }
    // Plays `clip` as a one-shot on `source[index]` at a random pitch in [pitchMin, pitchMax].
    void PlayOn(int index, const AudioClipPtr& clip, float pitchMin, float pitchMax, float volume);
    // Puts the body to sleep when the creature is not simulated this step; true if it must stop
    // (the species' step ends there: a frozen creature's steps up to its next recheck are then
    // passed over by the engine).
    bool SleepIfInactive();

  private:
    void PauseUntilRecheck();
    // After an AI step: notes a change of behaviour (visited list, the run's census) and forgets
    // what the last goal counted once it is dropped.
    void NoteAIBehavior();
    // The two halves of SettleSupport (creature_locomotion.cpp).
    // groundUnderRoot: the terrain's height under the root, sampled once per step.
    float GoalHeight(const Manager* manager, std::optional<float> groundUnderRoot) const;
    void HoldGoalHeight(Rigidbody& rb, const Manager* manager, std::optional<float> groundUnderRoot,
                        float goal, bool pushedUp);
    // rootFloor: the height the root stands on, where the root is the body's bottom.
    void LiftOutOfTerrain(Rigidbody& rb, const Manager* manager, std::optional<float> rootFloor);
    float GroundRise(const Manager* manager, std::optional<float> groundUnderRoot,
                     const Vec3& position, const Vec3& velocity) const;

    // The creature a contact names (ManageCollision). A creature touching others gets a run of
    // contacts with each one's body, one per pair of zones, every step, and one on the ground a
    // run with the terrain: the answers for the last few bodies (or colliders without one) are
    // kept (a body's zones all belong to the creature on or above its node).
    Creature* TouchedCreature(const Collision& col);
    struct Touched {
        Handle object;  // the body, or the collider without one
        Ref<Creature> creature;
        bool isCreature = false;
    };
    std::array<Touched, 4> touched_{};
    std::uint8_t nextTouched_ = 0;
    Vec3 HeadPosition(const Node& head);
    const Node* seenHead_ = nullptr;
    std::uint64_t seenHeadMoves_ = 0;
    Vec3 seenHeadPosition_{0};
    Ref<Creature> touchedCreature_;
    bool touchedIsCreature_ = false;

    Event<>::Id failedListener_ = 0;
    std::uint64_t steeredPose_ = 0;   // the animator's pose count the turns last went on
    std::vector<NodeRef> headChain_;  // the head tip and its ancestors below the root
    // The same nodes, only ever asked for ahead (PrefetchTouched), never read through.
    std::vector<const Node*> headChainNodes_;

    // Where the last new pose put the head tip and the feet (before the after-animation turns
    // and the leg solver bent them), in the space of the model node under the root. A frame
    // without a new pose reads them there instead of walking the cold bones again: until the
    // animator writes again the bones hold still under the model, which only the body's drop
    // and the body itself move.
    struct HeldPose {
        std::uint64_t pose = ~std::uint64_t{0};  // the animator's pose count they were taken at
        NodeRef model;
        Vec3 headTip{0};
        Vec3 feet[4] = {};
        bool headTipHeld = false;
        bool feetHeld = false;
        std::uint8_t feetPosed = 0;  // one bit per limb (the solvers' order) that was posed

        bool Holds(const Animator* animator) const;
    };
    HeldPose held_;
    std::vector<std::string> behaviorsVisited_;
    std::string lastNotedBehavior_;
};

}  // namespace dinosim
