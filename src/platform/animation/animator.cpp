/*
 * Plays an animator controller on a node hierarchy. Step drives it: it binds if needed, advances
 * the current state and any blend, looks for a transition, then writes the pose. Times are counted
 * in passes of a state, so 1.5 is halfway through the second pass. Buffer 0 of the pose and plan
 * arrays belongs to the current state and buffer 1 to the state being blended in. Binding has to
 * come before sampling, because it sizes those buffers and maps clip curves to bones. Play,
 * CrossFade and the parameter setters change the playback state at once, and the bones follow at
 * the next written pose.
 */
#include "platform/animation/animator.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/animation/animation_system.h"
#include "platform/animation/key_sampling.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/math/rotation.h"

namespace dinosim {

namespace {

using Mode = AnimatorConditionMode;
using Type = AnimatorParameterType;

constexpr int kLayerWarningKey = 0x4c617972;  // "Layr"

// Asks for every cache line of a small array. Inline on purpose: GCC drops a call whose only
// effect is a prefetch.
template <class T>
[[gnu::always_inline]] inline void PrefetchLines(const std::vector<T>& items) {
    const char* bytes = reinterpret_cast<const char*>(items.data());
    const std::size_t size = items.size() * sizeof(T);
    for (std::size_t at = 0; at < size; at += 64) __builtin_prefetch(bytes + at);
}

// Whether normalized time crossed an exit point on its way from `previous` to `current`.
// Exit times below 1 repeat every pass; 1 and above are a single point.
bool CrossedExitPoint(double previous, double current, double exitTime) {
    // Time that stands still or runs backwards crosses nothing.
    if (current <= previous) return false;
    if (exitTime >= 1) return previous < exitTime && exitTime <= current;
    // Finds the first pass whose exit point lies strictly after `previous`. With an exit time of
    // 0.75, going from 0.7 to 0.8 gives pass 0 and a hit at 0.75; going from 0.8 to 1.2 gives pass
    // 1, whose point 1.75 is not reached. Starting exactly on 0.75 also gives pass 1, so one point
    // does not fire twice in a row.
    const double firstPass = std::max(0.0, std::floor(previous - exitTime) + 1);
    return exitTime + firstPass <= current;
}

}  // namespace

// --- lifecycle ---------------------------------------------------------------------------

void Animator::OnEnable() {
    system_ = &AnimationSystem::Ensure(GetNode().scene()->engine());
    system_->Register(*this);
}

void Animator::OnDisable() {
    // The system pointer is set by OnEnable, so it guards a disable that had no enable before it.
    if (system_) system_->Unregister(*this);
}

void Animator::SetController(AnimatorControllerPtr controller) {
    controller_ = std::move(controller);
    bindingDirty_ = true;  // the old bindings stay until then: they keep the bones' rest poses
    // Resets now although binding waits for the next Step: the parameter values must match the new
    // controller before a caller sets them.
    ResetToDefaults();
}

// Looks the bones up again at once, for use after the hierarchy changed. Playback restarts from
// the default state and parameters go back to their defaults.
void Animator::Rebind() {
    Bind();
    ResetToDefaults();
}

void Animator::ResetToDefaults() {
    // A new version makes TryStartTransition forget that nothing matched before the reset.
    ++parameterVersion_;
    inTransition_ = false;
    transitionElapsed_ = 0;
    transitionDuration_ = 0;
    next_ = {};
    if (!controller_) {
        values_.clear();
        current_ = {};
        return;
    }
    // Values keep the order of the controller's parameters, because conditions address them by
    // index.
    values_.assign(controller_->parameters.size(), {});
    for (std::size_t i = 0; i < values_.size(); ++i) {
        const AnimatorParameter& p = controller_->parameters[i];
        values_[i] = {p.hash, p.defaultFloat, p.defaultInt, p.defaultBool, p.type, p.tested};
    }
    current_ = {controller_->defaultState, 0.0};
}

// --- binding -----------------------------------------------------------------------------

void Animator::Bind() {
    bindingDirty_ = false;
    // Marks the resolved node pointers stale. Without it a new bone list of the same size could
    // pass the check in ResolveBoneNodes and write to the old nodes.
    boneNodesResolvedAt_ = ~std::uint64_t{0};
    std::vector<BoneBinding> previous;
    // The old bindings are set aside for their rest poses while the new list is built.
    previous.swap(bones_);
    curveBones_.clear();
    stateCurveStart_.clear();
    if (!controller_) return;

    Node& self = GetNode();
    auto findBone = [&](const std::string& name) -> Node* {
        if (name.empty()) return &self;
        // A name with '/' is a path from this node. A plain name is searched for below first, so a
        // descendant wins over the animator's own node when both carry it.
        if (name.find('/') != std::string::npos) return self.Find(name);
        if (Node* found = self.FindDeep(name)) return found;
        return name == self.name() ? &self : nullptr;
    };
    auto boneIndex = [&](const BoneCurve& curve) -> int {
        // Bones are shared by name across the clips, so a bone that several states animate gets a
        // single slot.
        for (std::size_t i = 0; i < bones_.size(); ++i) {
            if (bones_[i].name == curve.bone) return static_cast<int>(i);
        }
        Node* node = findBone(curve.bone);
        if (!node) {
            if (FirstWarning(StringToHash(curve.bone))) {
                Log::Warning(Describe() + ": bone '" + curve.bone +
                             "' not found under the animator");
            }
            return -1;
        }
        BoneBinding binding{curve.bone, NodeRef(node), node->localRotation(), node->localPosition(),
                            false,      false};
        // A bone bound before keeps the rest pose it had then, not the animated one.
        for (const BoneBinding& old : previous) {
            // Both name and node must match. Swapping controllers in mid-stride would otherwise
            // record the half-raised leg as the rest pose; a name that now leads to another node
            // takes that node's present pose.
            if (old.name == curve.bone && old.node == node) {
                binding.restRotation = old.restRotation;
                binding.restPosition = old.restPosition;
            }
        }
        bones_.push_back(std::move(binding));
        return static_cast<int>(bones_.size() - 1);
    };

    for (const AnimatorState& state : controller_->states) {
        // Curves of all states lie end to end in one list. Clips with 3 curves, no clip and 2
        // curves give starts 0, 3 and 3, so the last state's second curve is entry 4. States
        // without a clip need an entry too, or later indices would shift.
        stateCurveStart_.push_back(static_cast<int>(curveBones_.size()));
        if (!state.clip) continue;
        for (const BoneCurve& curve : state.clip->curves()) {
            const int bone = boneIndex(curve);
            // A missing bone is stored as -1 rather than left out, which keeps this list in step
            // with the clip's own curve order.
            curveBones_.push_back(bone);
            if (bone < 0) continue;
            // The flags gather over all states. A bone moved by just one clip is therefore written
            // in the other states as well, which brings it back to rest there.
            bones_[bone].rotates |= !curve.rotations.empty();
            bones_[bone].moves |= !curve.positions.empty();
        }
    }
    // Reserving for the largest clip lets PlanCurves switch states without allocating during a
    // frame.
    std::size_t mostCurves = 0;
    for (const AnimatorState& state : controller_->states) {
        if (state.clip) mostCurves = std::max(mostCurves, state.clip->curves().size());
    }
    for (int b = 0; b < 2; ++b) {
        poseRotation_[b].assign(bones_.size(), IdentityQuat());
        posePosition_[b].assign(bones_.size(), Vec3(0));
        plans_[b].clear();
        plans_[b].reserve(mostCurves);
        // No state has index -1, so the next sample rebuilds the plan. The old plans point
        // straight into key arrays of clips that the previous controller may have owned.
        planState_[b] = -1;
    }
    restRotation_.clear();
    restPosition_.clear();
    boneWrites_.clear();
    // Flat copies in bone order: SamplePose copies the rest pose in bulk and WritePose reads the
    // flags without touching the bindings.
    for (const BoneBinding& bone : bones_) {
        restRotation_.push_back(bone.restRotation);
        restPosition_.push_back(bone.restPosition);
        boneWrites_.push_back(std::uint8_t((bone.rotates ? kWritesRotation : 0) |
                                           (bone.moves ? kWritesPosition : 0)));
    }
}

// --- evaluation --------------------------------------------------------------------------

void Animator::EvaluateFrame(double deltaTime, std::uint64_t frame) {
    if (!controller_) return;
    // A fully culled animator stands still: time, blends and transitions stop as well as the pose.
    if (cullingMode_ == AnimatorCullingMode::CullCompletely && !IsVisible()) {
        poseBehind_ = true;
        return;
    }
    // Time and transitions advance even on frames that write no pose, so a longer pose interval
    // does not change the playback speed.
    Step(deltaTime, PosesOn(frame));
}

// Steps straight away, without the visibility check of EvaluateFrame.
void Animator::Update(float deltaTime) {
    if (!controller_) return;
    Step(deltaTime);
}

double Animator::Rate(int state) const {
    // Passes per second: speed 2 on a state 0.5 seconds long gives 4.
    const AnimatorState& s = controller_->states[state];
    return static_cast<double>(s.speed) / s.length;
}

void Animator::Step(double deltaTime, bool writePose) {
    // One infinite or NaN step would stay in the accumulated times for good, so it is dropped
    // before anything changes.
    if (!std::isfinite(deltaTime)) return;
    if (bindingDirty_) Bind();
    // The animator's speed scales blend time as well as state time: at speed 2 a blend of 0.4
    // seconds takes 0.2.
    const double dt = deltaTime * speed_;

    // 1. Advance time.
    double previousTime = current_.time;
    current_.time += dt * Rate(current_.state);
    if (inTransition_) {
        const double previousNext = next_.time;
        next_.time += dt * Rate(next_.state);
        transitionElapsed_ += dt;
        if (transitionElapsed_ >= transitionDuration_) {
            // The blend is done and the incoming state takes over. Its plan moves to buffer 0 with
            // it, so the key cursors stay useful and nothing is rebuilt.
            current_ = next_;
            plans_[0].swap(plans_[1]);
            std::swap(planState_[0], planState_[1]);
            // The exit test below must cover the new state's own span of this step, not that of
            // the state just left.
            previousTime = previousNext;
            inTransition_ = false;
        }
    }

    // 2. Transitions.
    if (!inTransition_) TryStartTransition(previousTime);

    // 3. Pose.
    if (writePose) WritePose();
}

void Animator::TryStartTransition(double previousTime) {
    // Nothing changed since no transition matched: only those waiting for an exit time may.
    const bool quiet = quietState_ == current_.state && quietVersion_ == parameterVersion_;
    // Transitions from any state come before the state's own, and in each list the first match
    // wins, so the order in the controller is the priority.
    for (const AnimatorTransition& t : controller_->anyStateTransitions) {
        if (quiet && !t.hasExitTime) continue;
        // Without this a lasting condition would restart the state it leads to again and again.
        if (t.destination == current_.state && !t.canTransitionToSelf) continue;
        if (TransitionMatches(t, previousTime)) return StartTransition(t);
    }
    for (const AnimatorTransition& t : controller_->states[current_.state].transitions) {
        if (quiet && !t.hasExitTime) continue;
        if (TransitionMatches(t, previousTime)) return StartTransition(t);
    }
    // Reached when nothing matched. Until the state or a parameter changes, conditions alone
    // cannot give another answer, so later steps test just the transitions with an exit time,
    // which depend on the moving clock.
    quietState_ = current_.state;
    quietVersion_ = parameterVersion_;
}

bool Animator::TransitionMatches(const AnimatorTransition& t, double previousTime) const {
    if (t.hasExitTime && !CrossedExitPoint(previousTime, current_.time, t.exitTime)) return false;
    // All conditions must hold; an empty list holds, which leaves the exit time, if there is one,
    // to decide alone.
    for (const AnimatorCondition& c : t.conditions) {
        const ParameterValue& v = values_[c.parameter];
        // Comparing as double keeps large integers exact: 16777217 is greater than 16777216 here,
        // while as floats the two would be equal.
        const bool isInt = c.type == Type::Int;
        const double value = isInt ? static_cast<double>(v.i) : static_cast<double>(v.f);
        bool holds = false;
        switch (c.mode) {
            case Mode::If:
                holds = v.b;
                break;
            case Mode::IfNot:
                holds = !v.b;
                break;
            case Mode::Greater:
                holds = value > c.threshold;
                break;
            case Mode::Less:
                holds = value < c.threshold;
                break;
            case Mode::Equals:
                // Equality works on integers and drops the threshold's fraction, so 2.7 compares
                // as 2.
                holds = v.i == static_cast<int>(c.threshold);
                break;
            case Mode::NotEquals:
                holds = v.i != static_cast<int>(c.threshold);
                break;
        }
        if (!holds) return false;
    }
    return true;
}

void Animator::StartTransition(const AnimatorTransition& t) {
    // Clears the triggers that this transition tested, so one SetTrigger does not fire it again
    // later. Other triggers stay set.
    ConsumeTriggers(t);
    next_ = {t.destination, static_cast<double>(t.offset)};
    // Without a duration it is a cut: the new state is current at once, starting at the
    // transition's offset, and buffer 0 is replanned when next sampled.
    if (t.duration <= 0) {
        current_ = next_;
        next_ = {};
        return;
    }
    inTransition_ = true;
    // The blend starts at weight 0, so a pose written in this same step still shows the old state
    // alone.
    transitionElapsed_ = 0;
    transitionDuration_ = t.duration;
    transitionFromAnyState_ = t.fromAnyState;
}

void Animator::ConsumeTriggers(const AnimatorTransition& t) {
    for (const AnimatorCondition& c : t.conditions) {
        if (c.type == Type::Trigger) Store(c.parameter, &ParameterValue::b, false);
    }
}

// Flattens the curves of a state's clip into the list SamplePose walks. The state must have a clip
// and the bones must be bound.
void Animator::PlanCurves(int state, int buffer) {
    std::vector<CurvePlan>& plan = plans_[buffer];
    // Cursors carry over curve by curve: a state played again often resumes where it was.
    std::size_t kept = 0;
    const auto& curves = controller_->states[state].clip->curves();
    const int* bones = curveBones_.data() + stateCurveStart_[state];
    for (std::size_t c = 0; c < curves.size(); ++c) {
        const BoneCurve& curve = curves[c];
        // Curves without a bone or without keys are left out here once, which spares the sampling
        // loop the test.
        if (bones[c] < 0 || (curve.rotations.empty() && curve.positions.empty())) continue;
        CurvePlan entry{curve.rotations.data(),
                        curve.positions.data(),
                        static_cast<std::uint32_t>(curve.rotations.size()),
                        static_cast<std::uint32_t>(curve.positions.size()),
                        static_cast<std::uint32_t>(bones[c]),
                        0,
                        0};
        // The cursor taken over may belong to another bone's curve. That costs at most a longer
        // key search, since a cursor does not affect the sampled value.
        if (kept < plan.size()) {
            entry.rotationCursor = plan[kept].rotationCursor;
            entry.positionCursor = plan[kept].positionCursor;
            plan[kept] = entry;
        } else {
            plan.push_back(entry);  // within the capacity reserved when binding
        }
        ++kept;
    }
    plan.resize(kept);
    planState_[buffer] = state;
}

void Animator::SamplePose(const Playback& playback, int buffer) {
    std::vector<Quat>& rotations = poseRotation_[buffer];
    std::vector<Vec3>& positions = posePosition_[buffer];
    const AnimatorState& state = controller_->states[playback.state];
    // Starting from the rest pose gives each bone that this clip does not animate a defined value,
    // instead of one left from the state sampled before.
    std::copy(restRotation_.begin(), restRotation_.end(), rotations.begin());
    std::copy(restPosition_.begin(), restPosition_.end(), positions.begin());
    if (!state.clip) return;
    if (planState_[buffer] != playback.state) PlanCurves(playback.state, buffer);
    // A looping state wraps; a non-looping one holds its last frame past the end.
    const double pass = state.loop ? playback.time - std::floor(playback.time)
                                   : std::clamp(playback.time, 0.0, 1.0);
    // At time 2.25 in a state 2 seconds long, looping leaves 0.25 and samples at 0.5 seconds; not
    // looping clamps to 1 and samples at 2. Looping at -0.25 wraps to 0.75, so backward play works
    // too.
    const float clipTime = static_cast<float>(pass * state.length);
    CurvePlan* const plan = plans_[buffer].data();
    const std::size_t count = plans_[buffer].size();
    // Each curve's keys are a block of their own: ask for the pair each cursor points at, and
    // the next pair (a frame often moves a curve on by a key), before blending any, so the
    // fetches overlap. (Written out in the loop: GCC drops a helper call whose only effect is a
    // prefetch.)
    for (std::size_t c = 0; c < count; ++c) {
        const CurvePlan& p = plan[c];
        if (p.rotationCount > 0) {
            // A cursor can lie past the end of this curve, for instance when it came from a longer
            // one, so it is clamped before any address is formed.
            const std::size_t at = std::min<std::size_t>(p.rotationCursor, p.rotationCount - 1);
            const std::size_t end = std::min<std::size_t>(at + 1, p.rotationCount - 1);
            __builtin_prefetch(p.rotations + (at > 0 ? at - 1 : 0));
            // Aims at the last byte of the last wanted key, so a key that straddles two cache
            // lines has its second line fetched as well.
            __builtin_prefetch(reinterpret_cast<const char*>(p.rotations + end + 1) - 1);
        }
        if (p.positionCount > 0) {
            const std::size_t at = std::min<std::size_t>(p.positionCursor, p.positionCount - 1);
            const std::size_t end = std::min<std::size_t>(at + 1, p.positionCount - 1);
            __builtin_prefetch(p.positions + (at > 0 ? at - 1 : 0));
            __builtin_prefetch(reinterpret_cast<const char*>(p.positions + end + 1) - 1);
        }
    }
    for (std::size_t c = 0; c < count; ++c) {
        CurvePlan& p = plan[c];
        if (p.rotationCount > 0) {
            // The call also moves the cursor stored in the plan, ready for the next frame.
            rotations[p.bone] =
                keys::SampleRotation(p.rotations, p.rotationCount, clipTime, p.rotationCursor);
        }
        if (p.positionCount > 0) {
            positions[p.bone] =
                keys::SamplePosition(p.positions, p.positionCount, clipTime, p.positionCursor);
        }
    }
}

void Animator::ResolveBoneNodes() {
    const ObjectRegistry& registry = ObjectRegistry::Instance();
    // The raw pointers stay good while the registry's count of destroyed objects is unchanged.
    // When it moves, all handles are read again and the bones that are gone become null.
    if (boneNodesResolvedAt_ == registry.DestroyedCount() && boneNodes_.size() == bones_.size())
        return;
    boneNodes_.resize(bones_.size());
    for (std::size_t i = 0; i < bones_.size(); ++i) boneNodes_[i] = bones_[i].node.Get();
    boneNodesResolvedAt_ = registry.DestroyedCount();
}

void Animator::Prefetch() const {
    if (!controller_) return;
    const auto& states = controller_->states;
    // This can run before the first Bind or Step, so the state index is checked here.
    if (current_.state >= 0 && std::size_t(current_.state) < states.size())
        __builtin_prefetch(&states[std::size_t(current_.state)]);
    PrefetchLines(restRotation_);
    PrefetchLines(restPosition_);
    PrefetchLines(boneWrites_);
    PrefetchLines(boneNodes_);
    __builtin_prefetch(poseRotation_[0].data(), 1);
    PrefetchLines(plans_[0]);
    // Only pointers known to be good: the list is kept while nothing was destroyed.
    if (boneNodesResolvedAt_ != ObjectRegistry::Instance().DestroyedCount()) return;
    for (const Node* bone : boneNodes_) {
        if (bone) __builtin_prefetch(bone, 1);
    }
}

void Animator::WritePose() {
    // With nothing bound there is no pose, so the pose count stays as it is.
    if (bones_.empty()) return;
    ResolveBoneNodes();
    // The bones' nodes are seldom in the cache by now: ask for them before sampling, so they
    // arrive while the keys are blended.
    for (Node* bone : boneNodes_) {
        if (bone) __builtin_prefetch(bone, 1);
    }
    SamplePose(current_, 0);
    float weight = 0;
    if (inTransition_) {
        SamplePose(next_, 1);
        // Linear weight: 0.1 seconds into a blend of 0.4 gives 0.25, which takes a position from x
        // = 0 towards x = 4 to x = 1.
        weight = static_cast<float>(std::clamp(transitionElapsed_ / transitionDuration_, 0.0, 1.0));
    }
    for (std::size_t i = 0; i < bones_.size(); ++i) {
        Node* bone = boneNodes_[i];
        // A bone destroyed since binding is skipped; the others are still posed.
        if (!bone) continue;
        Quat rotation = poseRotation_[0][i];
        Vec3 position = posePosition_[0][i];
        // Outside a transition buffer 1 holds an old pose, and the zero weight keeps it from being
        // read.
        if (weight > 0) {
            rotation = BlendRotation(rotation, poseRotation_[1][i], weight);
            position += (posePosition_[1][i] - position) * weight;
        }
        // Writes just the channels some clip has keys for. A bone with rotation keys alone keeps
        // whatever position other code gave it.
        if (boneWrites_[i] & kWritesRotation) bone->SetLocalRotation(rotation);
        if (boneWrites_[i] & kWritesPosition) bone->SetLocalPosition(position);
    }
    ++poseCount_;
    poseBehind_ = false;
}

// --- playback control --------------------------------------------------------------------

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    if (!ResolveLayer(layer)) return;
    const int state = ResolveState(StringToHash(stateName), stateName);
    if (state >= 0) PlayState(state, normalizedTime);
}

