// Ground adaptation: the ground height and normal under the body, the ground and water flags,
// the rigid body's contact settings and the body tilt that locomotion turns toward. Leg
// placement by inverse kinematics builds on the body sampling here.
#include <algorithm>

#include "creature/creature.h"
#include "creature/manager.h"
#include "platform/core/node.h"
#include "platform/math/math.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace dinosim {

void Creature::GetGroundPos(IkType ikType, Node*, Node*, Node*, Node*, Node*, Node*, Node*, Node*,
                            Node*, Node*, Node*, Node*, float) {
    (void)ikType;
    Node& root = GetNode();
    const Vec3 position = root.position();
    // Where no ground is found a height lies below the creature, so it reads as "no ground".
    const float sentinel = -position.y;
    posY = sentinel;
    const Manager* manager = main.Get();

    // Body sampling: a ray down from the withers, or the terrain's height field.
    if (!manager || manager->useRaycast) {
        RaycastHit hit;
        if (Physics::Raycast(position + kUp * withersSize, -kUp, 1.5f * withersSize, hit,
                             LayerMask::Of(Layers::kDefault))) {
            posY = hit.point.y;
            normal = hit.normal;
        }
    } else {
        float height = 0;
        Vec3 n;
        if (manager->SampleTerrainHeight(position, height) &&
            manager->SampleTerrainNormal(position, n)) {
            posY = height;
            normal = n;
        }
    }

    // Finish: flags, contact settings, tilt and height.
    Rigidbody* rb = body.Get();
    isOnGround = position.y - size <= posY;
    waterY = waterSurfaceY - crouch;
    const Vec3 centre = rb ? rb->worldCenterOfMass() : position;
    isOnWater = position.y < waterY && centre.y > waterY;
    isInWater = centre.y < waterY;

    if (rb) {
        if (isDead) {
            rb->SetMaxDepenetrationVelocity(0.25f);
            rb->SetConstraints(RigidbodyConstraints::None);
        } else if (isConstrained) {
            rb->SetMaxDepenetrationVelocity(0);
            crouch = 0;
            rb->SetConstraints(RigidbodyConstraints::FreezeRotation |
                               RigidbodyConstraints::FreezePositionX |
                               RigidbodyConstraints::FreezePositionZ);
        } else {
            rb->SetMaxDepenetrationVelocity(5);
            rb->SetConstraints(lastHit != 0 ? RigidbodyConstraints::None
                                            : RigidbodyConstraints::FreezeRotationZ);
        }
    }

    const Animator* animator = anm.Get();
    const float heading = animator ? animator->GetFloat(kTurn) : root.eulerAngles().y;
    if (!isOnGround || isInWater) {
        normAng = Euler(0, heading, 0);
        if (isOnWater || isInWater) {
            posY = waterY - (rb ? rb->centerOfMass().y : 0);
        } else {
            posY = sentinel;
        }
        return;
    }
    const Vec3 along = glm::cross(root.right(), normal);
    const Vec3 e = EulerAngles(LookRotation(along, normal));
    if (canFly) {
        normAng = Euler(e.x, heading, e.z);
    } else {
        const float tiltPitch = std::clamp(DeltaAngle(0, e.x), -45.0f, 45.0f);
        const float tiltRoll = std::clamp(DeltaAngle(0, e.z), -10.0f, 10.0f);
        normAng = Euler(tiltPitch, heading, tiltRoll);
    }
    posY -= crouch;
}

}  // namespace dinosim
