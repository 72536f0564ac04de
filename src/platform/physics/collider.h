#pragma once
// A collider: one shape on a node, solid or a trigger. While it is enabled on an active node it
// takes part in the physics world:
//   - under a Rigidbody (on its own node or any parent; the nearest wins) a solid collider is
//     one child of that body's compound shape, so a creature's body zones on child nodes move
//     as one body; a trigger rides along with the body;
//   - with no Rigidbody above it, it is static.
// Every collider keeps its own node's name and layer: contacts and ray hits report the zone that
// was touched. The shape follows the node's world scale (absolute values) and the collider's
// `center` offset in the node's local space. Changing a size, the center or isTrigger takes
// effect at once; moving or scaling the node takes effect at the next physics step or query.

#include <memory>

#include "platform/core/component.h"
#include "platform/math/types.h"

class btCollisionShape;

namespace dinosim {

class PhysicsWorld;
class Rigidbody;
namespace physics_detail {
struct ColliderEntry;
}

// The Bullet shape a collider builds for a given node scale.
struct ShapeBuild {
    std::unique_ptr<btCollisionShape> shape;
    Vec3 offset{0};                    // from the collider's center to the shape's origin
    std::shared_ptr<const void> keep;  // data the shape reads and does not own
};

// Mass properties of a shape per unit of mass: its volume and the diagonal of its inertia
// tensor about its own centre, in its own axes.
struct ShapeMass {
    float volume = 0;
    Vec3 inertiaPerMass{0};
};

class Collider : public Component {
  public:
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void SetTrigger(bool trigger);

    // Offset of the shape in the node's local space (scaled with the node).
    const Vec3& center() const { return center_; }
    void SetCenter(const Vec3& center);

    // Surface material. Bullet combines two surfaces by multiplying their values.
    float friction() const { return friction_; }
    void SetFriction(float friction);
    float bounciness() const { return bounciness_; }
    void SetBounciness(float bounciness);

    // Whether this collider meets height fields (the terrain). A body's zones that only need to
    // meet other bodies may pass through the ground while the zone that carries the body keeps
    // its contact: the ground then costs the step one shape per body, not one per zone. On by
    // default.
    bool touchesTerrain() const { return touchesTerrain_; }
    void SetTouchesTerrain(bool touches);

    // The body this collider is part of or rides on; null while static or not in the world.
    Rigidbody* attachedRigidbody() const;
    // True while the collider takes part in the physics world.
    bool inWorld() const { return entry_ != nullptr; }

    void OnEnable() override;
    void OnDisable() override;

  protected:
    Collider() = default;
    // Subclasses call this after a size change.
    void ShapeChanged();

  private:
    friend class PhysicsWorld;

    virtual ShapeBuild CreateShape(const Vec3& absScale) const = 0;
    virtual ShapeMass MassProperties(const Vec3& absScale) const = 0;
    // Concave shapes (height fields) can only be static.
    virtual bool CanBeDynamic() const { return true; }

    bool isTrigger_ = false;
    Vec3 center_{0};
    float friction_ = 0.6f;
    float bounciness_ = 0;
    bool touchesTerrain_ = true;
    physics_detail::ColliderEntry* entry_ = nullptr;
    PhysicsWorld* world_ = nullptr;
};

}  // namespace dinosim
