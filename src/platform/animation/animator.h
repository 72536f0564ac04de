#pragma once
// The Animator component: runs an AnimatorController on the skeleton under its node. Bones are
// plain child nodes found by name when the animator binds (on the first evaluation after
// SetController, and on Rebind). Every frame the AnimationSystem evaluates each enabled
// animator on an active node between Update and LateUpdate, in this order:
//   1. advance the current state's (and, in a transition, the next state's and the
//      transition's) time by deltaTime × speed; a finished transition makes the next state
//      current;
//   2. when no transition runs, start the first matching one (conditions read now, exit times
//      by crossing, so a long frame never skips one);
//   3. write the pose: the current state's clip, slerped toward the next state's by the
//      transition's progress. Bones a clip of the controller animates but the playing clip
//      does not get the pose they had when bound; other bones are never touched.
// Game code may turn bones in LateUpdate; the next evaluation overwrites what it animates.
//
// Parameters are read and written by name or by StringToHash(name) id; an unknown name (or a
// type mismatch) logs one warning per name and is otherwise ignored.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/animator_controller.h"
#include "platform/animation/string_hash.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/math/types.h"

namespace dinosim {

class AnimationSystem;
class Node;

enum class AnimatorCullingMode {
    AlwaysAnimate,   // evaluated every frame
    CullCompletely,  // neither time nor pose advance while no renderer of it is visible
};

struct AnimatorStateInfo {
    // All three are StringToHash of the state's full name ("Carn|Walk"); 0 for no state.
    int fullPathHash = 0;
    int shortNameHash = 0;
    int nameHash = 0;
    float normalizedTime = 0;   // 2.3: third pass at 30 %; keeps growing past 1 on any clip
    float length = 0;           // seconds of one pass at speed 1
    float speed = 0;            // the state's speed
    float speedMultiplier = 0;  // the animator's speed
    bool loop = false;
    bool valid = false;  // false for "no state" (e.g. the next state outside a transition)

    bool IsName(std::string_view fullName) const {
        return valid && StringToHash(fullName) == fullPathHash;
    }
};

struct AnimatorTransitionInfo {
    float normalizedTime = 0;  // progress 0..1
    float duration = 0;        // seconds
    bool anyState = false;
    bool valid = false;
};

class Animator : public Component {
  public:
    // Passing no time to Play keeps the time when the state already plays, else starts at 0.
    static constexpr float kKeepTime = -1e30f;

    Animator() = default;

    static int StringToHash(std::string_view name) { return dinosim::StringToHash(name); }

    // Resets parameters and state to the controller's defaults; bones bind on the next
    // evaluation so they may be created after this call.
    void SetController(AnimatorControllerPtr controller);
    const AnimatorControllerPtr& controller() const { return controller_; }

    // Parameters.
    void SetFloat(std::string_view name, float value);
    void SetFloat(int id, float value) {
        if (const int i = ResolveParameter(id, {}, AnimatorParameterType::Float); i >= 0)
            Store(i, &ParameterValue::f, value);
    }
    float GetFloat(std::string_view name) const;
    float GetFloat(int id) const {
        const int i = ResolveParameter(id, {}, AnimatorParameterType::Float);
        return i >= 0 ? values_[std::size_t(i)].f : 0.0f;
    }
    void SetInteger(std::string_view name, int value);
    void SetInteger(int id, int value) {
        if (const int i = ResolveParameter(id, {}, AnimatorParameterType::Int); i >= 0)
            Store(i, &ParameterValue::i, value);
    }
    int GetInteger(std::string_view name) const;
    int GetInteger(int id) const {
        const int i = ResolveParameter(id, {}, AnimatorParameterType::Int);
        return i >= 0 ? values_[std::size_t(i)].i : 0;
    }
    void SetBool(std::string_view name, bool value);
    void SetBool(int id, bool value) {
        if (const int i = ResolveParameter(id, {}, AnimatorParameterType::Bool); i >= 0)
            Store(i, &ParameterValue::b, value);
    }
    bool GetBool(std::string_view name) const;
    bool GetBool(int id) const {
        const int i = ResolveParameter(id, {}, AnimatorParameterType::Bool);
        return i >= 0 && values_[std::size_t(i)].b;
    }
    // A trigger stays set until a transition consumes it or it is reset.
    void SetTrigger(std::string_view name);
    void SetTrigger(int id) {
        if (const int i = ResolveParameter(id, {}, AnimatorParameterType::Trigger); i >= 0)
            Store(i, &ParameterValue::b, true);
    }
    void ResetTrigger(std::string_view name);
    void ResetTrigger(int id) {
        if (const int i = ResolveParameter(id, {}, AnimatorParameterType::Trigger); i >= 0)
            Store(i, &ParameterValue::b, false);
    }

