#pragma once
// One shared instance of each event the ad layer raises on the bus (and of the two gameplay
// events that live beside them), made when first used. Listeners subscribe by type.

#include "events/game_event.h"

namespace dinosim {

struct AdEvents {
    static inline AdManagerInitializedEvent adManagerInitializedEvent;
    static inline RewardedVideoCompletedEvent rewardedVideoCompletedEvent;
    static inline RewardedVideoNotCompletedEvent rewardedVideoNotCompletedEvent;
    static inline RewardedVideoShowing rewardedVideoShowing;
    static inline SlidersUpdater slidersUpdater;
    static inline OnDeath onDeath;
};

}  // namespace dinosim