void Animator::Play(int stateHash, int layer, float normalizedTime) {
    if (!ResolveLayer(layer)) return;
    const int state = ResolveState(stateHash, {});
    if (state >= 0) PlayState(state, normalizedTime);
}

void Animator::PlayState(int state, float normalizedTime) {
    // Asking for the state already playing, without a start time, lets it run on instead of
    // restarting. During a blend that does not apply: the blend is dropped and the state starts at
    // 0.
    const bool keep = normalizedTime == kKeepTime && state == current_.state && !inTransition_;
    inTransition_ = false;
    next_ = {};
    if (keep) return;
    current_ = {state, normalizedTime == kKeepTime ? 0.0 : static_cast<double>(normalizedTime)};
}

void Animator::CrossFade(std::string_view stateName, float durationSeconds, int layer,
                         float normalizedTime) {
    if (!ResolveLayer(layer)) return;
    const int state = ResolveState(StringToHash(stateName), stateName);
    if (state < 0) return;
    // A running blend is cut to whichever side dominates it.
    if (inTransition_ && transitionElapsed_ * 2 >= transitionDuration_) current_ = next_;
    // From half the duration on, the incoming state has become the starting point: 0.2 of 0.4
    // seconds is enough, 0.1 is not. The pose may jump, as just two states can be blended at a
    // time.
    inTransition_ = false;
    next_ = {state, static_cast<double>(normalizedTime)};
    // Written as a negation so that a NaN duration cuts as well, like zero and negative ones.
    if (!(durationSeconds > 0)) {
        current_ = next_;
        next_ = {};
        return;
    }
    inTransition_ = true;
    transitionElapsed_ = 0;
    transitionDuration_ = durationSeconds;
    transitionFromAnyState_ = false;
}

