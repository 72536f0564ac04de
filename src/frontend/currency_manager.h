#pragma once
// The three currencies (silver, gold, gems), alive for the whole run: it holds the balances,
// keeps each change in the stored preferences at once and announces it.
//
// Guarantees: a balance never goes negative and never wraps. A spend larger than the balance
// (or negative) is refused: it returns false, changes nothing, announces nothing and says so on
// the log. An add that would pass the largest balance stops there, with a warning; a negative
// add is refused. Every change is written and flushed before it is announced, and the store
// replaces its file atomically, so a crash or kill leaves the balance before or after the last
// change, never a mix.
//
// On creation (the first copy wins) it loads the balances: on the very first run, when
// "CURRENCY_SILVER" is absent, it stores the starting balances (the fields' values as set
// before activation, else the game data's); afterwards it reads the three entries, a missing
// or unusable one reading as 0.

#include <optional>
#include <string>

#include "events/singelton.h"
#include "frontend/game_data.h"
#include "frontend/static_event.h"

namespace dinosim {

class CurrencyManager : public Singelton<CurrencyManager> {
  public:
    static constexpr const char* SILVER_KEY = "CURRENCY_SILVER";
    static constexpr const char* GOLD_KEY = "CURRENCY_GOLD";
    static constexpr const char* GEMS_KEY = "CURRENCY_GEMS";

    // (currency, new balance) after every change of a balance.
    static inline StaticEvent<CurrencyType, int> OnBalanceUpdated;

    // The starting balances until the first load; set them before the node becomes active to
    // replace the game data's.
    std::optional<StartingBalances> startingBalances;
    int silver = 0;
    int gold = 0;
    int gems = 0;

    // 0 for a value that is no currency.
    int GetBalance(CurrencyType type) const;
    bool HasEnough(CurrencyType type, int amount) const;
    // False (nothing changes) for a negative amount or an unknown currency.
    bool Add(CurrencyType type, int amount);
    // True when paid. False, with nothing changed, when the balance is short, the amount
    // negative or the currency unknown.
    bool Spend(CurrencyType type, int amount);
    // Stores, writes and flushes the balance, then announces it. Negative values are not
    // balances and are refused.
    void UpdateCurrency(CurrencyType type, int newValue);
    void LoadBalances();

  protected:
    void OnSingletonAwake() override;

  private:
    int* Field(CurrencyType type);
};

}  // namespace dinosim
