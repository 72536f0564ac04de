// Creature life cycle and status: creation, first frame, the per-step status update, scaling,
// skins, death and revival.
#include <algorithm>
#include <cmath>

#include "creature/creature.h"
#include "creature/game_hooks.h"
#include "creature/manager.h"
#include "events/event_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/core/destroy_after.h"
#include "platform/core/node.h"
#include "platform/core/prefab.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/math/math.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/material.h"
#include "platform/render/skinned_mesh_renderer.h"

namespace dinosim {

namespace {

float Clamp100(float v) {
    return std::clamp(v, 0.0f, 100.0f);
}

// Beyond this distance from the camera an unseen creature is frozen (unless the game is real-time).
constexpr float kActivityDistance = 100;
// A frozen creature looks again whether it is seen or near only every this many steps, each on
// a step of its own (from its random `loop`), so thousands of far creatures cost little per step.
constexpr std::uint64_t kActivityRecheckSteps = 8;

// How often an active creature in view is posed (animated, steered, legs solved), by how far
// from the camera it looks in heights of its withers (its distance as it would look through the
// usual 60° view, Manager::ViewDistanceScale: a zoomed-in camera brings it near): within 25 (the
// withers then span more than a thirtieth of the view's height, 25 pixels of 720) every frame,
// within 50 every second frame, farther every fourth. The animation's time and states still
// advance every frame. Unseen creatures are posed every frame: nobody sees them, but their
// zones follow the bones into the physics, and there the rate would change what happens.
constexpr float kPoseEveryFrameWithin = 25;
constexpr float kPoseEverySecondWithin = 50;

int PoseIntervalAt(float distance, float withers, bool visible) {
    const float reach = std::max(withers, 0.1f);
    if (!visible || distance <= kPoseEveryFrameWithin * reach) return 1;
    if (distance <= kPoseEverySecondWithin * reach) return 2;
    return 4;
}

}  // namespace

// --- creation and the first frame ----------------------------------------------------------

void Creature::Awake() {
    InitializeSledge();
}

void Creature::InitializeSledge() {
    // A player creature that can sledge gets the attack controller; a creature that can be
    // ridden shows its anchor points; every other creature keeps them hidden.
    if (!useAI && thisCreatureCanSledge) {
        CallGameHooks(&GameHooks::AttachSledge, *this);
        if (Node* points = sledgePointsObject.Get()) points->SetActive(false);
        sledgeStartCount = 0;
    } else if (canSledge_ON_thisCreature) {
        CallGameHooks(&GameHooks::AttachSledgeTarget, *this);
        if (Node* points = sledgePointsObject.Get()) points->SetActive(true);
    } else if (Node* points = sledgePointsObject.Get()) {
        points->SetActive(false);
    }
}

void Creature::OnEnable() {
    if (!useAI && failedListener_ == 0)
        failedListener_ = onPlayerDeath.Subscribe([this] { Failed(); });
}

void Creature::OnDisable() {
    if (!useAI) {
        onPlayerDeath.Unsubscribe(failedListener_);
        failedListener_ = 0;
        StopCreatureMovement();
    }
}

void Creature::Failed() {
    CallGameHooks(&GameHooks::ShowRevive);
}

void Creature::Start() {
    main = Manager::FindOnMainCamera();
    if (Manager* m = main.Get()) waterSurfaceY = m->waterAlt;
    SetScale(GetNode().localScale().x);
    SetMaterials(static_cast<int>(bodyTexture), static_cast<int>(eyesTexture));
    loop = Random::Range(0, 100);
    if (Node* model = GetNode().GetChild(0)) specie = model->name();
    if (!useAI) animSpeed = 1;
    startPosition = GetNode().position();
    if (addPlayerasTarget) {
        if (Manager* m = main.Get()) {
            if (Creature* player = m->currentPlayerCreature.Get()) {
                targetEditor.push_back(
                    {player->GetNode().Self(), TargetTypes::Enemy, enemyMaxRange});
            }
        }
    }
    // "Player" is only the default name until the AI's first step writes a real behaviour: an AI
    // creature's record of what it did starts there.
    if (!useAI) NoteBehavior();
}

void Creature::SetAI(bool UseAI) {
    useAI = UseAI;
    if (!UseAI) {
        objTGT.Reset();
        objCOL.Reset();
        posTGT = Vec3(0);
        behaviorCount = 0;
    }
}

void Creature::SetMaterials(int bodyindex, int eyesindex) {
    bodyTexture = static_cast<Skin>(bodyindex);
    eyesTexture = static_cast<Eyes>(eyesindex);
    const bool skinOk = bodyindex >= 0 && bodyindex < static_cast<int>(skin.size());
    const bool eyesOk = eyesindex >= 0 && eyesindex < static_cast<int>(eyes.size());
    for (const auto& ref : rend) {
        SkinnedMeshRenderer* r = ref.Get();
        if (!r) continue;
        if (skinOk && !r->materials.empty() && r->materials[0]) {
            r->materials[0]->mainTexture = skin[bodyindex];
        }
        if (eyesOk && r->materials.size() > 1 && r->materials[1]) {
            r->materials[1]->mainTexture = eyes[eyesindex];
        }
    }
}

void Creature::SetScale(float resize) {
    size = resize;
    Node& root = GetNode();
    root.SetLocalScale(Vec3(resize));
    if (Rigidbody* rb = body.Get()) rb->SetMass(size * baseMass);
    if (Node* model = root.GetChild(0)) {
        if (Node* rootBone = model->GetChild(0)) {
            withersSize = glm::distance(root.position(), rootBone->position());
        }
    }
    if (!rend.empty() && rend[0]) boxscale = rend[0]->worldBounds().extents;
    const float clamped = std::clamp(size, 0.0f, 1.0f);
    if (source.size() > 0 && source[0]) source[0]->SetMaxDistance(50 + 250 * clamped);
    if (source.size() > 1 && source[1]) source[1]->SetMaxDistance(50 + 100 * clamped);
}

// --- the status update at the head of every physics step -------------------------------------

void Creature::PrefetchFixedUpdate(int stage) const {
    switch (stage) {
        case 0:
            __builtin_prefetch(&body);
            __builtin_prefetch(&rend);
            __builtin_prefetch(&main);
            __builtin_prefetch(&director);
            __builtin_prefetch(static_cast<const CreatureStatus*>(this));
            break;
        case 1:
            body.PrefetchSlot();
            anm.PrefetchSlot();
            main.PrefetchSlot();
            director.PrefetchSlot();
            if (!rend.empty()) __builtin_prefetch(rend.data());
            GetNode().PrefetchTransform();
            break;
        case 2:
            body.PrefetchTarget(5);
            anm.PrefetchTarget(4);
            main.PrefetchTarget(2);
            for (const auto& r : rend) r.PrefetchSlot();
            break;
        default:
            for (const auto& r : rend) r.PrefetchTarget(2);
            break;
    }
}

void Creature::StatusUpdate() {
    if (inHome) return;
    Manager* manager = main.Get();
    if (frozen && manager && !manager->realtimeGame &&
        (Time::fixedStepCount() + std::uint64_t(loop)) % kActivityRecheckSteps != 0) {
        return;
    }
    Animator* animator = anm.Get();
    const bool wasFrozen = frozen;

    isVisible =
        std::any_of(rend.begin(), rend.end(), [](const auto& r) { return r && r->isVisible(); });

    frozen = false;
    const float cameraDistance =
        manager ? glm::distance(GetNode().position(), manager->GetNode().position()) : 0.0f;
    if (manager && !manager->realtimeGame && !isVisible && cameraDistance > kActivityDistance) {
        frozen = true;
        isActive = false;
        // The physics world keeps the body asleep from now on (see SleepIfInactive).
        if (Rigidbody* rb = body.Get(); rb && !wasFrozen) rb->SetHeldAsleep(true);
        if (animator) animator->SetCullingMode(AnimatorCullingMode::CullCompletely);
        return;
    }
    isActive = true;
    if (Rigidbody* rb = body.Get(); rb && wasFrozen) rb->SetHeldAsleep(false);
    if (animator) {
        animator->SetCullingMode(AnimatorCullingMode::AlwaysAnimate);
        // The player's own creature, whatever its size, is what the player watches.
        const bool watched = !manager || manager->currentPlayerCreature.Get() == this;
        // Far is how far it looks: a zoomed-in camera brings it near.
        const float apparentDistance = manager ? cameraDistance * manager->ViewDistanceScale() : 0;
        animator->SetPoseInterval(
            watched ? 1 : PoseIntervalAt(apparentDistance, withersSize, isVisible));
        animator->SetSpeed(animSpeed);

        const AnimatorStateInfo next = animator->GetNextAnimatorStateInfo(0);
        const bool inTransition = animator->IsInTransition(0);
        if (inTransition && next.valid) {
            OnAnm = next;
        } else if (const AnimatorStateInfo current = animator->GetCurrentAnimatorStateInfo(0);
                   current.valid) {
            OnAnm = current;
        }
        const float tn = inTransition ? animator->GetAnimatorTransitionInfo(0).normalizedTime : 0;
        if (currframe == 15 || tn > 0.5f) {
            currframe = 0;
            lastframe = -1;
        } else {
            const float t = OnAnm.normalizedTime;
            currframe = RoundHalfEven((t - std::floor(t)) * 15);
        }
    }

    if (health > 0) {
        if (loop < 101) {
            ++loop;
            return;
        }
        const int move = animator ? animator->GetInteger(kMove) : 0;
        if (!canSwim) {
            if (move != 0) {
                stamina = Clamp100(stamina - 2);
                water = Clamp100(water - 1);
                food = Clamp100(food - (herbivorous ? 2 : 3));
            }
            if (isInWater) {
                stamina = Clamp100(stamina - 3);
                health = Clamp100(health - 2);
            }
        } else {
            if (move != 0) food = Clamp100(food - 0.01f);
            if (isInWater || isOnWater) {
                stamina = Clamp100(stamina + 1);
                water = Clamp100(water + 1);
            } else if (canWalk) {
                stamina = Clamp100(stamina - 0.01f);
                water = Clamp100(water - 0.01f);
            } else {
                stamina = Clamp100(stamina - 1);
                water = Clamp100(water - 1);
                health = Clamp100(health - 1);
            }
        }
        health = Clamp100(health + ((food != 0 && stamina != 0 && water != 0) ? 1 : -0.1f));
        RaiseSliderEvent();
        loop = 0;
        return;
    }

    // Dead: the reserves are gone, the death event repeats, and the corpse counts down.
    water = food = stamina = 0;
    behavior = "Dead";
    NoteBehavior();
    if (useAI) {
        onAIDeath.Invoke();
    } else {
        onPlayerDeath.Invoke();
    }
    if (!manager) return;
    const int T = manager->timeAfterDead;
    if (T == 0) return;
    if (behaviorCount > 0) {
        behaviorCount = 0;
        return;
    }
    if (behaviorCount != static_cast<float>(-T)) {
        behaviorCount -= 1;
        return;
    }
    manager->RemoveCorpse(*this);
}

// Between its rechecks a frozen creature's step does nothing (StatusUpdate returns at once and
// the species' step stops at SleepIfInactive), so the engine may pass it over until the next
// one. The manager resumes every paused creature when what the pause relies on changes (the
// real-time setting, or the manager itself going away).
void Creature::PauseUntilRecheck() {
    const std::uint64_t now = Time::fixedStepCount();
    const std::uint64_t phase = (now + std::uint64_t(loop)) % kActivityRecheckSteps;
    PauseFixedUpdateUntil(now + kActivityRecheckSteps - phase);
}

void Creature::RaiseSliderEvent() {
    if (!useAI) EventManager::RaiseEvent(SlidersUpdater{});
}

void Creature::StopCreatureMovement() {
    if (Rigidbody* rb = body.Get()) {
        rb->SetVelocity(Vec3(0));
        rb->SetAngularVelocity(Vec3(0));
    }
    if (Animator* animator = anm.Get()) {
        animator->SetInteger(kMove, 0);
        animator->SetInteger(kIdle, 0);
        animator->SetBool(kAttack, false);
        animator->SetSpeed(1);
    }
}

void Creature::SpawnBlood(const Vec3& position) {
    Manager* manager = main.Get();
    if (!manager || manager->blood.empty() || !Prefabs::Has(manager->blood)) return;
    Node* burst =
        Prefabs::Instantiate(manager->blood, *GetNode().scene(), position, Euler(-90, 0, 0));
    if (!burst) return;
    burst->SetLocalScale(Vec3(boxscale.z / 10));
    burst->AddComponent<DestroyAfter>(1.0);
}

// --- death and revival ---------------------------------------------------------------------------

void Creature::Die(bool isPlayerDeath) {
    if (isDead) return;
    isDead = true;
    health = 0;
    StopCreatureMovement();
    objTGT.Reset();
    objCOL.Reset();
    posTGT = lookTGT = Vec3(0);
    behavior = "Dead";
    NoteBehavior();
    behaviorCount = 0;
    onAttack = onJump = onCrouch = onTailAttack = false;

    Rigidbody* rb = body.Get();
    if (rb) SpawnBlood(rb->worldCenterOfMass());
    if (!source.empty() && source[0]) source[0]->SetPitch(Random::Range(0.8f, 1.2f));

    // Ragdoll: the main body falls freely; every other body under the creature joins in.
    std::vector<Rigidbody*> bodies;
    GetNode().GetComponentsInChildren(bodies, true);
    for (Rigidbody* b : bodies) {
        if (b == rb) {
            b->SetMaxDepenetrationVelocity(0.25f);
            b->SetConstraints(RigidbodyConstraints::None);
        } else {
            b->SetKinematic(false);
        }
        b->SetUseGravity(true);
    }

    water = food = stamina = 0;
    if (Animator* animator = anm.Get()) {
        animator->SetInteger(kMove, 0);
        animator->SetInteger(kIdle, 0);
        animator->SetBool(kAttack, false);
    }
    if (isPlayerDeath) {
        onPlayerDeath.Invoke();
    } else {
        onAIDeath.Invoke();
    }
    RaiseSliderEvent();
}

void Creature::Revive(float restoreHealth, float restoreStamina, float restoreFood,
                      float restoreWater) {
    health = Clamp100(restoreHealth);
    stamina = Clamp100(restoreStamina);
    food = Clamp100(restoreFood);
    water = Clamp100(restoreWater);
    isDead = false;
    lastHit = 0;
    onTailAttack = isCollided = onAttack = onJump = onCrouch = false;
    objCOL.Reset();
    objTGT.Reset();
    behaviorCount = 0;

    if (Animator* animator = anm.Get()) {
        animator->SetEnabled(true);
        animator->Rebind();
        animator->Update(0.0f);
        animator->SetBool(kAttack, false);
        animator->SetInteger(kMove, 0);
        animator->SetInteger(kIdle, 0);
        const AnimatorStateInfo current = animator->GetCurrentAnimatorStateInfo(0);
        if (current.valid) animator->Play(current.fullPathHash, 0, 0.0f);
    }

    Rigidbody* rb = body.Get();
    std::vector<Rigidbody*> bodies;
    GetNode().GetComponentsInChildren(bodies, true);
    for (Rigidbody* b : bodies) {
        b->SetVelocity(Vec3(0));
        b->SetAngularVelocity(Vec3(0));
        if (b == rb) {
            b->SetKinematic(false);
            b->SetConstraints(RigidbodyConstraints::FreezeRotationX |
                              RigidbodyConstraints::FreezeRotationZ);
        } else {
            b->SetKinematic(true);
        }
    }
    std::vector<Collider*> colliders;
    GetNode().GetComponentsInChildren(colliders, true);
    for (Collider* c : colliders) c->SetEnabled(true);

    // Back onto the ground, upright, facing the way it faced.
    Node& root = GetNode();
    const Vec3 p = root.position();
    RaycastHit hit;
    if (Physics::Raycast(p + kUp, -kUp, 10, hit, LayerMask::Of(Layers::kDefault))) {
        root.SetPosition({p.x, hit.point.y + std::max(size, 0.01f), p.z});
    }
    root.SetRotation(Euler(0, root.eulerAngles().y, 0));

    onReset = true;
    Invoke([this] { EndReviveReset(); }, 0.3);
    RaiseSliderEvent();
}

void Creature::EndReviveReset() {
    onReset = false;
    isOnGround = true;
    isInWater = false;
}

// --- helpers for the species
// ----------------------------------------------------------------------

void Creature::PlayOn(int index, const AudioClipPtr& clip, float pitchMin, float pitchMax,
                      float volume) {
    if (index < 0 || index >= static_cast<int>(source.size())) return;
    AudioSource* s = source[index].Get();
    if (!s) return;
    s->SetPitch(Random::Range(pitchMin, pitchMax));
    if (clip) s->PlayOneShot(clip, volume);
}

Node* Creature::FindBone(std::string_view name) const {
    return GetNode().FindDeep(name);
}

void Creature::PoseBipedBones(std::span<const NodeRef> headBones,
                              std::span<const NodeRef> tailBones, const NodeRef& rightHips,
                              const NodeRef& leftHips) {
    const bool fresh = PoseIsFresh();
    UpdateHeadPos(fresh);
    if (!fresh) return;
    Node* head = Head.Get();
    TurnHeadAndTail(headBones, tailBones, head ? head->GetChild(0) : nullptr);
    const Quat lean = AngleAxis(-roll, kBoneRollAxis);
    for (Node* hips : {rightHips.Get(), leftHips.Get()}) {
        if (hips) hips->SetLocalRotation(hips->localRotation() * lean);
    }
}

void Creature::TurnHeadAndTail(std::span<const NodeRef> headBones,
                               std::span<const NodeRef> tailBones, Node* jaw) {
    auto turn = [](Node* n, const Quat& by) {
        if (n) n->SetLocalRotation(n->localRotation() * by);
    };
    const Quat headTurn = AngleAxis(headX, kBoneYawAxis) * AngleAxis(-headY, kBoneNodAxis);
    for (const NodeRef& bone : headBones) turn(bone.Get(), headTurn);
    turn(Head.Get(), headTurn);
    const Quat tailTurn = AngleAxis(-spineX, kBoneYawAxis);
    for (const NodeRef& bone : tailBones) turn(bone.Get(), tailTurn);
    if (!isDead) turn(jaw, AngleAxis(lastHit, kBoneNodAxis));
}

bool Creature::PoseIsFresh() const {
    const Animator* animator = anm.Get();
    return animator && animator->poseCount() != steeredPose_;
}

void Creature::MarkPoseSteered() {
    if (const Animator* animator = anm.Get()) steeredPose_ = animator->poseCount();
}

void Creature::WarmBones(std::span<const NodeRef> bones) {
    for (const NodeRef& bone : bones) {
        if (const Node* node = bone.Get()) node->Prefetch();
    }
}

void Creature::WarmHeadChain() {
    if (headChain_.empty()) {
        Node* head = Head.Get();
        Node* jaw = head ? head->GetChild(0) : nullptr;
        Node* tip = jaw ? jaw->GetChild(0) : nullptr;
        if (!tip) return;
        const Node& root = GetNode();
        for (Node* n = tip; n && n != &root; n = n->parent()) {
            headChain_.emplace_back(n);
            headChainNodes_.push_back(n);
        }
    }
    WarmBones(headChain_);
}

void Creature::PrefetchTouched() const {
    GetNode().PrefetchTransform();
    for (const Node* bone : headChainNodes_) bone->PrefetchTransform();
}

bool Creature::SleepIfInactive() {
    if (isActive && animSpeed != 0) return false;
    // A frozen creature's body is held asleep by the physics world, which spares thousands of
    // far creatures a touch of their bodies every step; its steps up to the next recheck are
    // passed over.
    if (frozen) {
        PauseUntilRecheck();
        return true;
    }
    if (Rigidbody* rb = body.Get()) rb->Sleep();
    return true;
}

void Creature::NoteBehavior() {
    if (behavior == lastNotedBehavior_) return;
    lastNotedBehavior_ = behavior;
    if (std::find(behaviorsVisited_.begin(), behaviorsVisited_.end(), behavior) ==
        behaviorsVisited_.end()) {
        behaviorsVisited_.push_back(behavior);
    }
}

}  // namespace dinosim
