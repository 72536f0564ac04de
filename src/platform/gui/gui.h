#pragma once
// The immediate-mode GUI that components call from OnGUI(): widgets in pixel rectangles (origin
// top left, y down), drawn and hit-tested by Dear ImGui. Each call draws the widget this frame
// and returns what the player did to it:
//
//   void OnGUI() override {
//       GUI::Box({10, 10, 200, 90}, "Debug");
//       if (GUI::Button({20, 40, 80, 24}, "Spawn")) Spawn();
//       godMode_ = GUI::Toggle({110, 40, 90, 24}, godMode_, "God mode");
//   }
//
// Widgets are told apart by their label and rectangle, so keep both stable while a widget is
// held (a dragged slider). Outside a GUI frame, and headless, calls draw nothing and report no
// change (headless they honour an injected click, see gui_context.h). Inside a scroll view,
// rectangles are relative to the view's content.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/gui_rect.h"
#include "platform/math/types.h"

namespace dinosim {
class Texture2D;
}

namespace dinosim::GUI {

// A framed panel with `text` centred at its top.
void Box(const GuiRect& rect, std::string_view text = {});
// Text wrapped inside the rectangle.
void Label(const GuiRect& rect, std::string_view text);
// True in the frame the button is clicked.
bool Button(const GuiRect& rect, std::string_view text);
// The new value: flipped in the frame it is clicked.
bool Toggle(const GuiRect& rect, bool value, std::string_view text);
// The new value in [min, max].
float HorizontalSlider(const GuiRect& rect, float value, float min, float max);
// The edited text, at most `maxLength` bytes when maxLength > 0.
std::string TextField(const GuiRect& rect, const std::string& text, int maxLength = 0);
// The selected index after this frame (a row of buttons, one per label).
int Toolbar(const GuiRect& rect, int selected, const std::vector<std::string>& labels);

// A filled rectangle in `color` (not tinted), corners rounded by `rounding` pixels.
void DrawRect(const GuiRect& rect, Color color, float rounding = 0);
// `texture` stretched over the rectangle, tinted by the current colour; `uv` picks the part
// of the texture shown (texture coordinates, v up, as textures store them). A null texture
// fills the rectangle with the tint.
void DrawTexture(const GuiRect& rect, const std::shared_ptr<Texture2D>& texture,
                 const GuiRect& uv = {0, 0, 1, 1});

// A clipped, scrollable area at `position` showing content of `viewRect`'s size; returns the
// scroll offset after this frame. Pair with EndScrollView.
Vec2 BeginScrollView(const GuiRect& position, Vec2 scroll, const GuiRect& viewRect);
void EndScrollView();

// Tint for the widgets that follow (alpha fades them); reset every frame.
void SetColor(Color color);
Color GetColor();
// Disabled widgets are drawn greyed and never report a change; reset every frame.
void SetEnabled(bool enabled);
bool IsEnabled();
// Text scale for the widgets that follow; reset every frame.
void SetFontScale(float scale);

}  // namespace dinosim::GUI
