// The creature manager's overlay, drawn each GUI pass: the status HUD of the followed creature
// and the frame counter; while the cursor is free, the sandbox tool bar (File, Creatures,
// Options, Help) with the creature browser and editor, the spawn panel and the option toggles.
// Screen pixels, y down; W and H are the screen's size.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "creature/creature.h"
#include "creature/manager.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/gui/gui.h"
#include "platform/gui/gui_context.h"
#include "platform/input/input.h"
#include "platform/math/math.h"
#include "platform/scene/scene_manager.h"

namespace dinosim {

namespace {

// GUI::SetColor stays in force for later drawing, so the functions below set kWhite again once
// their coloured parts are done.
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kGreen{0, 1, 0, 1};
constexpr Color kYellow{1, 0.92156863f, 0.015686275f, 1};
constexpr Color kGrey{0.5f, 0.5f, 0.5f, 1};
constexpr Color kCyan{0, 1, 1, 1};
constexpr Color kRed{1, 0, 0, 1};
constexpr Color kBlack{0, 0, 0, 1};
constexpr Color kOrange{1, 0.6f, 0, 1};

// Indexed by the body texture number. DrawEditor clamps to 0..2 and cycles modulo 3, so a further
// name needs both changed.
constexpr const char* kSkinNames[] = {"SkinA", "SkinB", "SkinC"};

// A number as the overlay prints it: to `decimals` places, midpoints to even.
std::string Fixed(float value, int decimals) {
    // Rounding happens here and not in snprintf, so that exact midpoints go to the even digit:
    // 0.125 to two places becomes 12.5, then 12, and prints "0.12", while 0.375 prints "0.38".
    const double scale = std::pow(10.0, decimals);
    const double rounded = std::nearbyint(static_cast<double>(value) * scale) / scale;
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, rounded);
    return text;
}

// Whole numbers print without decimals ("60"), others as they are.
std::string Plain(float value) {
    // 60 prints as "60" and 0.5 as "0.50", since Fixed pads to two places.
    if (value == std::floor(value)) return std::to_string(static_cast<long long>(value));
    return Fixed(value, 2);
}

// One status bar: its black background and the value's length in its colour.
void Bar(const Manager& m, float W, float H, Vec2 at, float value, Color colour) {
    GUI::SetColor(kBlack);
    // The background is as long as a value of 100: at a width of 1920 it takes 384 pixels, and a
    // value of 50 covers 192 of them.
    GUI::DrawTexture({at.x, at.y, W * 0.2f, H / 100}, m.icons, {0, 0, 0.1f, 0.1f});
    GUI::SetColor(colour);
    GUI::DrawTexture({at.x, at.y, W * 0.002f * value, H / 100}, m.icons, {0, 0, 0.1f, 0.1f});
    GUI::SetColor(kWhite);
}

void DrawHud(const Manager& m, float W, float H, const Creature& c) {
    const float icon = W / 48;
    // Quadrants of the icon sheet in texture coordinates (v up): upper left, upper right,
    // lower right, lower left.
    GUI::DrawTexture({W / 4, H / 1.1f, icon, icon}, m.icons, {0, 0.5f, 0.5f, 0.5f});
    GUI::DrawTexture({W / 2, H / 1.1f, icon, icon}, m.icons, {0.5f, 0.5f, 0.5f, 0.5f});
    GUI::DrawTexture({W / 2, H / 1.05f, icon, icon}, m.icons, {0.5f, 0, 0.5f, 0.5f});
    GUI::DrawTexture({W / 4, H / 1.05f, icon, icon}, m.icons, {0, 0, 0.5f, 0.5f});
    // A bar in trouble is red only while c.loop is at most 25 and has its usual colour otherwise,
    // so the flashing follows the creature's own counter.
    const bool blink = c.loop <= 25;
    // This drives the health bar, which therefore turns red when food, stamina or water is exactly
    // 0, not when health is low. The other three warn below 25.
    const bool starving = c.food == 0 || c.stamina == 0 || c.water == 0;
    Bar(m, W, H, {W / 3.5f, H / 1.09f}, c.health, starving && blink ? kRed : kGreen);
    Bar(m, W, H, {W / 1.85f, H / 1.09f}, c.food, c.food < 25 && blink ? kRed : kYellow);
    Bar(m, W, H, {W / 1.85f, H / 1.04f}, c.water, c.water < 25 && blink ? kRed : kCyan);
    Bar(m, W, H, {W / 3.5f, H / 1.04f}, c.stamina, c.stamina < 25 && blink ? kRed : kGrey);
}

void ModeButton(Manager& m, float x, float W, const char* label, int mode) {
    // The colour is chosen before the button is handled, so a newly pressed mode turns green on
    // the next pass.
    GUI::SetColor(m.cameraMode == mode ? kGreen : kYellow);
    if (GUI::Button({x, 5, W / 16 - 4, 20}, label)) m.cameraMode = mode;
    GUI::SetColor(kWhite);
}

void DrawTopBar(Manager& m, float W, Creature* selected) {
    if (selected && m.cameraMode != 0) {
        GUI::Box({0, 0, W, 50}, selected->GetNode().name());
    } else {
        GUI::Box({0, 0, W, 50});
    }
    // No mode buttons without a creature: StepCamera forces mode 0 in that case, so a choice made
    // here would not last.
    if (!selected) return;
    ModeButton(m, 0, W, "Free", 0);
    ModeButton(m, 1.5f * W / 16, W, "Follow", 1);
    ModeButton(m, 3 * W / 16, W, "POV", 2);
}

void DrawFile(float W, float H) {
    if (GUI::Button({W / 2 - 60, H / 2 - 35, 120, 30}, "Reset")) {
        if (Engine* engine = Engine::TryCurrent()) {
            // Loading the active scene again by its own name is what makes this a reset.
            engine->scenes().LoadScene(engine->activeScene().name());
        }
    }
    if (GUI::Button({W / 2 - 60, H / 2 + 5, 120, 30}, "Quit")) {
        if (Engine* engine = Engine::TryCurrent()) engine->RequestQuit(0);
    }
}

// Destroys the creature at `index` and drops it from the registry.
void RemoveAt(Manager& m, int index) {
    // `selected` is not touched here. Each caller has to bring it back in line with the shortened
    // list.
    if (index < 0 || index >= static_cast<int>(m.creaturesList.size())) return;
    // An entry whose node is already gone is still erased below.
    if (Node* node = m.creaturesList[index].Get()) node->Destroy();
    m.creaturesList.erase(m.creaturesList.begin() + index);
}

float Slider(float y, float width, const std::string& caption, float value, float min, float max) {
    GUI::Label({5, y, width, 20}, caption);
    // Caption and slider take 40 pixels together; callers advance by 45, which leaves a gap of 5.
    return GUI::HorizontalSlider({5, y + 20, width, 20}, value, min, max);
}

void DrawEditor(Manager& m, float W, float H, Creature& c) {
    const int count = static_cast<int>(m.creaturesList.size());
    const float width = W / 4;
    // The arrows change only the index. `c` is still the creature passed in, so the rest of this
    // pass edits that one, and the newly selected creature appears on the next pass.
    if (GUI::Button({5, 80, 30, 20}, "<<")) m.SelectPrevious();
    if (GUI::Button({40, 80, width - 80, 20},
                    "Browse : " + std::to_string(m.selected + 1) + "/" + std::to_string(count))) {
        m.browser = true;
    }
    if (GUI::Button({width - 35, 80, 30, 20}, ">>")) m.SelectNext();

    const float inner = width - 30;
    // The content height of 560 has to hold every row: with the A.I. row present, the last slider
    // starts at 465 and ends at 505. One more slider still fits, a second would need a larger
    // value.
    m.scroll1 =
        GUI::BeginScrollView({0, 105, width, 3 * H / 4 - 110}, m.scroll1, {0, 0, inner, 560});
    const bool ai = c.useAI;
    const bool toAI = GUI::Toggle({5, 0, inner, 20}, ai, ai ? "A.I." : "Player");
    // SetAI runs only on an actual change, not on every pass. The test below reads c.useAI afresh,
    // because the call may have altered it.
    if (toAI != ai) c.SetAI(toAI);
    float y = 25;
    if (c.useAI) {
        GUI::Box({5, y, inner, 20}, "A.I. : " + c.behavior);
        y += 25;
    }
    const int skin = static_cast<int>(c.bodyTexture);
    if (GUI::Button({5, y, inner, 20},
                    std::string("Body Skin : ") + kSkinNames[std::clamp(skin, 0, 2)])) {
        // SetMaterials takes both indices, so the one that does not change is passed along. The
        // body skin cycles 0, 1, 2, 0, and the eyes go from 15 back to 0.
        c.SetMaterials((skin + 1) % 3, static_cast<int>(c.eyesTexture));
    }
    y += 25;
    const int eyes = static_cast<int>(c.eyesTexture);
    if (GUI::Button({5, y, inner, 20}, "Eyes Skin : Type" + std::to_string(eyes))) {
        c.SetMaterials(static_cast<int>(c.bodyTexture), (eyes + 1) % 16);
    }
    y += 30;
    const float scale = Slider(y, inner, "Scale : " + Fixed(c.size, 2), c.size, 0.1f, 1);
    // The scale is applied only when the slider has moved, rounded to hundredths: 0.537 becomes
    // 0.54. The values below are plain fields and are simply written back on each pass.
    if (scale != c.size) c.SetScale(std::round(scale * 100) / 100);
    y += 45;
    c.animSpeed = Slider(y, inner, "Animation Speed : " + Fixed(c.animSpeed, 2), c.animSpeed, 0, 2);
    y += 45;
    c.health = Slider(y, inner, "Health : " + Fixed(c.health, 1), c.health, 0, 100);
    y += 45;
    c.food = Slider(y, inner, "Food : " + Fixed(c.food, 1), c.food, 0, 100);
    y += 45;
    c.water = Slider(y, inner, "Water : " + Fixed(c.water, 1), c.water, 0, 100);
    y += 45;
    c.stamina = Slider(y, inner, "Stamina : " + Fixed(c.stamina, 1), c.stamina, 0, 100);
    y += 45;
    c.damageMultiplier =
        Slider(y, inner, "Damages X" + Fixed(c.damageMultiplier, 2), c.damageMultiplier, 1, 10);
    y += 45;
    c.armorMultiplier =
        Slider(y, inner, "Armor X" + Fixed(c.armorMultiplier, 2), c.armorMultiplier, 1, 10);
    y += 45;
    c.jumpMultiplier =
        Slider(y, inner, "Jump X" + Fixed(c.jumpMultiplier, 2), c.jumpMultiplier, 1, 10);
    // Closes the view opened above; a return added between the two would leave it open.
    GUI::EndScrollView();
}

void DrawBrowser(Manager& m, float W, float H) {
    const float width = W / 4;
    const int count = static_cast<int>(m.creaturesList.size());
    if (GUI::Button({5, 80, width - 10, 20}, "Close Browser")) m.browser = false;
    GUI::Box({5, 105, width - 10, 20}, "Creatures : " + std::to_string(count));
    const float viewHeight = 3 * H / 4 - 135;
    // Each creature takes 40 pixels, two lines of 20, and the row arithmetic below relies on that
    // height.
    m.scroll2 = GUI::BeginScrollView({0, 130, width, viewHeight}, m.scroll2,
                                     {0, 0, width - 20, 40.0f * count});
    // Only the rows in view are drawn.
    const int first = std::max(0, static_cast<int>(m.scroll2.y / 40));
    // Rows cut by either edge are included. With a scroll of 100 and a view 675 high, rows 2 to 19
    // are drawn, as 100 / 40 and 775 / 40 are cut to whole numbers.
    const int last = std::min(count - 1, static_cast<int>((m.scroll2.y + viewHeight) / 40));
    for (int i = first; i <= last && i < static_cast<int>(m.creaturesList.size()); ++i) {
        Node* node = m.creaturesList[i].Get();
        const Creature* c = node ? node->GetComponent<Creature>() : nullptr;
        // An entry without a live creature leaves a blank row, while the others keep their numbers
        // and places.
        if (!c) continue;
        const float y = 40.0f * i;
        GUI::SetColor(i == m.selected ? kWhite : kGrey);
        GUI::Label({5, y, 30, 20}, std::to_string(i + 1) + ". ");
        if (GUI::Button({35, y, 20, 20}, "X")) {
            RemoveAt(m, i);
            const int newLast = static_cast<int>(m.creaturesList.size()) - 1;
            // Keeps the selection in step: with 3 selected and row 1 removed it becomes 2.
            // Removing the only creature leaves newLast at -1, so 0 drops to -1, which
            // SelectedCreature treats as nothing selected.
            if ((m.selected >= i && m.selected > 0) || m.selected > newLast) --m.selected;
            GUI::SetColor(kWhite);
            // The loop must stop here: `node` and `c` belong to the creature just destroyed, and
            // `last` was worked out for the longer list. A break, unlike a return, still reaches
            // EndScrollView.
            break;
        }
        if (GUI::Button({60, y, width - 140, 20}, node->name())) {
            // Picking the name selects and follows the creature. "Edit" leaves the camera mode
            // alone and closes the browser, so the editor takes its place on the next pass.
            m.selected = i;
            m.cameraMode = 1;
        }
        if (GUI::Button({width - 75, y, 45, 20}, "Edit")) {
            m.selected = i;
            m.browser = false;
        }
        GUI::Label({5, y + 20, width - 80, 20},
                   c->behavior + " " + std::to_string(static_cast<int>(c->behaviorCount)));
        auto bar = [&](float x, float yy, float value, Color colour) {
            GUI::DrawRect({x, yy, 50, 4}, kBlack);
            // Half a pixel per point, so a value of 100 fills the 50 pixel background.
            GUI::DrawRect({x, yy, value * 0.5f, 4}, colour);
        };
        bar(width - 130, y + 24, c->health, kGreen);
        bar(width - 75, y + 24, c->food, kYellow);
        if (!c->canSwim) {
            bar(width - 130, y + 32, c->water, kCyan);
            bar(width - 75, y + 32, c->stamina, kGrey);
        }
        GUI::SetColor(kWhite);
    }
    GUI::EndScrollView();
}

void DrawSpawnPanel(Manager& m, float W, float H) {
    const float width = W / 4;
    const GuiRect panel{0, 3 * H / 4, width, H / 4};
    // -2 means the panel is folded down to its one button; opening sets -1, and the X button folds
    // it again.
    if (m.addCreatureTab == -2) {
        if (GUI::Button({5, panel.y + 5, width - 10, 25}, "Add a new creature"))
            m.addCreatureTab = -1;
        return;
    }
    GUI::Box(panel, "Spawn Settings");
    if (GUI::Button({width - 25, panel.y + 2, 20, 20}, "X")) {
        m.addCreatureTab = -2;
        return;
    }
    float y = panel.y + 25;
    m.spawnAI = GUI::Toggle({5, y, width - 10, 20}, m.spawnAI, " Spawn with AI ");
    m.rndSkin = GUI::Toggle({5, y + 22, width - 10, 20}, m.rndSkin, " Random skin");
    m.rndSize = GUI::Toggle({5, y + 44, width / 2, 20}, m.rndSize, " Random size");
    if (m.rndSize && GUI::Button({width / 2 + 5, y + 44, width / 2 - 10, 20},
                                 "Span : " + std::to_string(m.rndSizeSpan))) {
        // Cycles 1 to 5: 4 gives 5, and 5 gives 5 % 5 + 1 = 1.
        m.rndSizeSpan = m.rndSizeSpan % 5 + 1;
    }
    m.rndSetting =
        GUI::Toggle({5, y + 66, width - 10, 20}, m.rndSetting, " Random status settings");

    const int count = static_cast<int>(m.collectionList.size());
    GUI::Box({width, 50, W - width, H - 50},
             "Select a specie. " + std::to_string(count) + " creature(s) available.");
    // At a height of 1080 a column holds 30 buttons, so entry 31 lands in the second column,
    // second row. The lower bound of 1 keeps the division and remainder below from dividing by
    // zero in a very low window.
    const int perColumn = std::max(1, static_cast<int>(std::floor(H / 36)));
    for (int i = 0; i < count; ++i) {
        const float x = width + 10 + 200.0f * static_cast<float>(i / perColumn);
        const float by = 75 + 30.0f * static_cast<float>(i % perColumn);
        // The kinds list may be shorter than the collection. The default has all flags false and
        // so ends up orange.
        const Manager::TemplateKind kind = i < static_cast<int>(m.collectionKinds.size())
                                               ? m.collectionKinds[i]
                                               : Manager::TemplateKind{};
        // The first match decides: a herbivore that can fly is green, not yellow.
        GUI::SetColor(kind.herbivorous ? kGreen
                      : kind.canFly    ? kYellow
                      : kind.canSwim   ? kCyan
                                       : kOrange);
        const bool pressed = GUI::Button({x, by, 180, 25}, m.collectionList[i]);
        GUI::SetColor(kWhite);
        if (!pressed) continue;
        const Node& rig = m.GetNode();
        // Ten units ahead of the camera. The point may lie under the terrain, as SpawnCreature
        // lifts it.
        const Vec3 at = rig.position() + Rotate(rig.rotation(), kForward) * 10.0f;
        Creature* c = m.SpawnCreature(m.collectionList[i], at, Quat(1, 0, 0, 0), m.spawnAI,
                                      m.rndSkin, false, m.rndSetting, m.rndSizeSpan);
        // Random size is passed as false above, which makes SpawnCreature set a scale of 1; this
        // line then replaces it. Without random size the panel uses 0.5, the middle of the random
        // range.
        if (c) c->SetScale(m.rndSize ? Manager::RandomSpawnScale(m.rndSizeSpan) : 0.5f);
    }
}

void DrawCreatures(Manager& m, float W, float H) {
    const float width = W / 4;
    GUI::Box({0, 50, width, 3 * H / 4 - 50});
    Creature* c = m.SelectedCreature();
    if (!c) {
        GUI::Label({5, 55, width - 10, 20}, "None");
    } else {
        Node& node = c->GetNode();
        const std::string name = GUI::TextField({5, 55, width - 40, 20}, node.name());
        // The field returns the current text on each pass, so the node is renamed only when the
        // text differs.
        if (name != node.name()) node.SetName(name);
        if (GUI::Button({width - 30, 55, 25, 20}, "X")) {
            RemoveAt(m, m.selected);
            // With the list empty there is nothing to step to, and the spawn panel is skipped for
            // this one pass. On the next, no creature is selected and the panel is drawn again.
            if (m.creaturesList.empty()) return;
            // After the erase the next creature sits at the old index, so this steps to the one
            // before: removing 2 selects 1, and removing 0 wraps to the last.
            m.SelectPrevious();
            // The creature has been destroyed, so neither the editor nor the browser may be drawn
            // with it in this pass.
            c = nullptr;
        }
        if (c) {
            if (m.browser) {
                DrawBrowser(m, W, H);
            } else {
                DrawEditor(m, W, H, *c);
            }
        }
    }
    // Drawn with or without a selected creature, so an empty scene can still be filled.
    DrawSpawnPanel(m, W, H);
}

void DrawOptions(Manager& m, float W, float H) {
    // Centres three boxes, each 150 wide and 220 high, as one block of 450 by 220.
    const float x = W / 2 - 225, y = H / 2 - 110;
    GUI::Box({x, y, 150, 220}, "Screen");
    const bool full = GUI::Toggle({x + 5, y + 30, 140, 20}, Input::FullScreen(), " Fullscreen");
    // Called only when the toggle differs from the present state, not on each pass.
    if (full != Input::FullScreen()) Input::SetFullScreen(full);
    m.showFPS = GUI::Toggle({x + 5, y + 55, 140, 20}, m.showFPS, " Show Fps");
    m.showGUI = GUI::Toggle({x + 5, y + 80, 140, 20}, m.showGUI, " Show GUI");

    GUI::Box({x + 150, y, 150, 220}, "Controls");
    m.invertYAxis = GUI::Toggle({x + 155, y + 30, 140, 20}, m.invertYAxis, " Invert Y Axe");
    GUI::Label({x + 155, y + 55, 140, 20}, "Sensivity");
    m.sensivity = GUI::HorizontalSlider({x + 155, y + 80, 140, 20}, m.sensivity, 0.1f, 10);

    GUI::Box({x + 300, y, 150, 220}, "Creatures");
    m.useIK = GUI::Toggle({x + 305, y + 30, 140, 20}, m.useIK, " Use IK");
    m.useRaycast = GUI::Toggle({x + 305, y + 55, 140, 20}, m.useRaycast, " Use Raycast");
    m.realtimeGame = GUI::Toggle({x + 305, y + 80, 140, 20}, m.realtimeGame, " Realtime Game");
    // FixedUpdate makes the same call, but doing it here lets frozen creatures resume without
    // waiting for the next physics step.
    m.NoteRealtimeSetting();
}

// The controls, written beside the picture of them.
constexpr const char* kHelpLines[] = {
    "W A S D / stick : move (relative to the camera)",
    "Left Shift : run        Space : jump, climb, rise",
    "Left Ctrl : crouch, dive    left button : attack",
    "right button : free turn    middle button : head look",
    "E : idle    F : eat or drink    Q : sleep    R : invert",
    "C : camera mode    X / Y : previous / next creature",
    "Esc : free the cursor for these tools; click : look again",
};

void DrawHelp(const Manager& m, float W, float H) {
    GUI::Box({0, 50, W, H - 50}, "Controls");
    // The picture takes half the screen up to 512 pixels and is drawn twice as wide as high: at a
    // width of 1920 it is 512 by 256, with the text starting at 542.
    const float pictureWidth = std::min(W * 0.5f, 512.0f);
    GUI::DrawTexture({10, 80, pictureWidth, pictureWidth / 2}, m.helpscreen);
    float y = 80;
    for (const char* line : kHelpLines) {
        GUI::Label({pictureWidth + 30, y, W - pictureWidth - 40, 20}, line);
        y += 24;
    }
}

}  // namespace

