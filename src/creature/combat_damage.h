#pragma once
// The damage of one hit: the attacker's mass times its damage multiplier over the victim's mass
// times its armour, kept within [10, 100]. A victim with no mass or no armour (a zero
// denominator) takes the most a hit can do, and an attacker that has no weight either deals the
// least, so a hit never yields infinity or NaN.

#include <algorithm>
#include <cmath>

namespace dinosim {

inline constexpr float kMinHitDamage = 10;
inline constexpr float kMaxHitDamage = 100;

inline float HitDamage(float attackerMass, float damageMultiplier, float victimMass,
                       float armorMultiplier) {
    const float dealt = attackerMass * damageMultiplier;
    const float taken = victimMass * armorMultiplier;
    if (!(taken > 0)) return dealt > 0 ? kMaxHitDamage : kMinHitDamage;
    const float d = dealt / taken;
    if (std::isnan(d)) return kMinHitDamage;
    return std::clamp(d, kMinHitDamage, kMaxHitDamage);
}

}  // namespace dinosim
