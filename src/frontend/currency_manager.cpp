/*
 * Keeps the player's three balances in memory and in the stored preferences. Start-up picks the
 * starting balances, then LoadBalances either stores them on a first run or replaces them with the
 * stored ones. Add and Spend check a request and compute the new balance, and both hand it to
 * UpdateCurrency, which sets the field, writes the entry and then tells the listeners. Code that
 * sets the public fields directly skips the write and the announcement.
 */
#include "frontend/currency_manager.h"

#include <limits>

#include "events/event_manager.h"
#include "frontend/frontend_events.h"
#include "frontend/game_data_loader.h"
#include "frontend/stored_preferences.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"

namespace dinosim {

namespace {

constexpr int kMaxBalance = std::numeric_limits<int>::max();

std::string Name(CurrencyType type) {
    return std::string(CurrencyTypeName(type));
}

}  // namespace

void CurrencyManager::OnSingletonAwake() {
    // The shipped starting balances matter only on the very first run.
    if (!startingBalances && !Prefs::HasKey(SILVER_KEY)) {
        if (const std::optional<GameData> data = LoadShippedGameData())
            startingBalances = data->startingBalances;
    }
    // The starting values go into the fields before LoadBalances, because on a first run it stores
    // whatever the fields hold. If the game data cannot be loaded, the fields keep the values they
    // had. On later runs the stored balances overwrite them.
    if (startingBalances) {
        silver = startingBalances->silver;
        gold = startingBalances->gold;
        gems = startingBalances->gems;
    }
    LoadBalances();
}

void CurrencyManager::LoadBalances() {
    // The silver entry alone marks a first run, so the other two are written along with it.
    if (!Prefs::HasKey(SILVER_KEY)) {
        Prefs::SetInt(SILVER_KEY, silver);
        Prefs::SetInt(GOLD_KEY, gold);
        Prefs::SetInt(GEMS_KEY, gems);
        Prefs::Save();
        return;
    }
    silver = ReadStoredInt(SILVER_KEY, 0, 0, kMaxBalance);
    gold = ReadStoredInt(GOLD_KEY, 0, 0, kMaxBalance);
    gems = ReadStoredInt(GEMS_KEY, 0, 0, kMaxBalance);
}

int* CurrencyManager::Field(CurrencyType type) {
    switch (type) {
        case CurrencyType::Silver:
            return &silver;
        case CurrencyType::Gold:
            return &gold;
        case CurrencyType::Gems:
            return &gems;
    }
    return nullptr;
}

int CurrencyManager::GetBalance(CurrencyType type) const {
    const int* field = const_cast<CurrencyManager*>(this)->Field(type);
    return field ? *field : 0;
}

bool CurrencyManager::HasEnough(CurrencyType type, int amount) const {
    return GetBalance(type) >= amount;
}

bool CurrencyManager::Add(CurrencyType type, int amount) {
    if (!Field(type)) return false;
    if (amount < 0) {
        Log::Warning("currency: refused to add " + std::to_string(amount) + " " + Name(type) +
                     ": an amount to add cannot be negative");
        return false;
    }
    const int balance = GetBalance(type);
    int newValue = balance;
    // Compares with the room left because balance + amount could overflow. With 2147483600 held
    // the room is 47, so adding 100 stops at 2147483647.
    if (amount > kMaxBalance - balance) {
        Log::Warning("currency: " + Name(type) + " balance is full; adding " +
                     std::to_string(amount) + " to " + std::to_string(balance) + " stops at " +
                     std::to_string(kMaxBalance));
        newValue = kMaxBalance;
    } else {
        newValue = balance + amount;
    }
    // A capped add still counts as done, and so does adding 0: both are written and announced.
    UpdateCurrency(type, newValue);
    return true;
}

bool CurrencyManager::Spend(CurrencyType type, int amount) {
    if (!Field(type)) return false;
    if (amount < 0) {
        Log::Warning("currency: refused to spend " + std::to_string(amount) + " " + Name(type) +
                     ": a price cannot be negative");
        return false;
    }
    const int balance = GetBalance(type);
    if (balance < amount) {
        Log::Info("currency: not enough " + Name(type) + ": " + std::to_string(amount) +
                  " needed, " + std::to_string(balance) + " held");
        return false;
    }
    UpdateCurrency(type, balance - amount);
    return true;
}

void CurrencyManager::UpdateCurrency(CurrencyType type, int newValue) {
    int* field = Field(type);
    if (!field) return;
    if (newValue < 0) {
        Log::Warning("currency: refused to set the " + Name(type) + " balance to " +
                     std::to_string(newValue));
        return;
    }
    *field = newValue;
    WriteStoredInt(StoredKeys::Currency(type), newValue);
    // Listeners that read the balance back already get the new one.
    OnBalanceUpdated.Invoke(type, newValue);
    EventManager::RaiseEvent(BalanceUpdatedEvent(type, newValue));
}

}  // namespace dinosim
