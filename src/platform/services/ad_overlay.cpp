/*
 * Draws the simulated network's full-screen ad as a UI canvas. Refresh polls the network for the
 * ad on screen: with none it hides the node tree, otherwise it builds the tree when there is none
 * and rewrites colours, texts, progress and button state from the ad's elapsed time. The overlay
 * keeps no ad state of its own. Its close button only asks the network to close the ad, and the
 * overlay follows at a later Refresh.
 */
#include "platform/services/ad_overlay.h"

#include <cmath>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/services/simulated_ad_network.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"

namespace dinosim {

namespace {

// Above every canvas the game makes.
constexpr int kOverlaySortOrder = 30000;

// The switch has no default case, so compilers that check enum switches can point here when a
// format is added; the last return covers values outside the enum.
const char* Title(AdFormat format) {
    switch (format) {
        case AdFormat::AppOpen:
            return "App-open ad";
        case AdFormat::Interstitial:
            return "Interstitial ad";
        case AdFormat::Rewarded:
            return "Rewarded ad";
    }
    return "Ad";
}

Color CardColor(AdFormat format) {
    switch (format) {
        case AdFormat::AppOpen:
            return {0.16f, 0.42f, 0.30f, 1};
        case AdFormat::Interstitial:
            return {0.18f, 0.30f, 0.55f, 1};
        case AdFormat::Rewarded:
            return {0.55f, 0.38f, 0.10f, 1};
    }
    return {0.3f, 0.3f, 0.3f, 1};
}

// Rounds up, so a countdown shows 1 until the time has really run out: 4.2 gives 5, 0.1 gives 1,
// and anything at or below zero gives 0.
int SecondsLeft(double until) {
    return static_cast<int>(std::ceil(std::max(0.0, until)));
}

// The new node belongs to `parent`; the returned reference lets the caller keep the text and
// change its colour.
UIText& AddText(Node& parent, const char* name, Vec2 anchor, Vec2 size, Vec2 offset,
                float fontSize) {
    Node& node = parent.CreateChild(name);
    node.AddComponent<RectTransform>().SetAnchored(anchor, size, offset);
    UIText& text = node.AddComponent<UIText>();
    text.fontSize = fontSize;
    text.alignment = UIText::Alignment::Center;
    return text;
}

}  // namespace

AdOverlay::~AdOverlay() {
    // The reference is empty when no ad was ever shown, so there may be nothing to destroy.
    if (Node* root = root_.Get()) root->Destroy();
}

bool AdOverlay::visible() const {
    const Node* root = root_.Get();
    return root && root->activeSelf();
}

// Null until the first ad has made Refresh build the tree.
Node* AdOverlay::closeButton() const {
    return close_ ? &close_->GetNode() : nullptr;
}

// Makes the whole tree once and stores references to the parts Refresh changes. Refresh calls it
// only while root_ is empty; a call with a tree in place would leave a second canvas behind.
void AdOverlay::Build(Engine& engine) {
    Node& root = engine.persistentScene().CreateNode("Ad Overlay");
    root.AddComponent<UICanvas>().sortOrder = kOverlaySortOrder;

    Node& backdrop = root.CreateChild("Backdrop");
    backdrop.AddComponent<RectTransform>().SetStretch();
    backdrop.AddComponent<UIImage>().color = {0.03f, 0.04f, 0.07f, 0.96f};

    Node& card = root.CreateChild("Card");
    card.AddComponent<RectTransform>().SetAnchored({0.5f, 0.5f}, {760, 420});
    card_ = &card.AddComponent<UIImage>();

    // The three rows start 80 units apart and the tallest is 70, so they do not overlap.
    title_ = &AddText(card, "Title", {0.5f, 0}, {700, 70}, {0, 40}, 44);
    detail_ = &AddText(card, "Detail", {0.5f, 0}, {700, 60}, {0, 120}, 20);
    detail_->color = {0.9f, 0.9f, 0.9f, 1};
    countdown_ = &AddText(card, "Countdown", {0.5f, 0}, {700, 60}, {0, 200}, 32);

    Node& bar = card.CreateChild("Progress");
    bar.AddComponent<RectTransform>().SetAnchored({0.5f, 1}, {640, 18}, {0, -60});
    bar.AddComponent<UIImage>().color = {0, 0, 0, 0.45f};
    Node& fill = bar.CreateChild("Fill");
    fill.AddComponent<RectTransform>().SetStretch();
    progress_ = &fill.AddComponent<UIImage>();
    progress_->color = {1, 1, 1, 0.9f};
    // The fill image covers the whole bar, and its horizontal fill amount alone shows the
    // progress.
    progress_->fillMethod = UIImage::FillMethod::Horizontal;

    Node& close = root.CreateChild("Close");
    close.AddComponent<RectTransform>().SetAnchored({1, 0}, {260, 56}, {-24, 24});
    close.AddComponent<UIImage>().color = {0.92f, 0.92f, 0.92f, 1};
    close_ = &close.AddComponent<UIButton>();
    // The handler captures this overlay, which ties the button to the overlay's lifetime: the
    // destructor destroys the root, and the button with it.
    close_->onClick.Subscribe([this] { network_.CloseShowingAd(); });
    closeLabel_ = &AddText(close, "Label", {0.5f, 0.5f}, {250, 50}, {0, 0}, 22);
    closeLabel_->color = {0.1f, 0.1f, 0.1f, 1};

    root_ = &root;
}

void AdOverlay::Refresh(Engine& engine) {
    const ShowingAd* ad = network_.showing();
    if (!ad) {
        if (Node* root = root_.Get()) root->SetActive(false);
        return;
    }
    // The tree is built on demand, so a run that shows no ad creates no nodes. Later ads reuse it,
    // which is why each text and colour that depends on the ad is set again below.
    if (!root_) Build(engine);
    root_->SetActive(true);

    const double elapsed = ad->elapsedSeconds;
    // Asked once, so the label and the button state of one refresh agree.
    const bool closable = network_.CanCloseShowingAd();
    card_->color = CardColor(ad->format);
    title_->text = Title(ad->format);
    detail_->text = "Simulated ad network  -  ad unit " + ad->adUnitId;
    progress_->SetFillAmount(static_cast<float>(elapsed / ad->lengthSeconds));

    // A rewarded ad counts down its full length rather than the closing wait: 4.2 s into a 15 s
    // ad, 10.8 s remain and the text reads "Reward in 11 s".
    if (ad->format == AdFormat::Rewarded) {
        countdown_->text =
            ad->rewardEarned
                ? "Reward earned"
                : "Reward in " + std::to_string(SecondsLeft(ad->lengthSeconds - elapsed)) + " s";
        closeLabel_->text = ad->rewardEarned ? "Close X" : "Skip (no reward) X";
    } else {
        // Other formats count down on the button itself: an interstitial closable after 5 s reads
        // "Close in 4 s" at 1.4 s.
        countdown_->text = ad->format == AdFormat::AppOpen ? "Thanks for playing" : "Advertisement";
        closeLabel_->text =
            closable ? (ad->format == AdFormat::AppOpen ? "Continue to app X" : "Close X")
                     : "Close in " +
                           std::to_string(SecondsLeft(ad->closableAfterSeconds - elapsed)) + " s";
    }
    close_->interactable = closable;
}

}  // namespace dinosim
