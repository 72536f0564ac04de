/*
 * Keeps the node tree: who owns whom, where things stand in the world, and which components are
 * awake. Setters change only local values and mark the node; UpdateWorld later walks up to the
 * root and remakes a world pose whose local values or parent version changed. Moving a node takes
 * its owning pointer out of one list and puts it into another, then marks it and wakes or silences
 * its subtree if its activity changed. Destruction is only flagged and queued with the engine
 * here.
 */
#include "platform/core/node.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/math/math.h"

#include <glm/gtc/matrix_transform.hpp>

namespace dinosim {

namespace {
// Pose versions are drawn from one counter, so a version is never reused by another change.
std::uint64_t g_poseVersions = 0;

// The comparison is exact: axes that differ only by rounding take the slower level-by-level path.
bool IsUniform(const Vec3& s) {
    return s.x == s.y && s.y == s.z;
}
}  // namespace

Node::Node(Scene& scene, std::string name) : name_(std::move(name)), scene_(&scene) {
    ++moves_;
}

// Left to the members' own destruction, components_ would go before children_, since it is
// declared after it.
Node::~Node() {
    // Children and components go first, so their handles die before this one.
    children_.clear();
    components_.clear();
}

Engine& Node::engine() const {
    return scene_->engine();
}

void Node::SetLayer(int layer) {
    if (layer < 0 || layer >= 32 || layer == layer_) return;
    layer_ = layer;
    // The pose still holds, so neither the move count nor the pose version changes.
    MarkChangedBelow();
}

void Node::SetLayerRecursively(int layer) {
    SetLayer(layer);
    for (auto& child : children_) child->SetLayerRecursively(layer);
}

bool Node::activeInHierarchy() const {
    for (const Node* n = this; n; n = n->parent_) {
        if (!n->activeSelf_) return false;
    }
    return true;
}

void Node::SetActive(bool active) {
    if (activeSelf_ == active) return;
    const bool parentActive = !parent_ || parent_->activeInHierarchy();
    // Runs while the flag is still set, so OnDisable still sees this node as active. ActivateTree
    // needs the opposite order, because it gives up at once when activeInHierarchy is false. Under
    // an inactive parent only the flag changes.
    if (!active && parentActive) DeactivateTree();
    activeSelf_ = active;
    if (active && parentActive) ActivateTree();
}

Node* Node::root() {
    Node* n = this;
    while (n->parent_) n = n->parent_;
    return n;
}

Node* Node::GetChild(std::size_t index) const {
    return index < children_.size() ? children_[index].get() : nullptr;
}

Node& Node::CreateChild(std::string name) {
    auto owned = std::unique_ptr<Node>(new Node(*scene_, std::move(name)));
    Node& child = *owned;
    child.parent_ = this;
    children_.push_back(std::move(owned));
    child.MoveUnderNewParent();
    return child;
}

void Node::MoveUnderNewParent() {
    // The node's own mark may be left from before: the new ancestors must hear of it.
    movedBelow_ = false;
    MarkMoved();
}

// Brings the chain above up to date first, then compares versions. If this pose was made from
// parent version 7 and the parent is now at 12, it is remade; if the parent is still at 7 and
// nothing local changed, nothing is written.
void Node::UpdateWorld() const {
    if (parent_) {
        const Node& p = *parent_;
        p.UpdateWorld();
        if (!localChanged_ && worldFromParent_ == p.world_.version) return;
        worldFromParent_ = p.world_.version;
        world_.uniform = p.world_.uniform && IsUniform(localScale_);
        // The parent was brought up to date just above, so its pose is used without another walk
        // to the root.
        world_.position = p.TransformWithCurrentPose(localPosition_);
        world_.rotation = p.world_.rotation * localRotation_;
        // A product axis by axis, which cannot express shear. Points and matrices therefore do not
        // rely on it when a scale in the chain is non-uniform.
        world_.scale = p.world_.scale * localScale_;
    } else {
        // Zero stands for no parent. The counter is raised before use, so no made pose has version
        // 0.
        if (!localChanged_ && worldFromParent_ == 0) return;
        worldFromParent_ = 0;
        world_.uniform = IsUniform(localScale_);
        world_.position = localPosition_;
        world_.rotation = localRotation_;
        world_.scale = localScale_;
    }
    localChanged_ = false;
    world_.version = ++g_poseVersions;
}

std::unique_ptr<Node> Node::DetachFromParent() {
    if (!parent_) return scene_->ReleaseRoot(*this);
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(),
                           [this](const auto& c) { return c.get() == this; });
    // Taken out before the erase, which would otherwise destroy the node. The caller must hold the
    // result until another owner takes it.
    std::unique_ptr<Node> owned = std::move(*it);
    siblings.erase(it);
    parent_ = nullptr;
    MarkMoved();
    return owned;
}

