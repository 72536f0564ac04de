/*
 * Turns widget calls into Dear ImGui items or draw-list shapes or, headless, into records and
 * answers to an injected click. A widget asks Frame() for an open pass, shifts its rectangle by
 * the current scroll origin and reports itself to the recorder before it draws or consults
 * TakeClick. Tint, enabled state and font scale live in the current GuiContext, so a setter
 * affects the calls after it. Widget surrounds ImGui items with matching pushes and pops, while
 * Box, DrawRect and DrawTexture write to the window's draw list and apply colour themselves.
 */
#include "platform/gui/gui.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <functional>

#include "platform/gui/gui_context.h"

namespace dinosim::GUI {

namespace {

// The live context when a GUI frame is open, else null: every widget is then a no-op.
GuiContext* Frame() {
    GuiContext* gui = GuiContext::Current();
    return gui && gui->inFrame() ? gui : nullptr;
}

// The origin is zero outside a scroll view; inside one it already includes the scroll offset, so
// nested views add up.
GuiRect OnScreen(const GuiContext& gui, const GuiRect& rect) {
    return rect.Offset(gui.origin());
}

ImVec2 ToIm(Vec2 v) {
    return {v.x, v.y};
}

// Multiplies channel by channel, so a style alpha of 0.5 under a tint alpha of 0.5 gives 0.25.
// Shapes put straight on the draw list need this because they bypass the style values that Widget
// pushes.
ImU32 Tinted(const GuiContext& gui, ImGuiCol colour) {
    ImVec4 c = ImGui::GetStyleColorVec4(colour);
    c.x *= gui.color.r;
    c.y *= gui.color.g;
    c.z *= gui.color.b;
    c.w *= gui.color.a;
    return ImGui::ColorConvertFloat4ToU32(c);
}

// Scopes one ImGui widget: position, identity, tint, font scale and disabled state.
class Widget {
  public:
    Widget(GuiContext& gui, const GuiRect& screen, std::string_view label) {
        // Position is mixed into the identity so that two buttons with the same label stay
        // separate. Moving a widget or changing its label gives ImGui a new identity, which loses
        // a drag or keyboard focus in progress.
        const std::size_t id = std::hash<std::string_view>()(label) ^
                               (std::hash<float>()(screen.x) * 31 + std::hash<float>()(screen.y));
        ImGui::PushID(static_cast<int>(id));
        ImGui::SetCursorScreenPos(ImVec2(screen.x, screen.y));
        ImGui::SetWindowFontScale(gui.fontScale);
        ImGui::PushStyleVar(ImGuiStyleVar_Alpha, std::clamp(gui.color.a, 0.0f, 1.0f));
        // Alpha stays 1 here because the style alpha pushed above already fades the text; using
        // the tint's alpha too would apply it twice.
        ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(gui.color.r, gui.color.g, gui.color.b, 1));
        ImGui::BeginDisabled(!gui.enabled);
    }
    ~Widget() {
        // Undone in the reverse order of the constructor, as ImGui's nested scopes require.
        ImGui::EndDisabled();
        ImGui::PopStyleColor();
        ImGui::PopStyleVar();
        ImGui::PopID();
    }
};

void Record(GuiContext& gui, GuiRecord::Kind kind, const GuiRect& screen, std::string_view text,
            Color color) {
    if (gui.recorder) gui.recorder({kind, screen, std::string(text), color});
}

void Record(GuiContext& gui, GuiRecord::Kind kind, const GuiRect& screen, std::string_view text) {
    Record(gui, kind, screen, text, gui.color);
}

ImU32 ToImColor(Color c) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a));
}

std::string Visible(std::string_view text) {
    // "##" would hide the rest of a label from ImGui; our labels are shown as written.
    std::string out(text);
    // "a##b" becomes "a# #b". The search resumes on the second '#' of the replacement, so "###" is
    // caught again and ends as "# # #".
    for (std::size_t at = out.find("##"); at != std::string::npos; at = out.find("##", at + 2)) {
        out.replace(at, 2, "# #");
    }
    return out;
}

}  // namespace

void Box(const GuiRect& rect, std::string_view text) {
    GuiContext* gui = Frame();
    if (!gui) return;
    const GuiRect r = OnScreen(*gui, rect);
    Record(*gui, GuiRecord::Kind::Box, r, text);
    if (gui->headless()) return;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 a(r.x, r.y), b(r.x + r.width, r.y + r.height);
    draw->AddRectFilled(a, b, Tinted(*gui, ImGuiCol_WindowBg), 3.0f);
    draw->AddRect(a, b, Tinted(*gui, ImGuiCol_Border), 3.0f);
    if (text.empty()) return;
    const std::string shown(text);
    const float scale = gui->fontScale;
    const ImVec2 size = ImGui::CalcTextSize(shown.c_str());
    // Text wider than the box starts at its left edge instead of sticking out on both sides.
    const ImVec2 at(r.x + std::max(0.0f, (r.width - size.x * scale) * 0.5f), r.y + 4);
    draw->AddText(ImGui::GetFont(), ImGui::GetFontSize() * scale, at, Tinted(*gui, ImGuiCol_Text),
                  shown.c_str());
}