    // State queries; the only layer is 0.
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;
    AnimatorTransitionInfo GetAnimatorTransitionInfo(int layer) const;

    // Playback speed multiplier; 0 freezes time (the pose is still written).
    float speed() const { return speed_; }
    void SetSpeed(float speed) { speed_ = speed; }

    AnimatorCullingMode cullingMode() const { return cullingMode_; }
    void SetCullingMode(AnimatorCullingMode mode) { cullingMode_ = mode; }
    // Whether any renderer of this animator is visible; the renderer sets it, or installs a
    // provider that is asked once per evaluation (it must only answer, not change the scene).
    // Visible by default.
    void SetVisible(bool visible) { visible_ = visible; }
    void SetVisibilityProvider(std::function<bool()> provider) {
        visibility_ = std::move(provider);
    }
    bool IsVisible() const { return visibility_ ? visibility_() : visible_; }

    // How often the pose is written, in frames: 1 (the default) every frame; n writes it on
    // one frame in n, each animator on frames of its own so the work spreads evenly. Time,
    // transitions and state queries still advance every frame, so the state machine and
    // everything that reads it stay the same; only the bones hold their pose in between. A
    // far creature on screen is a few dozen pixels tall: its limbs need not move sixty times
    // a second. The first frame after a culled one always writes, so a body that comes back
    // into view is posed at once.
    void SetPoseInterval(int frames) {
        poseInterval_ = std::uint8_t(frames < 1 ? 1 : frames > 64 ? 64 : frames);
    }
    int poseInterval() const { return poseInterval_; }

    // Re-finds the bones under this node and resets parameters and state to the defaults.
    void Rebind();
    // Advances and poses now by `deltaTime` seconds (× speed), even when culled or disabled.
    using Component::Update;
    void Update(float deltaTime);
    // Jumps to a state (no blend) at a normalized time; cancels a running transition.
    void Play(std::string_view stateName, int layer = 0, float normalizedTime = kKeepTime);
    void Play(int stateHash, int layer = 0, float normalizedTime = kKeepTime);
    // Blends from what plays now into a state over `durationSeconds`.
    void CrossFade(std::string_view stateName, float durationSeconds, int layer = 0,
                   float normalizedTime = 0);

    std::size_t boundBoneCount() const { return bones_.size(); }
    // Counts the poses written to the bones. Game code that turns bones on top of the pose
    // after animation compares it with the count it last saw: a culled or disabled animator
    // wrote nothing new, and turning last frame's turned bones again would wind them up.
    std::uint64_t poseCount() const { return poseCount_; }

    // Asks for what the next evaluation reads first (its state, keys' cursors and bones'
    // nodes) without waiting for it, so the system overlaps one animator's misses with the
    // work of the one before.
    void Prefetch() const;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class AnimationSystem;

    // A parameter's value beside its id and type, so that reading or writing one by id looks
    // through a few hot entries of the animator's own instead of the shared controller's table.
    struct ParameterValue {
        int hash = 0;
        float f = 0;
        int i = 0;
        bool b = false;
        AnimatorParameterType type = AnimatorParameterType::Float;
        bool tested = false;  // read by some transition's condition
    };
    struct Playback {
        int state = -1;
        double time = 0;  // normalized
    };
    struct BoneBinding {
        std::string name;
        NodeRef node;
        Quat restRotation{1, 0, 0, 0};
        Vec3 restPosition{0, 0, 0};
        bool rotates = false;
        bool moves = false;
    };

    // Called by the AnimationSystem once per frame (`frame` counts its frames); honours culling
    // and the pose interval.
    void EvaluateFrame(double deltaTime, std::uint64_t frame);
    // Whether the evaluation of `frame` writes the pose.
    bool PosesOn(std::uint64_t frame) const {
        return poseInterval_ <= 1 || poseBehind_ || (frame + registryIndex_) % poseInterval_ == 0;
    }
    void Step(double deltaTime, bool writePose = true);
    void TryStartTransition(double previousTime);
    bool TransitionMatches(const AnimatorTransition& t, double previousTime) const;
    void StartTransition(const AnimatorTransition& t);
    void PlayState(int state, float normalizedTime);
    void ConsumeTriggers(const AnimatorTransition& t);
    double Rate(int state) const;
    void ResetToDefaults();
    void Bind();
    void SamplePose(const Playback& playback, int buffer);
    void WritePose();
    void ResolveBoneNodes();

