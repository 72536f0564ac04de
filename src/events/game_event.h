#pragma once
// The events of the game-wide bus. Events carry no data: their type is the message.

namespace dinosim {

class GameEvent {
  public:
    virtual ~GameEvent() = default;
};

// The ad manager finished starting up; the next scene may load.
class AdManagerInitializedEvent : public GameEvent {};
// A rewarded ad is about to show: screens grant their reward on this.
class RewardedVideoShowing : public GameEvent {};
class RewardedVideoCompletedEvent : public GameEvent {};
class RewardedVideoNotCompletedEvent : public GameEvent {};
// The player's creature changed its status values; the HUD sliders refresh.
class SlidersUpdater : public GameEvent {};
class OnDeath : public GameEvent {};

}  // namespace dinosim