void Label(const GuiRect& rect, std::string_view text) {
    GuiContext* gui = Frame();
    if (!gui) return;
    const GuiRect r = OnScreen(*gui, rect);
    Record(*gui, GuiRecord::Kind::Label, r, text);
    if (gui->headless()) return;
    Widget scope(*gui, r, text);
    ImGui::PushClipRect(ImVec2(r.x, r.y), ImVec2(r.x + r.width, r.y + r.height), true);
    // ImGui measures the wrap position from the window's left edge, not the screen's, so the
    // window position is subtracted.
    ImGui::PushTextWrapPos(r.x + r.width - ImGui::GetWindowPos().x);
    // The explicit end is needed because a string_view need not be null-terminated; a '%' in the
    // text is also shown as it is.
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::PopTextWrapPos();
    ImGui::PopClipRect();
}

bool Button(const GuiRect& rect, std::string_view text) {
    GuiContext* gui = Frame();
    if (!gui) return false;
    const GuiRect r = OnScreen(*gui, rect);
    Record(*gui, GuiRecord::Kind::Button, r, text);
    if (gui->headless()) return gui->TakeClick(r);
    Widget scope(*gui, r, text);
    return ImGui::Button(Visible(text).c_str(), ImVec2(r.width, r.height));
}

bool Toggle(const GuiRect& rect, bool value, std::string_view text) {
    GuiContext* gui = Frame();
    if (!gui) return value;
    const GuiRect r = OnScreen(*gui, rect);
    Record(*gui, GuiRecord::Kind::Toggle, r, text);
    // The click is used up by TakeClick, so an overlapping widget called later this frame does not
    // see it.
    if (gui->headless()) return gui->TakeClick(r) ? !value : value;
    Widget scope(*gui, r, text);
    bool v = value;
    ImGui::Checkbox(Visible(text).c_str(), &v);
    return v;
}

float HorizontalSlider(const GuiRect& rect, float value, float min, float max) {
    GuiContext* gui = Frame();
    if (!gui) return value;
    const GuiRect r = OnScreen(*gui, rect);
    Record(*gui, GuiRecord::Kind::Slider, r, {});
    if (gui->headless()) {
        Vec2 at;
        if (!gui->TakeClick(r, &at) || r.width <= 0) return value;
        // The click's place along the track sets the value: for a slider at x 100, 200 wide, with
        // range 0 to 10, a click at x 150 gives 0.25 of the way, so 2.5.
        return min + (max - min) * std::clamp((at.x - r.x) / r.width, 0.0f, 1.0f);
    }
    // A fixed label leaves the identity to the position alone, so a changing value does not
    // interrupt a drag.
    Widget scope(*gui, r, "slider");
    float v = value;
    ImGui::SetNextItemWidth(r.width);
    ImGui::SliderFloat("##slider", &v, min, max, "%.2f");
    return v;
}

std::string TextField(const GuiRect& rect, const std::string& text, int maxLength) {
    GuiContext* gui = Frame();
    if (!gui) return text;
    const GuiRect r = OnScreen(*gui, rect);
    Record(*gui, GuiRecord::Kind::TextField, r, text);
    if (gui->headless()) return text;
    // The edited text must not serve as the label here: each keystroke would change the identity
    // and drop the focus.
    Widget scope(*gui, r, "text");
    std::string edited = text;
    ImGui::SetNextItemWidth(r.width);
    ImGui::InputText("##text", &edited);
    if (maxLength > 0 && edited.size() > static_cast<std::size_t>(maxLength)) {
        edited.resize(static_cast<std::size_t>(maxLength));
    }
    return edited;
}

int Toolbar(const GuiRect& rect, int selected, const std::vector<std::string>& labels) {
    GuiContext* gui = Frame();
    // Returning on an empty list also keeps the cell width below from dividing by zero.
    if (!gui || labels.empty()) return selected;
    const GuiRect r = OnScreen(*gui, rect);
    const float cell = r.width / static_cast<float>(labels.size());
    int result = selected;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        // Three labels in a width of 300 give cells 100 wide, starting at 0, 100 and 200 from the
        // left edge.
        const GuiRect c{r.x + cell * static_cast<float>(i), r.y, cell, r.height};
        Record(*gui, GuiRecord::Kind::Toolbar, c, labels[i]);
        if (gui->headless()) {
            if (gui->TakeClick(c)) result = static_cast<int>(i);
            // The loop goes on after a hit so that the remaining cells are still recorded.
            continue;
        }
        Widget scope(*gui, c, labels[i]);
        // Compared with the incoming selection, not with result, and kept in a constant: a click
        // in this pass cannot unbalance the push and pop of the style colour.
        const bool chosen = static_cast<int>(i) == selected;
        if (chosen)
            ImGui::PushStyleColor(ImGuiCol_Button, ImGui::GetStyleColorVec4(ImGuiCol_ButtonActive));
        if (ImGui::Button(Visible(labels[i]).c_str(), ImVec2(cell, r.height)))
            result = static_cast<int>(i);
        if (chosen) ImGui::PopStyleColor();
    }
    return result;
}

