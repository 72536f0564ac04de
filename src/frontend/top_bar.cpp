/*
 * Keeps the balance and name labels in step with the game's data. Awake ties the bar to the View
 * on its own node for the whole life of the component, while the listeners for species and balance
 * changes exist only between OnEnable and OnDisable. Each change rewrites just the label
 * concerned, and UpdateUI rewrites them all. Missing labels, managers or View are skipped.
 */
#include "frontend/top_bar.h"

#include <cctype>
#include <cstdio>

#include "frontend/currency_manager.h"
#include "frontend/runtime_data_handler.h"
#include "frontend/view.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/ui_text.h"

namespace dinosim {

namespace {

// "0.##": at most two decimals, trailing zeros and a bare point dropped.
std::string TwoDecimals(float value) {
    // The two decimals guarantee a point, which stops the loop that strips zeros: 10 becomes
    // "10.00", then "10." and finally "10", keeping its own zero. 1.5 goes from "1.50" to "1.5".
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
    std::string s = text;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

}  // namespace

// Tests the largest unit first, since a billion also passes the smaller limits. Numbers below
// 1000, negative ones included, are written out in full.
std::string TopBar::FormatCurrency(int number) {
    const float value = static_cast<float>(number);
    if (number >= 1'000'000'000) return TwoDecimals(value / 1e9f) + "B";
    if (number >= 1'000'000) return TwoDecimals(value / 1e6f) + "M";
    if (number >= 1'000) return TwoDecimals(value / 1e3f) + "K";
    return std::to_string(number);
}

void TopBar::Awake() {
    View* view = GetNode().GetComponent<View>();
    _view = view;
    if (!view) return;
    initId_ = view->onInit.Subscribe([this] { OnViewInit(); });
    showId_ = view->onShow.Subscribe([this] { OnViewShow(); });
    hideId_ = view->onHide.Subscribe([this] { OnViewHide(); });
}

void TopBar::OnEnable() {
    creatureId_ = RuntimeDataHandler::OnCreatureChanged.Subscribe([this] { UpdateDinoName(); });
    balanceId_ = CurrencyManager::OnBalanceUpdated.Subscribe(
        [this](CurrencyType type, int amount) { HandleBalanceUpdated(type, amount); });
    // Changes raised while the bar was disabled were not heard, so the labels are refreshed once
    // after subscribing.
    UpdateUI();
}

void TopBar::OnDisable() {
    RuntimeDataHandler::OnCreatureChanged.Unsubscribe(creatureId_);
    CurrencyManager::OnBalanceUpdated.Unsubscribe(balanceId_);
    creatureId_ = balanceId_ = 0;
}

// Undoes what Awake subscribed; the callbacks capture this and must not outlive the component.
void TopBar::OnDestroy() {
    if (View* view = _view.Get()) {
        view->onInit.Unsubscribe(initId_);
        view->onShow.Unsubscribe(showId_);
        view->onHide.Unsubscribe(hideId_);
    }
}

void TopBar::UpdateUI() {
    UpdateDinoName();
    if (!CurrencyManager::HasInstance()) return;
    const CurrencyManager& currency = *CurrencyManager::Instance();
    UpdateCurrencyDisplay(CurrencyType::Silver, currency.GetBalance(CurrencyType::Silver));
    UpdateCurrencyDisplay(CurrencyType::Gold, currency.GetBalance(CurrencyType::Gold));
}

void TopBar::UpdateDinoName() {
    UIText* label = dinoNameText.Get();
    if (!label || !RuntimeDataHandler::HasInstance()) return;
    std::string name = RuntimeDataHandler::Instance()->GetDinoName();
    if (name.empty()) {
        label->text = "DINO NAME";
        return;
    }
    // toupper is undefined for negative values other than EOF, and a plain char may be negative,
    // hence the cast to unsigned char.
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    label->text = name;
}

// Any type other than gold and silver finds no label and is ignored, so a change in gems passes
// through here without effect.
void TopBar::UpdateCurrencyDisplay(CurrencyType type, int amount) {
    UIText* label = type == CurrencyType::Gold     ? goldText.Get()
                    : type == CurrencyType::Silver ? silverText.Get()
                                                   : nullptr;
    if (label) label->text = FormatCurrency(amount);
}

void TopBar::HandleBalanceUpdated(CurrencyType type, int amount) {
    UpdateCurrencyDisplay(type, amount);
}

void TopBar::OnViewHide() {
    Engine::Current().tweens().Kill(kTweenId);
}

}  // namespace dinosim
