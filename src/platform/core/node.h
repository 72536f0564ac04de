#pragma once
// A scene object: name, tag, layer, active flag, parent and children, transform, components.
// Nodes own their children and their components; a scene owns its root nodes. Game code holds
// nodes it does not own through NodeRef. Destroy is deferred to the end of the frame.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object_registry.h"
#include "platform/core/ref.h"
#include "platform/math/types.h"

namespace dinosim {

class Scene;

// The transform comes first: animating a skeleton and reading its world poses touch only the
// first 128 bytes of each node (parent link, local pose, flags, the kept world pose); the scale,
// seldom other than 1, the layer and the lists of children and components follow. (Aligning
// nodes to cache lines as well made every node allocation dearer than it saved.)
class Node final : public Object {
  public:
    ~Node() override;

    // Identity.
    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer);
    void SetLayerRecursively(int layer);
    Scene* scene() const { return scene_; }
    NodeRef Self() { return NodeRef(this); }

    // Activity.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    // Hierarchy.
    Node* parent() const { return parent_; }
    Node* root();
    std::size_t childCount() const { return children_.size(); }
    Node* GetChild(std::size_t index) const;
    Node& CreateChild(std::string name);
    // Moves this node under `parent` (null: to its scene's roots). With `worldPositionStays`
    // the world pose is kept, otherwise the local one. Refuses cycles.
    void SetParent(Node* parent, bool worldPositionStays = true);
    // Direct child by name, or a path of names separated by '/'.
    Node* Find(std::string_view path) const;
    // Depth-first search of the subtree (this node excluded) by name.
    Node* FindDeep(std::string_view name) const;
    std::size_t GetSiblingIndex() const;
    bool IsChildOf(const Node& ancestor) const;

    // Transform, local.
    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    void SetLocalPosition(const Vec3& p) {
        if (p == localPosition_) return;
        localPosition_ = p;
        MarkMoved();
    }
    void SetLocalRotation(const Quat& q) {
        if (q == localRotation_) return;
        localRotation_ = q;
        MarkMoved();
    }
    void SetLocalScale(const Vec3& s) {
        if (s == localScale_) return;
        localScale_ = s;
        MarkMoved();
    }
    Vec3 localEulerAngles() const;
    void SetLocalEulerAngles(const Vec3& degrees);

    // Transform, world. The world pose is worked out when first read and kept until the node,
    // an ancestor or the parent link changes.
    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    void SetPosition(const Vec3& world);
    void SetRotation(const Quat& world);
    void SetPositionAndRotation(const Vec3& p, const Quat& q);
    Vec3 eulerAngles() const;
    void SetEulerAngles(const Vec3& degrees);
    Vec3 forward() const;
    Vec3 right() const;
    Vec3 up() const;
    Mat4 localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const;
    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;
    Vec3 TransformDirection(const Vec3& local) const;  // rotation only
    Vec3 InverseTransformDirection(const Vec3& world) const;
    void Translate(const Vec3& delta, bool worldSpace = false);
    void Rotate(const Vec3& eulerDegrees, bool worldSpace = false);
    void LookAt(const Vec3& worldTarget, const Vec3& worldUp = kUp);
    // Changes whenever the world pose may have changed (this node or an ancestor moved, or it
    // changed parent): a system that keeps a copy of the pose compares it with the one it saw
    // and skips what did not move.
    std::uint64_t poseVersion() const { return worldPose().version; }
    // Counts the moves of every node (local pose, parent link) and every node made: a world pose
    // read when it last stood still is still true.
    static std::uint64_t movesSoFar() { return moves_; }
    // Counts SetParent calls on any node: a system that keeps paths between nodes (the physics
    // world, from each zone up to its body) knows its paths still hold while it stands still.
    static std::uint64_t reparentsSoFar() { return reparents_; }
    // Set when this node or anything below it moves or changes layer; cleared by the one system
    // that keeps copies of the poses under it (the physics world, for a body's zones) once it has
    // caught up. A sleeping creature's skeleton is then skipped without being read.
    bool movedBelow() const { return movedBelow_; }
    void ClearMovedBelow() {
        if (movedBelow_) movedBelow_ = false;  // a clean line stays clean
    }
    // The world pose in one reading.
    struct WorldPose {
        std::uint64_t version = 0;
        Vec3 position{0, 0, 0};
        Quat rotation{1, 0, 0, 0};
        Vec3 scale{1, 1, 1};  // lossy
        bool uniform = true;  // every scale from here up is the same on all three axes
    };
    const WorldPose& worldPose() const {
        UpdateWorld();
        return world_;
    }
    // Start loading the node's links and transforms (Prefetch) or its list of children
    // (PrefetchChildren) into the CPU cache. Code about to walk many cold nodes, such as a
    // skeleton right after animation, asks for all of them first, so the memory reads overlap
    // instead of waiting on one another. Changes nothing.
    void Prefetch() const {
        __builtin_prefetch(&parent_);
        __builtin_prefetch(&world_);
        __builtin_prefetch(&localScale_);
        __builtin_prefetch(&children_);
    }
    // Only what reading the world pose touches: the links, the local and the kept world pose,
    // up to the last byte of the local scale (its lines, however the node lies across them).
    void PrefetchTransform() const {
        __builtin_prefetch(&parent_);
        __builtin_prefetch(&world_);
        __builtin_prefetch(&localScale_);
        __builtin_prefetch(reinterpret_cast<const char*>(&localScale_ + 1) - 1);
    }
    void PrefetchChildren() const {
        if (!children_.empty()) __builtin_prefetch(children_.data());
    }