void DrawRect(const GuiRect& rect, Color color, float rounding) {
    GuiContext* gui = Frame();
    if (!gui) return;
    const GuiRect r = OnScreen(*gui, rect);
    // Passes its own colour, since the current tint plays no part in this shape.
    Record(*gui, GuiRecord::Kind::Rect, r, {}, color);
    if (gui->headless()) return;
    ImGui::GetWindowDrawList()->AddRectFilled(
        ImVec2(r.x, r.y), ImVec2(r.x + r.width, r.y + r.height), ToImColor(color), rounding);
}

void DrawTexture(const GuiRect& rect, const std::shared_ptr<Texture2D>& texture,
                 const GuiRect& uv) {
    GuiContext* gui = Frame();
    if (!gui) return;
    const GuiRect r = OnScreen(*gui, rect);
    Record(*gui, GuiRecord::Kind::Texture, r, texture ? "texture" : "", gui->color);
    if (gui->headless()) return;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 a(r.x, r.y), b(r.x + r.width, r.y + r.height);
    // The id is also null when no texture resolver has been set, in which case the plain fill
    // below stands in for the image.
    void* id = texture ? gui->TextureId(texture) : nullptr;
    if (!id) {
        draw->AddRectFilled(a, b, ToImColor(gui->color));
        return;
    }
    // Textures keep row 0 at the bottom (v = 0); the screen's y grows downwards.
    draw->AddImage(reinterpret_cast<ImTextureID>(id), a, b, ImVec2(uv.x, uv.y + uv.height),
                   ImVec2(uv.x + uv.width, uv.y), ToImColor(gui->color));
}

Vec2 BeginScrollView(const GuiRect& position, Vec2 scroll, const GuiRect& viewRect) {
    GuiContext* gui = Frame();
    if (!gui) return scroll;
    const GuiRect r = OnScreen(*gui, position);
    if (gui->headless()) {
        // Content coordinates become screen coordinates by adding this origin: a view at (100, 50)
        // scrolled down by 30 puts content point (0, 40) at (100, 60).
        gui->PushOrigin(r.position() - scroll);
        return scroll;
    }
    ImGui::SetCursorScreenPos(ToIm(r.position()));
    // The child's identity is taken in the parent's ID scope, then the child is entered.
    ImGui::PushID(static_cast<int>(std::hash<float>()(r.x) * 31 + std::hash<float>()(r.y)));
    // The position pushed above keeps two scroll views from sharing one child and its scroll
    // state.
    const ImGuiID id = ImGui::GetID("scroll");
    ImGui::PopID();
    ImGui::BeginChild(id, ImVec2(r.width, r.height), false,
                      ImGuiWindowFlags_HorizontalScrollbar | ImGuiWindowFlags_NoBackground);
    if (ImGui::GetScrollX() != scroll.x) ImGui::SetScrollX(scroll.x);
    if (ImGui::GetScrollY() != scroll.y) ImGui::SetScrollY(scroll.y);
    // The content's extent, so the scroll bars know how far they go.
    ImGui::Dummy(ImVec2(viewRect.x + viewRect.width, viewRect.y + viewRect.height));
    const ImVec2 origin = ImGui::GetWindowPos();
    const Vec2 now(ImGui::GetScrollX(), ImGui::GetScrollY());
    // Uses the offset ImGui has in force this frame, so widgets line up with the scroll bars.
    gui->PushOrigin(Vec2(origin.x, origin.y) - now);
    return now;
}

void EndScrollView() {
    GuiContext* gui = Frame();
    if (!gui) return;
    // PopOrigin comes first so that headless passes pop too, and its false result keeps an
    // unmatched call from ending a child that was never begun.
    if (gui->PopOrigin() && !gui->headless()) ImGui::EndChild();
}

void SetColor(Color color) {
    // Goes through Current() rather than Frame(), so it also works outside the widget pass, though
    // the next BeginFrame resets it.
    if (GuiContext* gui = GuiContext::Current()) gui->color = color;
}
Color GetColor() {
    const GuiContext* gui = GuiContext::Current();
    return gui ? gui->color : Color{};
}
void SetEnabled(bool enabled) {
    if (GuiContext* gui = GuiContext::Current()) gui->enabled = enabled;
}
bool IsEnabled() {
    const GuiContext* gui = GuiContext::Current();
    return gui ? gui->enabled : true;
}
void SetFontScale(float scale) {
    // Out-of-range scales are pulled to the nearest limit: 0 becomes 0.25 and 20 becomes 8.
    if (GuiContext* gui = GuiContext::Current()) gui->fontScale = std::clamp(scale, 0.25f, 8.0f);
}

}  // namespace dinosim::GUI