// --- state queries -----------------------------------------------------------------------

namespace {

AnimatorStateInfo MakeInfo(const AnimatorController& controller, int state, double time,
                           float speedMultiplier) {
    AnimatorStateInfo info;
    const AnimatorState& s = controller.states[state];
    // States have a single hash here, so all three name fields carry it.
    info.fullPathHash = info.shortNameHash = info.nameHash = s.hash;
    // The time is not wrapped: 2.25 means two full passes and a quarter of the third.
    info.normalizedTime = static_cast<float>(time);
    info.length = s.length;
    info.speed = s.speed;
    info.speedMultiplier = speedMultiplier;
    info.loop = s.loop;
    info.valid = true;
    return info;
}

}  // namespace

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    if (!ResolveLayer(layer) || !controller_) return {};
    return MakeInfo(*controller_, current_.state, current_.time, speed_);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    // The next state means something only during a blend; otherwise the caller gets a default
    // info.
    if (!ResolveLayer(layer) || !controller_ || !inTransition_) return {};
    return MakeInfo(*controller_, next_.state, next_.time, speed_);
}

bool Animator::IsInTransition(int layer) const {
    return ResolveLayer(layer) && inTransition_;
}

AnimatorTransitionInfo Animator::GetAnimatorTransitionInfo(int layer) const {
    if (!ResolveLayer(layer) || !inTransition_) return {};
    AnimatorTransitionInfo info;
    info.normalizedTime =
        static_cast<float>(std::clamp(transitionElapsed_ / transitionDuration_, 0.0, 1.0));
    info.duration = static_cast<float>(transitionDuration_);
    info.anyState = transitionFromAnyState_;
    info.valid = true;
    return info;
}