    // Components.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& component = *owned;
        static constexpr std::uint16_t kHooks = HooksOf<T>();
        Attach(std::move(owned), kHooks);
        return component;
    }
    template <class T>
    T* GetComponent() const {
        for (const Attached& a : components_) {
            const Component* c = a.component.get();
            if (auto* t = dynamic_cast<T*>(a.component.get()); t && !c->destroyPending_) return t;
        }
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* own = GetComponent<T>()) return own;
        for (const auto& child : children_) {
            if (T* found = child->GetComponentInChildren<T>(includeInactive)) return found;
        }
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (const Attached& a : components_) {
            const Component* c = a.component.get();
            if (auto* t = dynamic_cast<T*>(a.component.get()); t && !c->destroyPending_)
                out.push_back(t);
        }
        for (const auto& child : children_) child->GetComponentsInChildren(out, includeInactive);
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Node* n = this; n; n = n->parent_) {
            if (T* t = n->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    std::size_t componentCount() const { return components_.size(); }
    // Inline: event delivery asks for every component of a node, event by event.
    Component* GetComponentAt(std::size_t index) const {
        return index < components_.size() ? components_[index].component.get() : nullptr;
    }
    // The hooks the classes of its components override, all together and one by one: contact
    // delivery passes over a node or a component that has not the hook without reading further.
    std::uint16_t componentHooks() const { return componentHooks_; }
    std::uint16_t ComponentHooksAt(std::size_t index) const {
        return index < components_.size() ? components_[index].hooks : 0;
    }
    // Start loading what calling one hook on the node's components reads, in three steps a
    // little apart, each reading what the one before asked for: the node's hooks and list
    // (PrefetchComponentList), the list itself when some component has one of `hooks`
    // (PrefetchComponentArray), then those of the components (PrefetchComponents).
    void PrefetchComponentList() const {
        __builtin_prefetch(&componentHooks_);
        __builtin_prefetch(&components_);
    }
    void PrefetchComponentArray(std::uint16_t hooks) const {
        if (!(componentHooks_ & hooks)) return;
        const auto* list = reinterpret_cast<const char*>(components_.data());
        const std::size_t bytes = components_.size() * sizeof(Attached);
        for (std::size_t at = 0; at < bytes; at += 64) __builtin_prefetch(list + at);
    }
    void PrefetchComponents(std::uint16_t hooks) const {
        if (!(componentHooks_ & hooks)) return;
        for (const Attached& a : components_) {
            if (a.hooks & hooks) __builtin_prefetch(a.component.get());
        }
    }
    // Then asks those components what a collision's other side reads of them
    // (Component::PrefetchTouched).
    void PrefetchTouched(std::uint16_t hooks) const {
        if (!(componentHooks_ & hooks)) return;
        for (const Attached& a : components_) {
            if (a.hooks & hooks) a.component->PrefetchTouched();
        }
    }

    // Deferred destruction of this node and its subtree at the end of the frame.
    void Destroy();
    bool destroyPending() const { return destroyPending_; }

    // Kept when another scene loads.
    void DontDestroyOnLoad();

  private:
    friend class Scene;
    friend class Engine;
    friend class Component;
    friend void Destroy(Component&);

    Node(Scene& scene, std::string name);
    void Attach(std::unique_ptr<Component> component, std::uint16_t hooks);
    void ActivateTree();    // Awake/OnEnable for what became active
    void DeactivateTree();  // OnDisable for what stopped being active
    std::unique_ptr<Node> DetachFromParent();
    void SetSceneRecursively(Scene* scene);
    Engine& engine() const;
    // The world pose is pulled, not pushed: a move only marks the node, and a reading checks the
    // chain above it (cheap: ancestors read a moment ago are in the cache) and works out again
    // only what changed. Checking writes nothing, so still skeletons stay clean in the cache.
    void MarkMoved() {
        ++moves_;
        localChanged_ = true;
        MarkChangedBelow();
    }
    // Up to the first node already marked: the system that clears the marks clears whole paths
    // from what it watches up to its root, so above a mark on such a path everything is marked.
    void MarkChangedBelow() {
        for (Node* n = this; n && !n->movedBelow_; n = n->parent_) n->movedBelow_ = true;
    }
    void UpdateWorld() const;
    Vec3 TransformWithCurrentPose(const Vec3& local) const;  // world_ is up to date
    void MoveUnderNewParent();

    // The transform, read and written every frame (see the class comment for the order).
    Node* parent_ = nullptr;
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localPosition_{0, 0, 0};
    bool movedBelow_ = true;
    bool activeSelf_ = true;
    bool destroyPending_ = false;
    mutable bool localChanged_ = true;  // moved or changed parent since the world pose was made
    mutable std::uint64_t worldFromParent_ = 0;  // the parent's world version it was made from
    mutable WorldPose world_;  // its version is a fresh number each time it is made
    Vec3 localScale_{1, 1, 1};
    int layer_ = 0;                     // read for every renderer by the visibility pass
    std::uint16_t componentHooks_ = 0;  // of every component in components_
    // Walked by posing code and component searches: right after the transform.
    std::vector<std::unique_ptr<Node>> children_;
    // Each component beside the hooks its class has (Component::hooks_, fixed when it is made).
    struct Attached {
        std::unique_ptr<Component> component;
        std::uint16_t hooks = 0;
    };
    std::vector<Attached> components_;
    void NoteComponentsChanged();  // after one left components_

    std::string name_;
    std::string tag_ = "Untagged";
    Scene* scene_ = nullptr;

    static inline std::uint64_t moves_ = 0;
    static inline std::uint64_t reparents_ = 0;
};

// Deferred destruction of a component at the end of the frame.
void Destroy(Component& component);
inline void Destroy(Node& node) {
    node.Destroy();
}

}  // namespace dinosim
