#pragma once
// The GUI of one render system: owns the Dear ImGui context (windowed) or a stand-in (headless)
// and frames the GUI pass. The render system starts a GUI frame in stage 1 and draws it after
// the OnGUI pass; components call the facade in gui.h from OnGUI().
//
// Headless there is no ImGui: every widget is a no-op that reports "not clicked", except that
// tests may inject a click (`InjectClick`), which the next GUI frame delivers to the first
// button, toggle, slider or tool bar whose rectangle holds the point.
//
// For painters (the retained UI toolkit): `backgroundDrawList()` / `foregroundDrawList()` are
// ImGui draw lists of the current frame (null headless or outside a frame), and `TextureId`
// turns a Texture2D into an ImTextureID for AddImage; the texture is kept alive until the frame
// is drawn.
//
// GuiContext::Current() is the engine's GUI registry: the context of the live render system.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gui/gui_rect.h"
#include "platform/math/types.h"

struct ImDrawList;
struct ImGuiContext;

namespace dinosim {

class Texture2D;
class Window;

// One widget as a GUI pass drew it: a recording backend for tests and tools, which works
// headless too (nothing is drawn then, but every call is recorded).
struct GuiRecord {
    enum class Kind { Box, Label, Button, Toggle, Slider, TextField, Toolbar, Rect, Texture };
    Kind kind = Kind::Box;
    GuiRect rect;  // on screen
    std::string text;
    Color color{1, 1, 1, 1};  // the tint in force (a filled rect's own colour)
};

class GuiContext {
  public:
    GuiContext();                         // headless
    explicit GuiContext(Window& window);  // Dear ImGui on the window's SDL and GL context
    ~GuiContext();
    GuiContext(const GuiContext&) = delete;
    GuiContext& operator=(const GuiContext&) = delete;

    static GuiContext* Current();

    bool headless() const { return imgui_ == nullptr; }
    // True during the GUI pass: from the end of Present until the frame is drawn. Widgets
    // called at other times (Update, between frames) do nothing.
    bool inFrame() const { return inFrame_ && widgetPass_; }

    // Stage 1: starts a GUI frame for a screen of this many pixels.
    void BeginFrame(int width, int height);
    // End of stage 6's Present: the OnGUI pass follows.
    void OpenWidgetPass() { widgetPass_ = inFrame_; }
    // After the OnGUI pass: ends the frame and, windowed, draws it into the bound framebuffer.
    // Returns the draw calls made.
    int EndFrameAndDraw();

    // Test and bot hooks (headless): a click at `point` for the next frame.
    void InjectClick(Vec2 point) { queuedClick_ = point; }
    // True when the pointer was over a widget in the last GUI frame (a click there is the GUI's,
    // not the world's); always false headless.
    bool pointerOverWidget() const { return pointerOverWidget_; }
    // When set, every widget call inside a GUI frame is passed here as it is made.
    std::function<void(const GuiRecord&)> recorder;

    ImDrawList* backgroundDrawList() const;
    ImDrawList* foregroundDrawList() const;
    void* TextureId(const std::shared_ptr<Texture2D>& texture);
    // The render system supplies how textures become GL names.
    void SetTextureResolver(std::function<unsigned(const std::shared_ptr<Texture2D>&)> resolver) {
        resolveTexture_ = std::move(resolver);
    }

    // --- used by the facade (gui.h) ---
    Vec2 origin() const { return origins_.empty() ? Vec2(0) : origins_.back(); }
    void PushOrigin(Vec2 origin) { origins_.push_back(origin); }
    // False when nothing was pushed (an unmatched EndScrollView).
    bool PopOrigin() {
        if (origins_.empty()) return false;
        origins_.pop_back();
        return true;
    }
    // Headless: true once, for the first widget under the injected click.
    bool TakeClick(const GuiRect& screenRect, Vec2* where = nullptr);
    Vec2 screenSize() const { return screenSize_; }
    Color color{1, 1, 1, 1};
    bool enabled = true;
    float fontScale = 1.0f;

  private:
    void ConnectWindow(Window& window);
    void CloseOpenWindows();

    Window* window_ = nullptr;
    ImGuiContext* imgui_ = nullptr;
    int eventListener_ = 0;
    bool inFrame_ = false;
    bool widgetPass_ = false;
    bool pointerOverWidget_ = false;
    Vec2 screenSize_{0};
    std::optional<Vec2> queuedClick_;
    std::optional<Vec2> frameClick_;
    std::vector<Vec2> origins_;
    std::vector<std::shared_ptr<Texture2D>> frameTextures_;
    std::function<unsigned(const std::shared_ptr<Texture2D>&)> resolveTexture_;
    GuiContext* previous_ = nullptr;
};

}  // namespace dinosim