void Node::SetSceneRecursively(Scene* scene) {
    scene_ = scene;
    for (auto& child : children_) child->SetSceneRecursively(scene);
}

void Node::SetParent(Node* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // Counted before the cycle check, so a refused call raises it too, while a call with the
    // present parent does not.
    ++reparents_;
    if (newParent && (newParent == this || newParent->IsChildOf(*this))) {
        Log::Warning("Node '" + name_ + "': refusing to parent it under its own descendant");
        return;
    }
    // World values and activity are read before detaching, because both depend on the old parent
    // link.
    const Vec3 worldPos = position();
    const Quat worldRot = rotation();
    const Vec3 worldScale = lossyScale();
    const bool wasActive = activeInHierarchy();

    std::unique_ptr<Node> owned = DetachFromParent();
    if (newParent) {
        if (newParent->scene_ != scene_) SetSceneRecursively(newParent->scene_);
        parent_ = newParent;
        newParent->children_.push_back(std::move(owned));
    } else {
        scene_->AdoptRoot(std::move(owned));
    }
    MoveUnderNewParent();

    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        const Vec3 parentScale = parent_ ? parent_->lossyScale() : Vec3(1);
        // A world scale of 2 under a parent scale of 4 gives a local scale of 0.5. The floor keeps
        // a zero parent axis from causing a division by zero.
        SetLocalScale(worldScale / glm::max(parentScale, Vec3(1e-6f)));
    }
    const bool isActive = activeInHierarchy();
    // Moving between two active parents, or two inactive ones, sends no callbacks.
    if (wasActive != isActive) {
        if (isActive)
            ActivateTree();
        else
            DeactivateTree();
    }
}

// Takes one name per round, and the first child of that name wins, active or not. For "a/b" it
// finds a, drops "a/" and looks for b below it. An empty path gives this node, and a trailing
// slash is ignored.
Node* Node::Find(std::string_view path) const {
    const Node* current = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Node* next = nullptr;
        for (const auto& child : current->children_) {
            if (child->name_ == part) {
                next = child.get();
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Node*>(current);
}

Node* Node::FindDeep(std::string_view name) const {
    for (const auto& child : children_) {
        // A child's whole branch is searched before its next sibling, so a deep match in the first
        // branch beats a direct child further on.
        if (child->name_ == name) return child.get();
        if (Node* found = child->FindDeep(name)) return found;
    }
    return nullptr;
}

std::size_t Node::GetSiblingIndex() const {
    if (!parent_) return 0;
    const auto& siblings = parent_->children_;
    for (std::size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this) return i;
    }
    return 0;
}

bool Node::IsChildOf(const Node& ancestor) const {
    for (const Node* n = parent_; n; n = n->parent_) {
        if (n == &ancestor) return true;
    }
    return false;
}

// --- transform -------------------------------------------------------------------------

Vec3 Node::localEulerAngles() const {
    return EulerAngles(localRotation_);
}
void Node::SetLocalEulerAngles(const Vec3& d) {
    SetLocalRotation(Euler(d.x, d.y, d.z));
}

Mat4 Node::localToWorldMatrix() const {
    UpdateWorld();
    // With uniform scales the kept pose says everything. Otherwise the local matrices are
    // multiplied upwards to keep the shear, until an ancestor with a uniform chain, or the root,
    // ends the recursion.
    if (world_.uniform) {
        return glm::translate(Mat4(1), world_.position) * glm::mat4_cast(world_.rotation) *
               glm::scale(Mat4(1), world_.scale);
    }
    Mat4 local = glm::translate(Mat4(1), localPosition_) * glm::mat4_cast(localRotation_) *
                 glm::scale(Mat4(1), localScale_);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

Mat4 Node::worldToLocalMatrix() const {
    return glm::inverse(localToWorldMatrix());
}

Vec3 Node::position() const {
    UpdateWorld();
    return world_.position;
}

Quat Node::rotation() const {
    UpdateWorld();
    return world_.rotation;
}

Vec3 Node::lossyScale() const {
    UpdateWorld();
    return world_.scale;
}

void Node::SetPosition(const Vec3& world) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(world) : world);
}