// --- parameters --------------------------------------------------------------------------

void Animator::SetFloat(std::string_view name, float value) {
    if (int i = ResolveParameter(StringToHash(name), name, Type::Float); i >= 0)
        Store(i, &ParameterValue::f, value);
}
// Like the other getters, an unresolved parameter reads as zero or false rather than failing.
float Animator::GetFloat(std::string_view name) const {
    const int i = ResolveParameter(StringToHash(name), name, Type::Float);
    return i >= 0 ? values_[i].f : 0.0f;
}

void Animator::SetInteger(std::string_view name, int value) {
    if (int i = ResolveParameter(StringToHash(name), name, Type::Int); i >= 0)
        Store(i, &ParameterValue::i, value);
}
int Animator::GetInteger(std::string_view name) const {
    const int i = ResolveParameter(StringToHash(name), name, Type::Int);
    return i >= 0 ? values_[i].i : 0;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (int i = ResolveParameter(StringToHash(name), name, Type::Bool); i >= 0)
        Store(i, &ParameterValue::b, value);
}
bool Animator::GetBool(std::string_view name) const {
    const int i = ResolveParameter(StringToHash(name), name, Type::Bool);
    return i >= 0 && values_[i].b;
}

// A trigger is a bool that stays set until a transition testing it is taken or ResetTrigger clears
// it. One set during a blend therefore waits for the blend to end.
void Animator::SetTrigger(std::string_view name) {
    if (int i = ResolveParameter(StringToHash(name), name, Type::Trigger); i >= 0)
        Store(i, &ParameterValue::b, true);
}
void Animator::ResetTrigger(std::string_view name) {
    if (int i = ResolveParameter(StringToHash(name), name, Type::Trigger); i >= 0)
        Store(i, &ParameterValue::b, false);
}

