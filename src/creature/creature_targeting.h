#pragma once
// What the creature is after: whether the AI drives it, its authored paths and custom targets,
// the current target and where it is, and the AI's random draws. The AI's decision core
// (creature_targeting.cpp) owns these fields.

#include <vector>

#include "creature/creature_types.h"
#include "platform/core/ref.h"
#include "platform/math/types.h"

namespace dinosim {

struct CreatureTargeting {
    // Search ranges.
    static constexpr int waterMaxRange = 200;
    static constexpr int foodMaxRange = 200;
    static constexpr int friendMaxRange = 200;
    static constexpr int preyMaxRange = 200;

    bool useAI = false;
    bool aggressiveDetection = false;
    bool addPlayerasTarget = false;
    std::vector<PathEditor> pathEditor;
    int nextPath = 0;
    std::vector<TargetEditor> targetEditor;
    int enemyMaxRange = 50;

    NodeRef objTGT;
    Vec3 posTGT{0}, lookTGT{0};
    Quat angTGT{1, 0, 0, 0};
    float distTGT = 0, delta = 0, actionDist = 0;
    int rndX = 0, rndY = 0, rndMove = 0, rndIdle = 0;
};

}  // namespace dinosim