void Node::SetRotation(const Quat& world) {
    // World rotation is parent times local, so the parent's inverse goes on the left. Normalizing
    // keeps rounding errors from building up.
    SetLocalRotation(parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * world) : world);
}

void Node::SetPositionAndRotation(const Vec3& p, const Quat& q) {
    SetPosition(p);
    SetRotation(q);
}

Vec3 Node::eulerAngles() const {
    return EulerAngles(rotation());
}
void Node::SetEulerAngles(const Vec3& d) {
    SetRotation(Euler(d.x, d.y, d.z));
}

Vec3 Node::forward() const {
    return rotation() * kForward;
}
Vec3 Node::right() const {
    return rotation() * kRight;
}
Vec3 Node::up() const {
    return rotation() * kUp;
}

Vec3 Node::TransformPoint(const Vec3& local) const {
    UpdateWorld();
    return TransformWithCurrentPose(local);
}

Vec3 Node::TransformWithCurrentPose(const Vec3& local) const {
    // At position (1, 0, 0) with scale 2 and no rotation, local (3, 0, 0) becomes (7, 0, 0).
    if (world_.uniform) return world_.position + world_.rotation * (world_.scale * local);
    // A non-uniform scale under a rotation shears what lies below: go up one level at a time.
    const Vec3 p = localPosition_ + localRotation_ * (localScale_ * local);
    return parent_ ? parent_->TransformPoint(p) : p;
}

Vec3 Node::InverseTransformPoint(const Vec3& world) const {
    UpdateWorld();
    // One division serves all axes when the scale is uniform: (7 - 1) / 2 gives back 3. A zero
    // scale goes to the path below, which handles it axis by axis.
    if (world_.uniform && world_.scale.x != 0) {
        return glm::inverse(world_.rotation) * (world - world_.position) / world_.scale.x;
    }
    const Vec3 inParent = parent_ ? parent_->InverseTransformPoint(world) : world;
    const Vec3 unrotated = glm::inverse(localRotation_) * (inParent - localPosition_);
    Vec3 local;
    // A zero scale flattens its axis and the original coordinate is lost, so 0 is returned instead
    // of infinity or NaN.
    for (int i = 0; i < 3; ++i) local[i] = localScale_[i] != 0 ? unrotated[i] / localScale_[i] : 0;
    return local;
}

Vec3 Node::TransformDirection(const Vec3& local) const {
    return rotation() * local;
}

Vec3 Node::InverseTransformDirection(const Vec3& world) const {
    return glm::inverse(rotation()) * world;
}

void Node::Translate(const Vec3& delta, bool worldSpace) {
    // A local delta is rotated but not scaled: a delta of length 1 moves a node of scale 2 by 1
    // world unit.
    SetPosition(position() + (worldSpace ? delta : TransformDirection(delta)));
}

void Node::Rotate(const Vec3& eulerDegrees, bool worldSpace) {
    const Quat delta = Euler(eulerDegrees.x, eulerDegrees.y, eulerDegrees.z);
    if (worldSpace) {
        // Multiplying on the left turns about the world axes, on the right about the node's own.
        SetRotation(glm::normalize(delta * rotation()));
    } else {
        SetLocalRotation(glm::normalize(localRotation_ * delta));
    }
}

