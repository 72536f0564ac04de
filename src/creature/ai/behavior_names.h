#pragma once
// The behaviour names the AI writes into `Creature::behavior`, hashed once. Other creatures
// read these names (a hunter's "ToHunt", a friend's "Water"), so they are one shared vocabulary;
// the AI dispatches on the hash of the name instead of comparing strings every step.

#include <string>
#include <string_view>

#include "platform/animation/string_hash.h"

namespace dinosim::behaviors {

inline constexpr const char* kPlayer = "Player";
inline constexpr const char* kDead = "Dead";
inline constexpr const char* kToPath = "ToPath";
inline constexpr const char* kToWaypoint = "ToWaypoint";
inline constexpr const char* kToWater = "ToWater";
inline constexpr const char* kWater = "Water";
inline constexpr const char* kToFood = "ToFood";
inline constexpr const char* kFood = "Food";
inline constexpr const char* kToRepose = "ToRepose";
inline constexpr const char* kRepose = "Repose";
inline constexpr const char* kToHunt = "ToHunt";
inline constexpr const char* kHunt = "Hunt";
inline constexpr const char* kBattle = "Battle";
inline constexpr const char* kContest = "Contest";
inline constexpr const char* kToFlee = "ToFlee";
inline constexpr const char* kToHerd = "ToHerd";
inline constexpr const char* kToTarget = "ToTarget";
inline constexpr const char* kToFriend = "ToFriend";

// The sixteen behaviours of the decision core, in the order the run report lists them.
inline constexpr const char* kTable[] = {
    kToPath, kToWaypoint, kToWater, kWater,   kToFood, kFood,   kToRepose, kRepose,
    kToHunt, kHunt,       kBattle,  kContest, kToFlee, kToHerd, kToTarget, kToFriend,
};
inline constexpr int kTableSize = sizeof(kTable) / sizeof(kTable[0]);

inline constexpr int kToPathId = StringToHash(kToPath);
inline constexpr int kToWaypointId = StringToHash(kToWaypoint);
inline constexpr int kToWaterId = StringToHash(kToWater);
inline constexpr int kWaterId = StringToHash(kWater);
inline constexpr int kToFoodId = StringToHash(kToFood);
inline constexpr int kFoodId = StringToHash(kFood);
inline constexpr int kToReposeId = StringToHash(kToRepose);
inline constexpr int kReposeId = StringToHash(kRepose);
inline constexpr int kToHuntId = StringToHash(kToHunt);
inline constexpr int kHuntId = StringToHash(kHunt);
inline constexpr int kBattleId = StringToHash(kBattle);
inline constexpr int kContestId = StringToHash(kContest);
inline constexpr int kToFleeId = StringToHash(kToFlee);
inline constexpr int kToHerdId = StringToHash(kToHerd);
inline constexpr int kToTargetId = StringToHash(kToTarget);
inline constexpr int kToFriendId = StringToHash(kToFriend);

// The index of a behaviour in kTable, or −1 for a name outside it ("Player", "Dead", ...).
inline int TableIndex(std::string_view name) {
    for (int i = 0; i < kTableSize; ++i) {
        if (name == kTable[i]) return i;
    }
    return -1;
}

inline bool EndsWith(const std::string& name, std::string_view suffix) {
    return name.size() >= suffix.size() &&
           name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}
// "ToHunt" and "Hunt".
inline bool IsHunting(const std::string& name) {
    return EndsWith(name, "Hunt");
}
// "ToFood" and "Food".
inline bool IsAtFood(const std::string& name) {
    return EndsWith(name, "Food");
}
// "ToWater" and "Water".
inline bool IsAtWater(const std::string& name) {
    return EndsWith(name, "Water");
}

}  // namespace dinosim::behaviors