void Manager::OnGUI() {
    if (!useManager) return;
    DrawOverlay();
}

void Manager::DrawOverlay() {
    const GuiContext* gui = GuiContext::Current();
    if (!gui) return;
    const float W = gui->screenSize().x, H = gui->screenSize().y;
    Creature* selectedCreature = SelectedCreature();
    if (!Input::CursorLocked()) {
        DrawTopBar(*this, W, selectedCreature);
        GUI::SetColor(kYellow);
        // The chosen tab persists in toolBarTab, with -1 for none, which falls to the default case
        // below. UpdateCursor reads the same value: an open tab keeps clicks from locking the
        // cursor, and Escape closes it first.
        toolBarTab =
            GUI::Toolbar({0, 30, W, 20}, toolBarTab, {"File", "Creatures", "Options", "Help"});
        GUI::SetColor(kWhite);
        switch (toolBarTab) {
            case 0:
                DrawFile(W, H);
                break;
            case 1:
                DrawCreatures(*this, W, H);
                break;
            case 2:
                DrawOptions(*this, W, H);
                break;
            case 3:
                DrawHelp(*this, W, H);
                break;
            default:
                break;
        }
        // The tabs may have destroyed the creature or changed the selection, so the pointer
        // fetched before them must not be used for the HUD.
        selectedCreature = SelectedCreature();
    }
    // The HUD belongs to follow mode alone; in free flight and point of view it stays hidden even
    // with showGUI on.
    if (selectedCreature && showGUI && cameraMode == 1) DrawHud(*this, W, H, *selectedCreature);
    if (showFPS) {
        GUI::SetFontScale(0.8f);  // fits its 55 pixels
        GUI::Label({W - 60, 1, 55, 20}, "Fps : " + Plain(fps));
        GUI::SetFontScale(1);
    }
}

}  // namespace dinosim
