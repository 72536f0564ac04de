/*
 * Builds tweens that drive a node's transform. Each public function picks a Property, a node
 * handle with matching read and write functions, and passes the getter and setter made from it to
 * the tween manager. Linked then ties the resulting tween to the same handle. Moves, turns and
 * scales go through To, while punches and shakes call the manager themselves.
 */
#include "platform/tween/node_tweens.h"

#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/math/math.h"
#include "platform/tween/tween_manager.h"

namespace dinosim::NodeTweens {

namespace {

// Looked up on each call, so a tween joins the engine that is current when it is created.
TweenManager& Manager() {
    return Engine::Current().tweens();
}

// Getter and setter of one transform property, both reading through a weak handle.
template <class T>
struct Property {
    NodeRef node;
    // Plain function pointers suffice because the lambdas given below capture nothing.
    T (*get)(const Node&);
    void (*set)(Node&, const T&);

    // Captures copies of the members, not `this`: the Property is a temporary or a local that is
    // gone when the tween later calls the getter.
    std::function<T()> MakeGetter() const {
        return [n = node, g = get]() -> T { return n ? g(*n) : T{}; };
    }
    std::function<void(const T&)> MakeSetter() const {
        return [n = node, s = set](const T& v) {
            // Resolves the handle on every write, so a write after the node is gone does nothing.
            if (Node* target = n.Get()) s(*target, v);
        };
    }
};

Tween Linked(Tween tween, const NodeRef& node) {
    return tween.SetLink([node] { return static_cast<bool>(node); });
}

// Getter and setter must use the same space; mixing world and local would make a node under a
// displaced parent jump.
Property<Vec3> WorldPosition(Node& n) {
    return {&n, [](const Node& x) { return x.position(); },
            [](Node& x, const Vec3& v) { x.SetPosition(v); }};
}
Property<Vec3> LocalPosition(Node& n) {
    return {&n, [](const Node& x) { return x.localPosition(); },
            [](Node& x, const Vec3& v) { x.SetLocalPosition(v); }};
}
Property<Quat> WorldRotation(Node& n) {
    return {&n, [](const Node& x) { return x.rotation(); },
            [](Node& x, const Quat& q) { x.SetRotation(q); }};
}
Property<Quat> LocalRotation(Node& n) {
    return {&n, [](const Node& x) { return x.localRotation(); },
            [](Node& x, const Quat& q) { x.SetLocalRotation(q); }};
}
Property<Vec3> LocalScale(Node& n) {
    return {&n, [](const Node& x) { return x.localScale(); },
            [](Node& x, const Vec3& v) { x.SetLocalScale(v); }};
}
// Euler angles as a vector, for shakes that wobble around the current orientation.
Property<Vec3> LocalEuler(Node& n) {
    return {&n, [](const Node& x) { return x.localEulerAngles(); },
            [](Node& x, const Vec3& v) { x.SetLocalEulerAngles(v); }};
}

// T comes from the property, so this serves both Vec3 and Quat tweens.
template <class T>
Tween To(const Property<T>& p, const T& end, float duration) {
    return Linked(Manager().To<T>(p.MakeGetter(), p.MakeSetter(), end, duration), p.node);
}

}  // namespace

Tween Move(Node& node, const Vec3& worldEnd, float duration) {
    return To(WorldPosition(node), worldEnd, duration);
}
Tween LocalMove(Node& node, const Vec3& localEnd, float duration) {
    return To(LocalPosition(node), localEnd, duration);
}
Tween Rotate(Node& node, const Vec3& e, float duration) {
    // The angles become a single orientation before the tween is made, so whole turns in them are
    // lost.
    return To(WorldRotation(node), Euler(e.x, e.y, e.z), duration);
}
Tween LocalRotate(Node& node, const Vec3& e, float duration) {
    return To(LocalRotation(node), Euler(e.x, e.y, e.z), duration);
}
Tween Scale(Node& node, const Vec3& end, float duration) {
    return To(LocalScale(node), end, duration);
}
Tween Scale(Node& node, float uniformEnd, float duration) {
    // The explicit Vec3 selects the other overload: 2 becomes (2, 2, 2).
    return Scale(node, Vec3(uniformEnd), duration);
}

Tween PunchPosition(Node& node, const Vec3& punch, float duration, int vibrato, float elasticity) {
    // Works on the local position, so the node still follows its parent during the punch.
    auto p = LocalPosition(node);
    return Linked(
        Manager().Punch(p.MakeGetter(), p.MakeSetter(), punch, duration, vibrato, elasticity),
        p.node);
}
Tween PunchScale(Node& node, const Vec3& punch, float duration, int vibrato, float elasticity) {
    auto p = LocalScale(node);
    return Linked(
        Manager().Punch(p.MakeGetter(), p.MakeSetter(), punch, duration, vibrato, elasticity),
        p.node);
}
Tween ShakePosition(Node& node, float duration, float strength, int vibrato, float randomness) {
    auto p = LocalPosition(node);
    return Linked(
        Manager().Shake(p.MakeGetter(), p.MakeSetter(), duration, strength, vibrato, randomness),
        p.node);
}
Tween ShakeRotation(Node& node, float duration, const Vec3& strength, int vibrato,
                    float randomness) {
    // Euler angles let the rotation reach Shake as a Vec3, as a position does.
    auto p = LocalEuler(node);
    return Linked(
        Manager().Shake(p.MakeGetter(), p.MakeSetter(), duration, strength, vibrato, randomness),
        p.node);
}

}  // namespace dinosim::NodeTweens
