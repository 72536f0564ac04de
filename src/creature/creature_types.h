#pragma once
// The small enumerations and value records that belong to a creature.

#include <cstdint>

#include "platform/core/ref.h"

namespace dinosim {

enum class Skin : std::int32_t { SkinA = 0, SkinB = 1, SkinC = 2 };

enum class Eyes : std::int32_t {
    Type0 = 0,
    Type1,
    Type2,
    Type3,
    Type4,
    Type5,
    Type6,
    Type7,
    Type8,
    Type9,
    Type10,
    Type11,
    Type12,
    Type13,
    Type14,
    Type15
};

// The leg-placement model a species uses for ground adaptation and head steering.
enum class IkType : std::int32_t {
    None = 0,
    Convex = 1,
    Quad = 2,
    Flying = 3,
    SmBiped = 4,
    LgBiped = 5
};

enum class PathType : std::int32_t { Walk = 0, Run = 1 };
enum class TargetAction : std::int32_t { None = 0, Sleep = 1, Eat = 2, Drink = 3 };
enum class TargetTypes : std::int32_t { Enemy = 0, Friend = 1 };

// One waypoint of an authored patrol path.
struct PathEditor {
    NodeRef waypoint;
    PathType pathType = PathType::Walk;
    TargetAction targetAction = TargetAction::None;
    int priority = 0;  // 0..100: chance, when the AI has no target, of heading here
};

// One custom enemy or friend.
struct TargetEditor {
    NodeRef _TargetObject;
    TargetTypes _TargetType = TargetTypes::Enemy;
    int MaxRange = 0;  // 0: unlimited
};

}  // namespace dinosim
