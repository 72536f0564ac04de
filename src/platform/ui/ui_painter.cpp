// Painting the laid-out UI into the GUI's background draw list (windowed only).
#include <imgui.h>

#include <algorithm>
#include <memory>

#include "platform/core/node.h"
#include "platform/gui/gui_context.h"
#include "platform/math/scalar.h"
#include "platform/render/texture.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_selectable.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_text.h"

namespace dinosim {

namespace {

ImU32 ToImColor(Color c) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, std::clamp(c.a, 0.0f, 1.0f)));
}

Color Multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// A pie from 12 o'clock clockwise over `amount` of the turn, in convex halves.
void PaintRadial(ImDrawList& list, const GuiRect& r, float amount, ImU32 color) {
    const ImVec2 centre(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
    // The pie is the largest circle that fits the rectangle, so the shorter side sets its size.
    const float radius = std::min(r.width, r.height) * 0.5f;
    const float start = -kPi * 0.5f;
    const float end = start + amount * 2 * kPi;
    // A wedge of more than half a turn is not convex, so it is filled in steps of at most half a
    // turn: an amount of 0.75 gives one from 12 to 6 o'clock and one from 6 to 9. An amount of 0
    // draws nothing.
    for (float from = start; from < end; from += kPi) {
        list.PathLineTo(centre);
        list.PathArcTo(centre, radius, from, std::min(from + kPi, end), 24);
        list.PathFillConvex(color);
    }
}

void PaintImage(GuiContext& gui, ImDrawList& list, const UIImage& image, const GuiRect& rect,
                Color color) {
    const ImU32 col = ToImColor(color);
    const float fill = image.fillAmount();
    if (image.fillMethod == UIImage::FillMethod::Radial360) {
        PaintRadial(list, rect, fill, col);
        return;
    }
    // Horizontal fills grow from the left, vertical ones from the bottom.
    ImVec2 p0(rect.x, rect.y), p1(rect.x + rect.width, rect.y + rect.height);
    ImVec2 uv0(0, 0), uv1(1, 1);
    // The texture coordinates are cut together with the rectangle, so a fill uncovers the picture
    // instead of squeezing it. A fill of 0.25 on a width of 200 draws 50 pixels with u from 0 to
    // 0.25.
    if (image.fillMethod == UIImage::FillMethod::Horizontal) {
        p1.x = rect.x + rect.width * fill;
        uv1.x = fill;
    } else if (image.fillMethod == UIImage::FillMethod::Vertical) {
        // The top edge moves down while the bottom stays: a fill of 0.25 on a height of 100 starts
        // 75 pixels down, at v = 0.75.
        p0.y = rect.y + rect.height * (1 - fill);
        uv0.y = 1 - fill;
    }
    if (p1.x <= p0.x || p1.y <= p0.y) return;
    // The GUI keeps the texture alive for the frame; it only reads it.
    void* id =
        image.texture ? gui.TextureId(std::const_pointer_cast<Texture2D>(image.texture)) : nullptr;
    if (id) {
        list.AddImage(id, p0, p1, uv0, uv1, col);
    } else {
        list.AddRectFilled(p0, p1, col);
    }
}

void PaintText(ImDrawList& list, const UIText& text, const GuiRect& rect, Color color) {
    if (text.text.empty() || text.fontSize <= 0) return;
    ImFont* font = ImGui::GetFont();
    const char* begin = text.text.data();
    const char* end = begin + text.text.size();
    // Measured with the same wrap width that AddText gets below, so the size is that of the
    // wrapped block.
    const ImVec2 size = font->CalcTextSizeA(text.fontSize, FLT_MAX, rect.width, begin, end);
    float x = rect.x;
    // The block is shifted as a whole; the shorter lines of a wrapped text still begin at the
    // block's left edge.
    if (text.alignment == UIText::Alignment::Center) x += (rect.width - size.x) * 0.5f;
    if (text.alignment == UIText::Alignment::Right) x += rect.width - size.x;
    const float y = rect.y + (rect.height - size.y) * 0.5f;
    list.AddText(font, text.fontSize, ImVec2(x, y), ToImColor(color), begin, end, rect.width);
}

}  // namespace

// Draws elements_ in the order the layout left them, so a parent lies under its children and a
// later sibling over an earlier one. Needs the layout of the same pass.
void UISystem::Paint(GuiContext& gui) const {
    ImDrawList* list = gui.backgroundDrawList();
    if (!list) return;
    for (const UIElement& e : elements_) {
        // Skipped before the clip is pushed, so that each push below meets its pop.
        if (e.alpha <= 0 || e.clip.width <= 0 || e.clip.height <= 0) continue;
        list->PushClipRect(ImVec2(e.clip.x, e.clip.y),
                           ImVec2(e.clip.x + e.clip.width, e.clip.y + e.clip.height), true);
        const UISelectable* selectable = e.node->GetComponent<UISelectable>();
        const Color tint = selectable ? selectable->tint() : Color{};
        // Fading touches only the alpha. The selectable's tint goes to the image alone; the text
        // gets just the fade.
        const Color fade{1, 1, 1, e.alpha};
        if (const UIImage* image = e.node->GetComponent<UIImage>(); image && image->enabled()) {
            PaintImage(gui, *list, *image, e.rect, Multiply(Multiply(image->color, tint), fade));
        }
        if (const UIText* text = e.node->GetComponent<UIText>(); text && text->enabled()) {
            PaintText(*list, *text, e.rect, Multiply(text->color, fade));
        }
        list->PopClipRect();
    }
}

}  // namespace dinosim
