/*
 * Builds the front end's Home and Species screens, a popup and a top bar in code, and wires their
 * buttons to the ViewManager. The views hang under one "Views" node that stays inactive until the
 * manager, the tour and the views know one another, and is then switched on as a whole. The button
 * callbacks are made before the views they open exist, so they share a small array of references
 * that is filled once the views are built. Each button action first stops the ViewsTour, so the
 * tour does not go on after the user has taken over.
 */
#include "scenes/views/views_scene.h"

#include <functional>
#include <optional>

#include "frontend/currency_manager.h"
#include "frontend/game_data_loader.h"
#include "frontend/page_slider.h"
#include "frontend/press_feedback.h"
#include "frontend/runtime_data_handler.h"
#include "frontend/screen_fader.h"
#include "frontend/top_bar.h"
#include "frontend/view.h"
#include "frontend/view_manager.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_scroll_view.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_text.h"
#include "scenes/views/views_tour.h"

namespace dinosim {

namespace {

constexpr Color kBackdrop{0.08f, 0.15f, 0.19f, 1};
constexpr Color kBarColour{0.05f, 0.06f, 0.08f, 0.95f};
constexpr Color kSilver{0.78f, 0.80f, 0.84f, 1};
constexpr Color kGold{0.96f, 0.76f, 0.20f, 1};
constexpr Color kAccent{0.93f, 0.45f, 0.13f, 1};
constexpr Color kCard{0.16f, 0.27f, 0.31f, 1};
constexpr Color kPaper{0.96f, 0.93f, 0.86f, 1};
constexpr Color kInk{0.16f, 0.12f, 0.10f, 1};
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kCardColours[] = {
    {0.38f, 0.55f, 0.30f, 1}, {0.62f, 0.30f, 0.22f, 1}, {0.28f, 0.42f, 0.62f, 1}};
constexpr float kPopInSeconds = 0.3f;

// A child placed by anchor, size and offset (see RectTransform::SetAnchored).
Node& Box(Node& parent, const std::string& name, Vec2 anchor, Vec2 size, Vec2 offset = {0, 0}) {
    Node& node = parent.CreateChild(name);
    node.AddComponent<RectTransform>().SetAnchored(anchor, size, offset);
    return node;
}

Node& Panel(Node& parent, const std::string& name, Vec2 anchor, Vec2 size, Vec2 offset,
            Color colour) {
    Node& node = Box(parent, name, anchor, size, offset);
    node.AddComponent<UIImage>().color = colour;
    return node;
}

// Takes its size from the parent, so callers wrap it in a Box or Panel of the wanted size. The
// component is returned so that a caller such as BuildTopBar can keep a pointer to it and change
// the text later.
UIText& Label(Node& parent, const std::string& name, const std::string& text, float fontSize,
              Color colour, UIText::Alignment alignment = UIText::Alignment::Center) {
    UIText& label = parent.CreateChild(name).AddComponent<UIText>();  // fills its parent
    label.text = text;
    label.fontSize = fontSize;
    label.color = colour;
    label.alignment = alignment;
    return label;
}

UIButton& Button(Node& parent, const std::string& name, const std::string& text, Vec2 anchor,
                 Vec2 size, Vec2 offset, Color colour, std::function<void()> onClick) {
    Node& node = Panel(parent, name, anchor, size, offset, colour);
    Label(node, "Label", text, 26, kWhite);
    UIButton& button = node.AddComponent<UIButton>();
    // The handler owns the callback, while the node is captured by reference: the button is a
    // component of that same node, so the node is there whenever the handler runs. The feedback
    // comes before the action, which may switch to another view.
    button.onClick.Subscribe([&node, onClick = std::move(onClick)] {
        PressFeedback(node);
        onClick();
    });
    return button;
}

// A full-screen view: a node under the manager that fills the canvas.
View& ScreenView(Node& manager, const std::string& id, bool showTopBar) {
    Node& node = manager.CreateChild(id);
    node.AddComponent<RectTransform>().SetStretch();
    View& view = node.AddComponent<View>();
    view.viewID = id;
    view.showTopBar = showTopBar;
    return view;
}

// The unlock type is tested before the price, so an owned or ad-unlocked species shows no number
// even if its data holds one. A currency other than gold reads as SILVER.
std::string PriceText(const DinoData& dino) {
    if (dino.unlockType == UnlockType::Owned) return "FREE";
    if (dino.unlockType == UnlockType::WatchAd) return "WATCH AD";
    return TopBar::FormatCurrency(dino.price) + " " +
           (dino.currencyType == CurrencyType::Gold ? "GOLD" : "SILVER");
}

void BuildTopBar(Node& manager, ViewManager& views) {
    Node& node = manager.CreateChild("TopBar");
    auto& rect = node.AddComponent<RectTransform>();
    // The anchors span the full width at the top edge, where y is 0 and grows downward. A
    // sizeDelta.x of 0 then means exactly as wide as the parent, and the bar reaches 72 down from
    // its pivot.
    rect.anchorMin = {0, 0};
    rect.anchorMax = {1, 0};
    rect.pivot = {0.5f, 0};
    rect.sizeDelta = {0, 72};
    node.AddComponent<UIImage>().color = kBarColour;
    View& view = node.AddComponent<View>();
    view.viewID = "TopBar";
    TopBar& bar = node.AddComponent<TopBar>();
    Node& name = Box(node, "Name", {0, 0.5f}, {520, 60}, {28, 0});
    bar.dinoNameText = &Label(name, "Text", "", 34, kWhite, UIText::Alignment::Left);
    // The icons and amounts are anchored to the bar's right edge, hence the negative offsets, and
    // keep their distance from it at any width.
    Panel(node, "SilverIcon", {1, 0.5f}, {30, 30}, {-400, 0}, kSilver);
    Node& silver = Box(node, "Silver", {1, 0.5f}, {130, 60}, {-258, 0});
    bar.silverText = &Label(silver, "Text", "", 32, kSilver, UIText::Alignment::Left);
    Panel(node, "GoldIcon", {1, 0.5f}, {30, 30}, {-200, 0}, kGold);
    Node& gold = Box(node, "Gold", {1, 0.5f}, {130, 60}, {-58, 0});
    bar.goldText = &Label(gold, "Text", "", 32, kGold, UIText::Alignment::Left);
    views._topBarView = &view;
}

View& BuildHome(Node& manager, const GameData& data, const std::function<void()>& toSpecies) {
    View& view = ScreenView(manager, "Home", true);
    Node& root = view.GetNode();
    Node& title = Box(root, "Title", {0.5f, 0}, {900, 90}, {0, 110});
    Label(title, "Text", "DINOSIM", 76, kWhite);

    // A carousel of three species cards with dots under it.
    Node& carousel = Box(root, "Carousel", {0.5f, 0.5f}, {760, 300}, {0, 20});
    auto& scroll = carousel.AddComponent<UIScrollView>();
    scroll.horizontal = true;
    scroll.vertical = false;
    // Three pages side by side, each as wide as the carousel: 2280 in all, with the pages at 0,
    // 760 and 1520.
    Node& content = Box(carousel, "Content", {0, 0}, {760 * 3, 300});
    scroll.content = content.GetComponent<RectTransform>();
    for (int i = 0; i < 3; ++i) {
        Node& page = Box(content, "Page" + std::to_string(i), {0, 0}, {760, 300},
                         {760.0f * static_cast<float>(i), 0});
        Node& card = Panel(page, "Card", {0.5f, 0.5f}, {700, 280}, {0, 0}, kCardColours[i]);
        // Steps of 11 spread the cards over the list: with 30 species they show numbers 0, 11 and
        // 22. The minimum of 1 avoids a modulo by zero when the list is empty; pick is then 0, the
        // bounds test below gives null and the card's texts stay blank.
        const std::size_t pick =
            std::size_t(i) * 11 % std::max<std::size_t>(data.species.size(), 1);
        const DinoData* dino = pick < data.species.size() ? &data.species[pick] : nullptr;
        Node& name = Box(card, "Name", {0.5f, 0}, {640, 70}, {0, 30});
        Label(name, "Text", dino ? dino->dinoName : "", 44, kWhite);
        Node& about = Box(card, "About", {0.5f, 0}, {620, 110}, {0, 110});
        Label(about, "Text", dino ? dino->description : "", 24, kPaper);
        Node& price = Box(card, "Price", {0.5f, 1}, {640, 40}, {0, -20});
        Label(price, "Text", dino ? PriceText(*dino) : "", 26, kGold);
    }
    Node& dots = Box(root, "Dots", {0.5f, 0.5f}, {90, 20}, {0, 190});
    Node& sliderNode = root.CreateChild("PageSlider");
    // Inactive while its fields are being set. The manager node above it is inactive at this point
    // too, so the slider starts only when BuildViewsScene switches the whole tree on.
    sliderNode.SetActive(false);
    PageSlider& slider = sliderNode.AddComponent<PageSlider>();
    slider.scrollRect = &scroll;
    slider.content = content.GetComponent<RectTransform>();
    slider.dotsContainer = &dots;
    slider.dotTemplate = [](Node& parent) {
        // The count is read before the new dot is added, so the first three dots get the offsets
        // 7, 37 and 67 in the box of 90.
        const float x = 30.0f * static_cast<float>(parent.childCount());
        Panel(parent, "Dot", {0, 0.5f}, {16, 16}, {x + 7, 0}, kWhite);
    };
    sliderNode.SetActive(true);

    Button(root, "SpeciesButton", "SPECIES", {0.5f, 1}, {300, 76}, {0, -60}, kAccent, toSpecies);
    return view;
}

View& BuildSpecies(Node& manager, const GameData& data,
                   const std::function<void(const DinoData&)>& onPick,
                   const std::function<void()>& back) {
    View& view = ScreenView(manager, "Species", true);
    Node& root = view.GetNode();
    Node& title = Box(root, "Title", {0.5f, 0}, {900, 60}, {0, 100});
    Label(title, "Text", "CHOOSE YOUR DINOSAUR", 40, kWhite);
    constexpr int kColumns = 4, kRows = 3;
    // Fills the grid row by row and stops at 12 cards or at the end of the list. Card 6 is in
    // column 2 of row 1, at -420 + 560 = 140 across and -90 + 130 = 40 down from the middle.
    for (int i = 0; i < kColumns * kRows && i < static_cast<int>(data.species.size()); ++i) {
        const DinoData& dino = data.species[static_cast<std::size_t>(i)];
        const Vec2 at{-420.0f + 280.0f * static_cast<float>(i % kColumns),
                      -90.0f + 130.0f * static_cast<float>(i / kColumns)};
        Node& card = Panel(root, "Card" + std::to_string(i), {0.5f, 0.5f}, {260, 112}, at, kCard);
        Node& name = Box(card, "Name", {0.5f, 0}, {250, 50}, {0, 8});
        Label(name, "Text", dino.dinoName, 24, kWhite);
        Node& price = Box(card, "Price", {0.5f, 1}, {250, 40}, {0, -10});
        Label(price, "Text", PriceText(dino), 22,
              dino.currencyType == CurrencyType::Gold ? kGold : kSilver);
        // The species is copied into the handler because the game data is a local of
        // BuildViewsScene and is gone by the time a card is pressed.
        card.AddComponent<UIButton>().onClick.Subscribe([&card, dino, onPick] {
            PressFeedback(card);
            onPick(dino);
        });
    }
    Button(root, "BackButton", "BACK", {0, 1}, {200, 70}, {40, -40}, kAccent, back);
    return view;
}

View& BuildPopup(Node& manager, const std::function<void()>& close) {
    View& view = ScreenView(manager, "NotEnoughCash", true);
    Node& root = view.GetNode();
    root.AddComponent<UIImage>().color = {0, 0, 0, 0.55f};  // dims what lies under it
    Node& panel = Panel(root, "Panel", {0.5f, 0.5f}, {600, 320}, {0, 30}, kPaper);
    Node& header = Panel(panel, "Header", {0.5f, 0}, {600, 80}, {0, 0}, kAccent);
    Label(header, "Text", "NOT ENOUGH GOLD", 40, kWhite);
    Node& message = Box(panel, "Message", {0.5f, 0}, {520, 110}, {0, 95});
    Label(message, "Text", "Earn more in the wild, or watch an ad to unlock it for this run.", 26,
          kInk);
    Button(panel, "OkButton", "OK", {0.5f, 1}, {220, 70}, {0, -24}, {0.27f, 0.58f, 0.30f, 1},
           close);
    return view;
}

// The run-wide services the views read, as the front-end scene would hold them.
void EnsureServices(const GameData& data) {
    CurrencyManager::Instance();
    RuntimeDataHandler& record = *RuntimeDataHandler::Instance();
    const int index = record.GetCreatureIndex();
    // A name already on record is kept. An empty one is filled in from the recorded index, unless
    // that lies outside the species list, as it does for any index when no data was loaded.
    if (record.GetDinoName().empty() && index >= 0 && index < static_cast<int>(data.species.size()))
        record.SetDinoName(data.species[static_cast<std::size_t>(index)].dinoName);
    ScreenFader::Instance();
}

}  // namespace

void BuildViewsScene(Scene& scene) {
    Engine& engine = scene.engine();
    // The UISystem belongs to the engine and not to the scene, so building the scene again finds
    // the module in place and adds no second one.
    if (!engine.GetModule<UISystem>()) engine.AddModule(std::make_unique<UISystem>());
    GameData data;
    // Without shipped data the set stays empty: Home then has blank cards, Species has none, and
    // the rest of the scene is built as usual.
    if (const std::optional<GameData> shipped = LoadShippedGameData()) data = *shipped;
    EnsureServices(data);

    // The backdrop has a canvas of its own beneath the views, so it stays in place while they
    // change.
    Node& backdrop = scene.CreateNode("Backdrop");
    backdrop.AddComponent<UICanvas>();
    backdrop.AddComponent<UIImage>().color = kBackdrop;

    Node& managerNode = scene.CreateNode("Views");
    managerNode.SetActive(false);  // wired up first, started as one
    managerNode.AddComponent<UICanvas>().sortOrder = 10;
    ViewManager& manager = managerNode.AddComponent<ViewManager>();
    ViewsTour& tour = managerNode.AddComponent<ViewsTour>();
    // The callbacks keep a Ref and ask it for the tour at each press, so they do nothing to a tour
    // that no longer exists.
    Ref<ViewsTour> tourRef = &tour;
    // Wraps an action so that it stops the tour first. The species cards do the same inside their
    // own handler, since that one takes the picked species as an argument.
    const auto byHand = [tourRef](std::function<void()> action) {
        return [tourRef, action = std::move(action)] {
            if (ViewsTour* t = tourRef.Get()) t->Stop();
            action();
        };
    };

    // Views are looked up when a button is pressed: they are built one after the other.
    auto views = std::make_shared<std::array<Ref<View>, 2>>();  // species, popup
    // The callback copies the shared pointer, which keeps the array alive after this function
    // returns. Slot 0 is still empty here and is read only when the button is pressed.
    View& home =
        BuildHome(managerNode, data,
                  byHand([views] { ViewManager::ShowWithTransition((*views)[0].Get(), true); }));
    View& species = BuildSpecies(
        managerNode, data,
        [views, tourRef](const DinoData& dino) {
            if (ViewsTour* t = tourRef.Get()) t->Stop();
            CurrencyManager& currency = *CurrencyManager::Instance();
            // An owned species passes whatever its price: with a price of 500 and nothing in the
            // purse its name is still recorded. The others need enough of their own currency, or
            // the popup opens and the recorded name stays as it was.
            if (dino.unlockType == UnlockType::Owned ||
                currency.HasEnough(dino.currencyType, dino.price)) {
                RuntimeDataHandler::Instance()->SetDinoName(dino.dinoName);
                return;
            }
            if (View* popup = (*views)[1].Get()) {
                ViewManager::Show(popup, true, 0);
                // Only the panel pops in; the dimming image is on the popup's root and is not part
                // of the animation.
                if (Node* panel = popup->GetNode().Find("Panel")) PopIn(*panel, kPopInSeconds);
            }
        },
        byHand([] { ViewManager::ShowLastWithTransition(); }));
    View& popup = BuildPopup(managerNode, byHand([] { ViewManager::ShowLast(0); }));
    BuildTopBar(managerNode, manager);  // last: painted above the screens
    (*views)[0] = &species;
    (*views)[1] = &popup;
    manager._startingView = &home;
    tour.species = &species;
    tour.popup = &popup;
    // The components under this node start from here on, so the array, the starting view and the
    // tour's two targets all have to be set before it.
    managerNode.SetActive(true);
}

}  // namespace dinosim
