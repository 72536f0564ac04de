#pragma once
// The presentation module. Stage 6 of every frame (Present): the visibility pass — every
// renderer tested against the main camera's view volume, headless too — then, with a window,
// drawing the main camera's view. The GUI pass (OnGUI) follows Present; its widgets are drawn
// by FinishFrame, which also shows the frame (swap). The app's windowed loop calls FinishFrame
// after each RunFrame; if it does not, the next BeginFrame does it first.
//
// Stage 1 (BeginFrame): with a window, pumps the platform events and applies the vsync wish;
// in both modes, starts the GUI frame.
//
// Frames are drawn into an off-screen target and copied to the window, so SaveScreenshot can
// read the last drawn frame (with its GUI) at any time.
//
//   Headless:  engine.AddModule(std::make_unique<RenderSystem>());
//   Windowed:  auto window = Window::Open(settings, error);   // before the engine
//              auto& render = engine.AddModule(std::make_unique<RenderSystem>(*window));

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine_module.h"
#include "platform/render/visibility.h"

namespace dinosim {

class Camera;
class Engine;
class GuiContext;
class Window;
namespace gl {
class RenderTarget;
class SceneRenderer;
}  // namespace gl

struct RenderStats {
    std::uint64_t frame = 0;  // frames presented
    std::size_t renderersTested = 0;
    std::size_t renderersVisible = 0;
    int drawCalls = 0;     // scene draw calls of the last frame
    int guiDrawCalls = 0;  // GUI draw commands of the last frame
};

class RenderSystem final : public EngineModule {
  public:
    // Headless: visibility only, for a view of this size (its aspect decides the frustum).
    explicit RenderSystem(int viewWidth = 1280, int viewHeight = 720);
    // Draws into `window`, which must outlive this system. Check `ok()` (and `error()`).
    explicit RenderSystem(Window& window);
    ~RenderSystem() override;

    bool headless() const { return window_ == nullptr; }
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    void BeginFrame() override;
    void Present() override;
    // Draws the GUI pass and shows the frame. Does nothing when there is no frame to show.
    void FinishFrame();

    // Writes the last drawn frame (scene and GUI) as a PNG. False, with `error` naming the
    // file and the problem, headless, before the first frame, or when the file cannot be written.
    bool SaveScreenshot(const std::string& path, std::string& error);
    // The last drawn frame as RGBA rows from the top; false headless or before the first frame.
    bool ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height);

    const RenderStats& stats() const { return stats_; }
    // Width and height of the view visibility is computed for.
    int viewWidth() const;
    int viewHeight() const;
    void SetHeadlessViewSize(int width, int height);
    GuiContext& gui() { return *gui_; }

  private:
    void CompositeGui();

    Window* window_ = nullptr;
    int headlessWidth_ = 1280;
    int headlessHeight_ = 720;
    std::string error_;
    std::unique_ptr<GuiContext> gui_;
    std::unique_ptr<gl::SceneRenderer> renderer_;
    std::unique_ptr<gl::RenderTarget> frame_;
    RenderStats stats_;
    bool drawn_ = false;         // the frame target holds a drawn frame
    bool pendingShow_ = false;   // drawn but not yet swapped
    bool guiComposited_ = true;  // this frame's GUI is already in the frame target
    int appliedVSync_ = -1;
};

// Whether `engine` draws its frames (it has a render system with a window). Presentation that
// only ever shows on screen need not be made when it does not.
bool DrawsFrames(const Engine& engine);

}  // namespace dinosim
