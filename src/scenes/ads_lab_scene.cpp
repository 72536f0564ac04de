/*
 * Builds a test scene for the ad layer and runs the controller behind its panel. BuildAdsLabScene
 * loads the ad settings, builds the ad layer from them, then creates the canvas with the
 * controller, buttons and text labels. Buttons, number keys and, without a window, a timer all end
 * in the same Request methods, which note the request and then call AdManager. What comes back
 * arrives as events or a callback and is noted too. Refresh rewrites the labels from the manager,
 * the simulated network's statistics and those notes.
 */
#include "scenes/ads_lab_scene.h"

#include <cstdio>

#include "ads/ad_layer_setup.h"
#include "ads/ad_manager.h"
#include "ads/full_screen_ad_unit.h"
#include "events/event_manager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/gui/gui_context.h"
#include "platform/input/input.h"
#include "platform/math/math.h"
#include "platform/services/platform_services.h"
#include "platform/services/simulated_ad_network.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"

namespace dinosim {

namespace {

constexpr std::size_t kEventLines = 8;

UIText& Label(Node& parent, const char* name, Vec2 anchor, Vec2 size, Vec2 offset, float fontSize) {
    Node& node = parent.CreateChild(name);
    node.AddComponent<RectTransform>().SetAnchored(anchor, size, offset);
    UIText& text = node.AddComponent<UIText>();
    text.fontSize = fontSize;
    return text;
}

// Calls step y by 62 for a height of 52, which leaves gaps of 10. The label doubles as the node's
// name.
void Button(Node& parent, const char* label, float y, std::function<void()> onClick) {
    Node& node = parent.CreateChild(label);
    node.AddComponent<RectTransform>().SetAnchored({0, 0}, {300, 52}, {32, y});
    node.AddComponent<UIImage>().color = {0.22f, 0.45f, 0.62f, 1};
    node.AddComponent<UIButton>().onClick.Subscribe(std::move(onClick));
    Node& text = node.CreateChild("Label");
    text.AddComponent<RectTransform>().SetStretch({12, 0}, {12, 0});
    UIText& t = text.AddComponent<UIText>();
    t.text = label;
    t.fontSize = 22;
    t.alignment = UIText::Alignment::Center;
}

// The first match wins, so a unit that is ready is shown as ready even if a retry is also
// scheduled.
const char* UnitState(const AbstractAd& unit) {
    if (!unit.isInit) return "not initialised";
    if (unit.AdReady()) return "ready";
    if (unit.LoadingCycleRunning()) return "retry scheduled";
    if (const auto* full = dynamic_cast<const FullScreenAdUnit*>(&unit);
        full && full->requesting()) {
        return "requesting";
    }
    return "idle";
}

const char* OnOff(bool on) {
    return on ? "on" : "off";
}

}  // namespace

void BuildAdsLabScene(Scene& scene) {
    Node& camera = scene.CreateNode("Main Camera");
    camera.SetTag("MainCamera");
    camera.SetPosition({0, 40, -20});
    Node& sun = scene.CreateNode("Sun");
    sun.SetRotation(Euler(50, -30, 0));

    AdLayerSettings settings;
    std::string error;
    // A failed load is only logged; the scene is still built, with whatever settings holds by
    // then.
    if (!LoadAdLayerSettings(DefaultAdUnitsFile(), settings, error)) Log::Error(error);
    // Set after the load so that values from the file cannot undo it, and before the layer is
    // built from the settings.
    settings.debug = true;
    for (AdUnitSettings& unit : settings.units) unit.debugAd = true;
    BuildAdLayer(scene, settings);

    Node& canvasNode = scene.CreateNode("AdsLab UI");
    canvasNode.AddComponent<UICanvas>().sortOrder = 10;
    Node& panel = canvasNode.CreateChild("Panel");
    panel.AddComponent<RectTransform>().SetStretch();
    panel.AddComponent<UIImage>().color = {0.08f, 0.10f, 0.13f, 0.92f};

    // The buttons below capture this reference, so the controller is made first and sits on the
    // canvas node above them, where removing a single button or the panel leaves it in place.
    AdsLabController& lab = canvasNode.AddComponent<AdsLabController>();
    Label(panel, "Title", {0, 0}, {600, 50}, {32, 20}, 34).text = "Ads Lab";
    Button(panel, "1  Show app-open", 90, [&lab] { lab.RequestAppOpen(); });
    Button(panel, "2  Show interstitial", 152, [&lab] { lab.RequestInterstitial(); });
    Button(panel, "3  Show rewarded", 214, [&lab] { lab.RequestRewarded(); });
    Button(panel, "4  Rewarded + callback", 276, [&lab] { lab.RequestRewardedWithCallback(); });
    Button(panel, "Background and back", 338, [&lab] { lab.GoToBackgroundAndBack(); });
    lab.unitsText = &Label(panel, "Units", {0, 0}, {860, 250}, {380, 84}, 20);
    lab.countsText = &Label(panel, "Counts", {0, 0}, {860, 120}, {380, 340}, 18);
    lab.eventsText = &Label(panel, "Events", {0, 0}, {1200, 220}, {32, 470}, 18);
    lab.eventsText->color = {0.8f, 0.9f, 0.8f, 1};
}

void AdsLabController::Start() {
    const GuiContext* gui = GuiContext::Current();
    // Overwrites whatever was set before Start: without a GUI or with a headless one the timer
    // makes the requests, in a window the buttons and keys do.
    requestOnSchedule = !gui || gui->headless();
    nextRequest_ = requestInterval;
    EventManager::AddListener(this, &AdsLabController::OnShowing);
    EventManager::AddListener(this, &AdsLabController::OnCompleted);
    EventManager::AddListener(this, &AdsLabController::OnNotCompleted);
    EventManager::AddListener(this, &AdsLabController::OnInitialized);
}

// Mirrors Start pair by pair; a listener left behind would let the event manager call into a
// destroyed component.
void AdsLabController::OnDestroy() {
    EventManager::RemoveListener(this, &AdsLabController::OnShowing);
    EventManager::RemoveListener(this, &AdsLabController::OnCompleted);
    EventManager::RemoveListener(this, &AdsLabController::OnNotCompleted);
    EventManager::RemoveListener(this, &AdsLabController::OnInitialized);
}

void AdsLabController::RequestAppOpen() {
    Note("asked for an app-open ad");
    AdManager::Instance()->ShowSplash();
}
void AdsLabController::RequestInterstitial() {
    Note("asked for an interstitial");
    AdManager::Instance()->ShowInterstitial();
}
void AdsLabController::RequestRewarded() {
    Note("asked for a rewarded ad");
    AdManager::Instance()->ShowRewarded(nullptr);
}
void AdsLabController::RequestRewardedWithCallback() {
    Note("asked for a rewarded ad with a completion callback");
    // The callback may run after the controller has gone, so it holds a Ref and tests it instead
    // of capturing this.
    AdManager::Instance()->ShowRewarded([self = Ref<AdsLabController>(this)] {
        if (!self) return;
        ++self->callbacksRun_;
        self->Note("completion callback ran");
    });
}
// Plays both halves of an app switch in one call, by notices to the ad network alone; the window
// and its focus are untouched.
void AdsLabController::GoToBackgroundAndBack() {
    AdNetwork& ads = ServicesModule::Get().ads();
    ads.NotifyAppState(AppState::Background);
    ads.NotifyAppState(AppState::Foreground);
}

void AdsLabController::OnShowing(const RewardedVideoShowing&) {
    Note("RewardedVideoShowing");
}
void AdsLabController::OnCompleted(const RewardedVideoCompletedEvent&) {
    Note("RewardedVideoCompletedEvent");
}
void AdsLabController::OnNotCompleted(const RewardedVideoNotCompletedEvent&) {
    Note("RewardedVideoNotCompletedEvent");
}
void AdsLabController::OnInitialized(const AdManagerInitializedEvent&) {
    Note("AdManagerInitializedEvent");
}

// The time is padded to seven characters, so 9.5 and 12.5 line up as 9.50 and 12.50. A ninth line
// pushes out the oldest.
void AdsLabController::Note(std::string line) {
    char stamp[32];
    std::snprintf(stamp, sizeof(stamp), "%7.2f  ", Time::time());
    events_.push_back(stamp + line);
    while (events_.size() > kEventLines) events_.pop_front();
}

void AdsLabController::Update() {
    // Keys for the buttons: 1 app-open, 2 interstitial, 3 rewarded, 4 rewarded with callback.
    if (Input::GetKeyDown(KeyCode::Alpha1)) RequestAppOpen();
    if (Input::GetKeyDown(KeyCode::Alpha2)) RequestInterstitial();
    if (Input::GetKeyDown(KeyCode::Alpha3)) RequestRewarded();
    if (Input::GetKeyDown(KeyCode::Alpha4)) RequestRewardedWithCallback();
    // An interval of zero or less turns the timer off; otherwise nextRequest_ would stand still
    // and a request would go out on each frame.
    if (requestOnSchedule && requestInterval > 0 && Time::time() >= nextRequest_) {
        // Steps from the planned time, not from now: with an interval of 5, a request made at 5.3
        // leaves the next at 10.
        nextRequest_ += requestInterval;
        // Turns go interstitial, rewarded, app-open, then interstitial again, as scheduled_ counts
        // 0, 1, 2, 3.
        switch (scheduled_++ % 3) {
            case 0:
                RequestInterstitial();
                break;
            case 1:
                RequestRewarded();
                break;
            default:
                RequestAppOpen();
                break;
        }
    }
    // Comes last so that notes made by this frame's requests are already in the text.
    Refresh();
}

void AdsLabController::Refresh() {
    // HasInstance is asked first so that Instance is not called without a manager. Until there is
    // one, the unit and count labels stay as they are.
    AdManager* manager = AdManager::HasInstance() ? AdManager::Instance() : nullptr;
    if (unitsText && manager) {
        std::string text =
            "Units (" + std::string(manager->IsInit() ? "network started" : "network not started") +
            ")\n";
        for (const Ref<AbstractAd>& ref : manager->allAds) {
            const AbstractAd* unit = ref.Get();
            if (!unit) continue;
            // Priority counts from zero: 0 with three identifiers reads "identifier 1 of 3".
            text += unit->Describe() + ":  " + UnitState(*unit) + "   (identifier " +
                    std::to_string(unit->Priority + 1) + " of " +
                    std::to_string(unit->adIds.size()) + ")\n";
        }
        unitsText->text = text;
    }
    if (countsText && manager) {
        std::string text = "Switches: app-open " + std::string(OnOff(manager->IsAdShowAppOpen)) +
                           ", interstitial " + OnOff(manager->IsAdShowInterstitial) +
                           ", rewarded " + OnOff(manager->IsAdShowRewarded) +
                           "; interstitial interval " + std::to_string(manager->AdTimer) + " s\n";
        // These figures come from the simulated network alone; without it the text ends after the
        // switches and the interval.
        if (ServicesModule* services = ServicesModule::Find();
            services && services->simulatedAds()) {
            const AdNetworkStats& stats = services->simulatedAds()->stats();
            for (const auto& [format, c] : stats.formats) {
                text += std::string(AdFormatKey(format)) + ": " + std::to_string(c.requests) +
                        " requests, " + std::to_string(c.loads) + " loads, " +
                        std::to_string(c.failures) + " failures, " + std::to_string(c.shows) +
                        " shows\n";
            }
            text += "rewards granted: " + std::to_string(stats.rewardsGranted);
        }
        countsText->text = text;
    }
    if (eventsText) {
        std::string text = "Events\n";
        for (const std::string& line : events_) text += line + "\n";
        eventsText->text = text;
    }
}

}  // namespace dinosim
