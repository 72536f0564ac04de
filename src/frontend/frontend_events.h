#pragma once
// Front-end events of the game-wide bus, for listeners that hold no reference to the front
// end's services (ads granting rewards, analytics).

#include "events/game_event.h"
#include "frontend/game_data.h"

namespace dinosim {

// Raised after every change of a balance, right after CurrencyManager::OnBalanceUpdated.
class BalanceUpdatedEvent : public GameEvent {
  public:
    BalanceUpdatedEvent(CurrencyType type, int newBalance) : type(type), newBalance(newBalance) {}
    CurrencyType type;
    int newBalance;
};

}  // namespace dinosim