namespace {

// Lookups by hash have no name to show, so the message falls back to the number.
std::string Label(int id, std::string_view name) {
    return name.empty() ? "id " + std::to_string(id) : "'" + std::string(name) + "'";
}

}  // namespace

// The failure path of a parameter lookup: it tells a missing parameter from one of another type
// and returns -1 either way, which callers take as "do nothing".
int Animator::ReportParameter(int id, std::string_view name, AnimatorParameterType type) const {
    const auto found = std::find_if(values_.begin(), values_.end(),
                                    [id](const ParameterValue& v) { return v.hash == id; });
    if (found == values_.end()) {
        if (FirstWarning(id)) {
            Log::Warning(Describe() + ": parameter " + Label(id, name) + " does not exist");
        }
        return -1;
    }
    if (FirstWarning(id)) {
        Log::Warning(Describe() + ": parameter " + Label(id, name) + " is " +
                     AnimatorParameterTypeName(found->type) + ", not " +
                     AnimatorParameterTypeName(type));
    }
    return -1;
}

bool Animator::ResolveLayer(int layer) const {
    // Layer -1 is accepted as another way to name the single layer 0.
    if (layer == 0 || layer == -1) return true;
    // The key is fixed, so asking for layer 1 and later for layer 2 warns once.
    if (FirstWarning(kLayerWarningKey)) {
        Log::Warning(Describe() + ": has only layer 0, not " + std::to_string(layer));
    }
    return false;
}

int Animator::ResolveState(int hash, std::string_view name) const {
    // Without a controller no state is found, so Play and CrossFade return before they touch the
    // playback.
    const int state = controller_ ? controller_->FindState(hash) : -1;
    if (state < 0 && FirstWarning(hash)) {
        Log::Warning(Describe() + ": state " + Label(hash, name) + " does not exist");
    }
    return state;
}

bool Animator::FirstWarning(int key) const {
    // One list serves bones, parameters, states and layers, so a name missing both as a state and
    // as a parameter is reported once. Changing the controller does not clear it.
    if (std::find(warned_.begin(), warned_.end(), key) != warned_.end()) return false;
    warned_.push_back(key);
    return true;
}

std::string Animator::Describe() const {
    return "Animator on '" + GetNode().name() + "' (controller '" +
           (controller_ ? controller_->name : std::string("none")) + "')";
}

}  // namespace dinosim
