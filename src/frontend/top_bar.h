#pragma once
// The bar above the menu screens: the silver and gold balances and the chosen species' name.
// It is the controller of the top-bar view and keeps itself current: while enabled it listens
// to the currency manager's balance changes and the run-time record's species changes. Gems
// are kept but never shown.

#include <string>

#include "frontend/game_data.h"
#include "frontend/static_event.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace dinosim {

class UIText;
class View;

class TopBar : public Component {
  public:
    // The id of every tween that moves the top bar: they stop when the bar hides.
    static constexpr const char* kTweenId = "TopBar";

    bool isInit = false;
    Ref<UIText> dinoNameText;  // each label optional
    Ref<UIText> silverText;
    Ref<UIText> goldText;

    void UpdateUI();
    // The record's name in upper case, or "DINO NAME" while it has none.
    void UpdateDinoName();
    void UpdateCurrencyDisplay(CurrencyType type, int amount);
    void HandleBalanceUpdated(CurrencyType type, int amount);

    // 999 → "999", 1500 → "1.5K", 12345 → "12.35K", 2000000000 → "2B": thousands, millions and
    // billions with at most two decimals.
    static std::string FormatCurrency(int number);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    void OnViewInit() { isInit = true; }
    void OnViewShow() {}
    void OnViewHide();

    Ref<View> _view;
    Event<>::Id initId_ = 0, showId_ = 0, hideId_ = 0;
    StaticEvent<>::Id creatureId_ = 0;
    StaticEvent<CurrencyType, int>::Id balanceId_ = 0;
};

}  // namespace dinosim
