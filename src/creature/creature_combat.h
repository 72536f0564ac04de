#pragma once
// How the creature fights: what it can strike with, its damage and armour, the attack windows
// the state mapping opens, the contact it is in, the hit cooldown and the sledge attack.
// Contact handling in creature_combat.cpp owns these fields.

#include "platform/core/event.h"
#include "platform/core/ref.h"
#include "platform/math/types.h"

namespace dinosim {

struct CreatureCombat {
    bool canAttack = false, canHeadAttack = false, canTailAttack = false;
    float damageMultiplier = 1;
    float armorMultiplier = 1;

    bool onAttack = false, onTailAttack = false;  // attack windows of this step
    bool isCollided = false;
    NodeRef objCOL;  // the creature or obstacle in contact
    Vec3 posCOL{0};
    float lastHit = 0;  // hit cooldown in steps (it also opens the jaw)
    Event<> onDamage;

    bool canSledge_ON_thisCreature = false;  // can be ridden by a sledging player
    bool thisCreatureCanSledge = false;      // as the player, can perform the sledge attack
    NodeRef sledgePointsObject;              // holder of the anchor points
    int sledgeStartCount = 0;
};

}  // namespace dinosim
