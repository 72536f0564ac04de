#pragma once
// A rigid body: makes its node (and the colliders on it and on its child nodes) move under
// physics. Game-engine semantics, applied by us each fixed step rather than by Bullet:
//   - forces, torques, gravity (if useGravity) and impulses added since the last step are
//     applied at the start of the step, in the modes of ForceMode;
//   - then drag: velocity × 1 / (1 + drag · dt), angular velocity × 1 / (1 + angularDrag · dt);
//   - then Bullet solves contacts and integrates; the body writes its node's world pose after the
//     step. Moving the node by hand teleports the body at the next step (or query).
// A kinematic body is moved only by MovePosition / MoveRotation (or by moving its node); it
// pushes dynamic bodies and is not pushed.
// Freezes are per world axis. maxDepenetrationVelocity bounds how fast the solver may push the
// body out of an overlap (see docs/physics.md). The centre of mass and the inertia tensor are
// computed from the solid colliders (uniform density) unless set; both are expressed in the
// node's frame (rotated with the node, unscaled, metres).

#include <limits>

#include "platform/core/component.h"
#include "platform/math/types.h"
#include "platform/physics/physics_types.h"

namespace dinosim {

class PhysicsWorld;
namespace physics_detail {
struct BodyEntry;
}

class Rigidbody final : public Component {
  public:
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void SetMass(float mass);  // clamped to at least 1e-7
    float drag() const { return drag_; }
    void SetDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool use) { useGravity_ = use; }
    bool isKinematic() const { return isKinematic_; }
    void SetKinematic(bool kinematic);
    // Off: the body's colliders touch nothing (queries still find them).
    bool detectCollisions() const { return detectCollisions_; }
    void SetDetectCollisions(bool detect);

    RigidbodyConstraints constraints() const { return constraints_; }
    void SetConstraints(RigidbodyConstraints constraints);
    bool freezeRotation() const;
    void SetFreezeRotation(bool freeze);

    float maxDepenetrationVelocity() const { return maxDepenetrationVelocity_; }
    void SetMaxDepenetrationVelocity(float speed);
    // Angular speed limit in rad/s (7 by default, as game engines have it).
    float maxAngularVelocity() const { return maxAngularVelocity_; }
    void SetMaxAngularVelocity(float radiansPerSecond);

    // World-space velocities (m/s, rad/s). Setting one wakes the body.
    Vec3 velocity() const;
    void SetVelocity(const Vec3& velocity);
    Vec3 angularVelocity() const;
    void SetAngularVelocity(const Vec3& radiansPerSecond);
    // Velocity of a world point moving with the body.
    Vec3 GetPointVelocity(const Vec3& worldPoint) const;

    Vec3 centerOfMass() const;
    void SetCenterOfMass(const Vec3& local);
    Vec3 worldCenterOfMass() const;
    // Starts loading what centerOfMass() reads into the CPU cache: code about to read the
    // centres of many cold bodies asks first, so that the reads overlap.
    void PrefetchCenterOfMass() const;
    void SetWorldCenterOfMass(const Vec3& world);
    void ResetCenterOfMass();
    Vec3 inertiaTensor() const;  // diagonal, kg·m²
    void SetInertiaTensor(const Vec3& diagonal);
    void ResetInertiaTensor();

    // The body's pose is its node's world pose.
    Vec3 position() const;
    Quat rotation() const;
    // Kinematic bodies move there during the next step, pushing what is in the way; dynamic
    // bodies are placed there at the next step, keeping their velocity.
    void MovePosition(const Vec3& position);
    void MoveRotation(const Quat& rotation);

    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vec3& localForce, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vec3& localTorque, ForceMode mode = ForceMode::Force);
    // A force at a world point: the force on the body plus the torque about its centre of mass.
    void AddForceAtPosition(const Vec3& force, const Vec3& worldPoint,
                            ForceMode mode = ForceMode::Force);

    void Sleep();
    void WakeUp();
    bool IsSleeping() const;
    // While held, the body is put to sleep at the head of every step, as Sleep() does (forces
    // and moves of that step still wake it for the step): for a body whose owner stops stepping
    // it for a while, without touching it every step.
    bool heldAsleep() const { return heldAsleep_; }
    void SetHeldAsleep(bool held);

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class PhysicsWorld;

    void Changed();  // mass, kinematic or constraint change: tell the world
    // A force, a move or a velocity for the next step: a body at rest must take it.
    void Stir();
    bool HasPendingForces() const;
    void ClearPendingForces();

    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    bool detectCollisions_ = true;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    float maxDepenetrationVelocity_ = std::numeric_limits<float>::infinity();
    float maxAngularVelocity_ = 7;

    bool customCenterOfMass_ = false;
    Vec3 centerOfMass_{0};
    bool customInertia_ = false;
    Vec3 inertia_{1};

    // Accumulated since the last step, by mode.
    Vec3 force_{0}, acceleration_{0}, impulse_{0}, velocityChange_{0};
    Vec3 torque_{0}, angularAcceleration_{0}, torqueImpulse_{0}, angularVelocityChange_{0};
    bool heldAsleep_ = false;
    bool hasMovePosition_ = false;
    bool hasMoveRotation_ = false;
    Vec3 movePosition_{0};
    Quat moveRotation_{1, 0, 0, 0};

    physics_detail::BodyEntry* entry_ = nullptr;
    PhysicsWorld* world_ = nullptr;
};

}  // namespace dinosim