    // Parameter index for `id`, or -1 after warning once about `name` (or the id). A handful of
    // parameters side by side in the animator: a scan of them beats a search in the shared
    // controller, which is seldom in the cache. Inline: creatures read and write a dozen a step.
    int ResolveParameter(int id, std::string_view name, AnimatorParameterType type) const {
        for (std::size_t i = 0; i < values_.size(); ++i) {
            if (values_[i].hash != id) continue;
            if (values_[i].type == type) return static_cast<int>(i);
            break;
        }
        return ReportParameter(id, name, type);
    }
    // Warns once about an unknown parameter or one of another type; returns -1.
    [[gnu::cold]] int ReportParameter(int id, std::string_view name,
                                      AnimatorParameterType type) const;
    // Stores a value of parameter `index`, noting a change a transition could see.
    template <class T>
    void Store(int index, T ParameterValue::*slot, T value) {
        ParameterValue& p = values_[std::size_t(index)];
        if (p.*slot == value) return;
        p.*slot = value;
        if (p.tested) ++parameterVersion_;
    }
    bool ResolveLayer(int layer) const;
    int ResolveState(int hash, std::string_view name) const;
    // True the first time a key (a name's hash) comes up, so each problem is logged once.
    bool FirstWarning(int key) const;
    std::string Describe() const;

    AnimatorControllerPtr controller_;
    std::vector<ParameterValue> values_;
    Playback current_;
    Playback next_;
    bool inTransition_ = false;
    double transitionElapsed_ = 0;
    double transitionDuration_ = 0;
    bool transitionFromAnyState_ = false;

    float speed_ = 1;
    std::uint64_t poseCount_ = 0;
    std::uint8_t poseInterval_ = 1;
    bool poseBehind_ =
        true;  // the bones lack the pose of the time as it stands (not posed yet, culled)
    AnimatorCullingMode cullingMode_ = AnimatorCullingMode::AlwaysAnimate;
    bool visible_ = true;
    std::function<bool()> visibility_;

    bool bindingDirty_ = true;
    std::vector<BoneBinding> bones_;
    // What sampling and writing read of the bindings every frame, packed side by side.
    static constexpr std::uint8_t kWritesRotation = 1, kWritesPosition = 2;
    std::vector<Quat> restRotation_;
    std::vector<Vec3> restPosition_;
    std::vector<std::uint8_t> boneWrites_;  // kWritesRotation | kWritesPosition per bone
    std::vector<int> curveBones_;           // per state, per curve of its clip: bone index or -1
    std::vector<int> stateCurveStart_;      // per state: where its entries start in curveBones_
    std::vector<Quat> poseRotation_[2];
    std::vector<Vec3> posePosition_[2];
    // Per pose buffer, what sampling its state reads every frame, gathered when the state
    // starts playing there: each bound curve's keys and bone side by side (the clip's curve
    // records are cold and mostly strings), and where the curve's next keys were last frame,
    // so a clip played forward finds them without searching (any cursor gives the same pose).
    struct CurvePlan {
        const RotationKey* rotations = nullptr;
        const PositionKey* positions = nullptr;
        std::uint32_t rotationCount = 0, positionCount = 0;
        std::uint32_t bone = 0;
        std::uint32_t rotationCursor = 0, positionCursor = 0;
    };
    std::vector<CurvePlan> plans_[2];
    int planState_[2] = {-1, -1};  // the state each plan is for (-1: none yet)
    void PlanCurves(int state, int buffer);
    // The bones' nodes as last resolved, kept while no object anywhere was destroyed since
    // (resolving every bone's handle each frame is a cold read per bone).
    std::vector<Node*> boneNodes_;
    std::uint64_t boneNodesResolvedAt_ = ~std::uint64_t{0};  // the registry's destroyed count

    // Transitions without an exit time depend only on the parameters and the state: once none
    // of them matched, they are not tried again until the state or a parameter some condition
    // reads changes.
    std::uint32_t parameterVersion_ = 0;
    std::uint32_t quietVersion_ = 0;  // parameterVersion_ when nothing but exit times could match
    int quietState_ = -1;             // ... in this state (-1: not known)

    mutable std::vector<int> warned_;  // keys already warned about (allocates only when warning)

    AnimationSystem* system_ = nullptr;
    std::uint32_t registryIndex_ = 0xffffffffu;
};

}  // namespace dinosim
