#pragma once
// Where the creature stands: the ground and water flags, the ground height and normal under
// it, the body tilt that locomotion turns toward, the crouch, and the leg solvers' working
// state. Ground adaptation in creature_ground.cpp owns these fields.

#include "creature/manager.h"
#include "platform/math/types.h"

namespace dinosim {

struct CreatureGround {
    bool isOnGround = false, isOnWater = false, isInWater = false, isNearWater = false;

    float posY = 0;            // goal height of the root
    Vec3 normal{0, 1, 0};      // ground normal under the body
    Quat normAng{1, 0, 0, 0};  // the rotation the body turns toward: heading and ground tilt
    float crouch = 0;
    float waterY = 0;  // the water surface less the crouch
    // Surface of the water the creature is in: the manager's water altitude until a water
    // volume says otherwise (volumes set it while the creature is inside them).
    float waterSurfaceY = Manager::kDefaultWaterAlt;

    // Leg placement: per foot (front / back, right / left) the ground hit and its normal, the
    // three joint angles and the added height, and the solvers' intermediate values.
    Vec3 FR_HIT{0}, FL_HIT{0}, BR_HIT{0}, BL_HIT{0};
    Vec3 FR_Norm{0, 1, 0}, FL_Norm{0, 1, 0}, BR_Norm{0, 1, 0}, BL_Norm{0, 1, 0};
    float BR1 = 0, BR2 = 0, BR3 = 0, BR_Add = 0, BL1 = 0, BL2 = 0, BL3 = 0, BL_Add = 0;
    float FR1 = 0, FR2 = 0, FR3 = 0, FR_Add = 0, FL1 = 0, FL2 = 0, FL3 = 0, FL_Add = 0;
    float alt1 = 0, alt2 = 0, alt3 = 0, alt4 = 0;
    float a1 = 0, a2 = 0, a3 = 0, a4 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0;
    float c1 = 0, c2 = 0, c3 = 0, c4 = 0;

    // How far the body (the model under the root) is lowered so that the lowest-standing foot
    // can reach its ground: eased toward `bodyDropGoal`, which the leg solver measures; what
    // is applied to the model this frame is `bodyDropApplied`.
    float bodyDrop = 0, bodyDropGoal = 0, bodyDropApplied = 0;
};

}  // namespace dinosim