void Node::LookAt(const Vec3& worldTarget, const Vec3& worldUp) {
    const Vec3 dir = worldTarget - position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation stays as it is.
    if (glm::dot(dir, dir) < 1e-12f) return;
    SetRotation(LookRotation(dir, worldUp));
}

// --- components and activity -----------------------------------------------------------

void Node::NoteComponentsChanged() {
    // Rebuilt from nothing, because a bit of the component that left may still be needed by
    // another.
    componentHooks_ = 0;
    for (const Attached& a : components_) componentHooks_ |= a.hooks;
}

void Node::Attach(std::unique_ptr<Component> owned, std::uint16_t hooks) {
    Component& c = *owned;
    c.node_ = this;
    c.hooks_ = hooks;
    components_.push_back({std::move(owned), hooks});
    componentHooks_ |= hooks;
    // On an inactive node Awake waits until ActivateTree reaches the component.
    if (!activeInHierarchy()) return;
    // Set before the call, so that Awake switching the node off and on does not wake the component
    // twice.
    c.awoken_ = true;
    c.Awake();
    // Awake may have disabled or destroyed the component, switched the node off, or already
    // brought the component live through ActivateTree, so everything is checked again.
    if (c.enabled_ && !c.live_ && !c.destroyPending_ && activeInHierarchy()) {
        engine().GoLive(c);
        c.OnEnable();
        engine().ScheduleStart(c);
    }
}

void Node::ActivateTree() {
    // Components may add components or children while they wake: walk by index.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        // A callback of an earlier component may have switched this node or an ancestor off; the
        // remaining components and the children are then left alone.
        if (!activeInHierarchy()) return;
        Component& c = *components_[i].component;
        if (c.destroyPending_) continue;
        if (!c.awoken_) {
            c.awoken_ = true;
            c.Awake();
        }
        if (c.enabled_ && !c.live_ && activeInHierarchy()) {
            engine().GoLive(c);
            c.OnEnable();
            engine().ScheduleStart(c);
        }
    }
    for (std::size_t i = 0; i < children_.size(); ++i) {
        Node& child = *children_[i];
        // A child whose own flag is off keeps its whole branch asleep.
        if (child.activeSelf_ && activeInHierarchy()) child.ActivateTree();
    }
}

void Node::DeactivateTree() {
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i].component;
        // Components that are not live are passed over, so they get no OnDisable.
        if (!c.live_) continue;
        engine().LeaveLive(c);
        engine().routines().StopOwner(c.GetHandle());
        c.OnDisable();
    }
    for (std::size_t i = 0; i < children_.size(); ++i) {
        Node& child = *children_[i];
        if (child.activeSelf_) child.DeactivateTree();
    }
    // Comes after the children's calls, so the engine hears of the deepest nodes first.
    engine().NotifyDeactivated(*this);
}

void Node::Destroy() {
    if (destroyPending_) return;
    // Further calls see the flag and return, so the node is queued once.
    destroyPending_ = true;
    engine().QueueDestroy(*this);
}

void Node::DontDestroyOnLoad() {
    if (parent_) {
        Log::Warning("DontDestroyOnLoad only works for root nodes: '" + name_ + "'");
        return;
    }
    Scene& persistent = engine().persistentScene();
    if (scene_ == &persistent) return;
    std::unique_ptr<Node> owned = scene_->ReleaseRoot(*this);
    // The whole subtree must point to the new scene, since engine() and CreateChild go through
    // scene_. The node stays a root with its own flag, so its activity does not change and no
    // callbacks are needed.
    SetSceneRecursively(&persistent);
    persistent.AdoptRoot(std::move(owned));
}

void Destroy(Component& component) {
    if (component.destroyPending_) return;
    // From here on GetComponent and the subtree searches skip the component, though it still
    // exists.
    component.destroyPending_ = true;
    component.GetNode().engine().QueueDestroy(component);
}

}  // namespace dinosim
