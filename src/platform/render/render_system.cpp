/*
 * Runs a frame in steps: BeginFrame starts the GUI frame, Present tests visibility and draws the
 * scene into frame_, CompositeGui adds the widgets and FinishFrame copies the result to the
 * window. Flags carry the state between the steps: drawn_ says that frame_ has received a picture,
 * pendingShow_ that the picture still waits for its swap, and guiComposited_ that the widgets are
 * done for this frame. Without a window, or after a failed setup, visibility and the GUI still run
 * but no scene is drawn.
 */
#include "platform/render/render_system.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/gui/gui_context.h"
#include "platform/render/camera.h"
#include "platform/render/gl/gl_render_target.h"
#include "platform/render/gl/gl_scene_renderer.h"
#include "platform/render/quality_settings.h"
#include "platform/render/screenshot.h"
#include "platform/window/window.h"

namespace dinosim {

// Sizes are held to at least 1 because Present divides the width by the height.
RenderSystem::RenderSystem(int viewWidth, int viewHeight)
    : headlessWidth_(std::max(1, viewWidth)),
      headlessHeight_(std::max(1, viewHeight)),
      gui_(std::make_unique<GuiContext>()) {}

RenderSystem::RenderSystem(Window& window) : window_(&window) {
    // GL calls need a current context, so this comes before the renderer and the frame target are
    // set up.
    window.MakeCurrent();
    // The window opened with the vsync it was asked for; later changes come from the settings.
    QualitySettings::SetVSyncCount(window.vsync() ? 1 : 0);
    // Starts out equal to the settings, so BeginFrame calls SetVSync only after a later change.
    appliedVSync_ = QualitySettings::vSyncCount();
    renderer_ = std::make_unique<gl::SceneRenderer>();
    frame_ = std::make_unique<gl::RenderTarget>();
    if (!renderer_->Init(error_)) {
        Log::Error("Renderer: " + error_);
    } else if (!frame_->Resize(window.width(), window.height())) {
        error_ = "the driver refused a frame buffer of " + std::to_string(window.width()) + "x" +
                 std::to_string(window.height());
        Log::Error("Renderer: " + error_);
    }
    gui_ = std::make_unique<GuiContext>(window);
    // The resolver reaches renderer_ through this, so the GUI must not look up textures once the
    // renderer is gone.
    gui_->SetTextureResolver([this](const std::shared_ptr<Texture2D>& texture) {
        return static_cast<unsigned>(renderer_->resources().TextureFor(texture));
    });
}

RenderSystem::~RenderSystem() {
    if (window_) window_->MakeCurrent();
    gui_.reset();  // before the GL objects and the window it draws with
    renderer_.reset();
    frame_.reset();
}

int RenderSystem::viewWidth() const {
    return window_ ? window_->width() : headlessWidth_;
}
int RenderSystem::viewHeight() const {
    return window_ ? window_->height() : headlessHeight_;
}

void RenderSystem::SetHeadlessViewSize(int width, int height) {
    headlessWidth_ = std::max(1, width);
    headlessHeight_ = std::max(1, height);
}

void RenderSystem::BeginFrame() {
    if (window_) {
        // A frame that was drawn but not shown is finished first, while its GUI frame is still the
        // current one; gui_->BeginFrame below starts a new one and guiComposited_ is cleared.
        if (pendingShow_) FinishFrame();
        window_->PumpEvents();
        const int vsync = QualitySettings::vSyncCount();
        if (vsync != appliedVSync_) {
            window_->SetVSync(vsync > 0);
            appliedVSync_ = vsync;
        }
    }
    gui_->BeginFrame(viewWidth(), viewHeight());
    guiComposited_ = false;
}

void RenderSystem::Present() {
    ++stats_.frame;
    const Camera* camera = Camera::Main();
    const float aspect = static_cast<float>(viewWidth()) / static_cast<float>(viewHeight());
    const VisibilityStats visibility = UpdateVisibility(camera, aspect);
    stats_.renderersTested = visibility.tested;
    stats_.renderersVisible = visibility.visible;
    gui_->OpenWidgetPass();
    // The visibility pass and the widget pass come before this return, so headless runs get both.
    if (!window_ || !ok()) return;

    window_->MakeCurrent();
    if (!frame_->Resize(window_->width(), window_->height())) return;
    const Engine* engine = Engine::TryCurrent();
    const float time = engine ? static_cast<float>(engine->time().time) : 0.0f;
    stats_.drawCalls = renderer_->Render(camera, *frame_, time, QualitySettings::GetQualityLevel());
    drawn_ = true;
    pendingShow_ = true;
}

void RenderSystem::CompositeGui() {
    // FinishFrame and ReadPixels both come here. The flag lets whichever is first draw the widgets
    // and makes the other skip them, so they are not blended over the picture twice.
    if (guiComposited_) return;
    guiComposited_ = true;
    if (!window_ || !ok() || !drawn_) {
        // There is no picture to draw over, but the GUI frame is still ended and its draw count
        // recorded.
        stats_.guiDrawCalls = gui_->EndFrameAndDraw();
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, frame_->framebuffer());
    glViewport(0, 0, frame_->width(), frame_->height());
    stats_.guiDrawCalls = gui_->EndFrameAndDraw();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void RenderSystem::FinishFrame() {
    CompositeGui();
    if (!window_ || !pendingShow_) return;
    pendingShow_ = false;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frame_->framebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, window_->width(), window_->height());
    // The window can change size after Present has sized frame_, so the two rectangles may differ;
    // the blit then stretches the picture, taking the nearest pixel.
    glBlitFramebuffer(0, 0, frame_->width(), frame_->height(), 0, 0, window_->width(),
                      window_->height(), GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    window_->SwapBuffers();
}

bool RenderSystem::ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) {
    if (!window_ || !drawn_) return false;
    // A read before FinishFrame would otherwise lack this frame's widgets.
    CompositeGui();
    frame_->ReadPixels(rgba);
    width = frame_->width();
    height = frame_->height();
    return true;
}

bool RenderSystem::SaveScreenshot(const std::string& path, std::string& error) {
    if (!window_) {
        error = path + ": cannot take a screenshot without a window (headless run)";
        return false;
    }
    std::vector<std::uint8_t> rgba;
    int width = 0, height = 0;
    if (!ReadPixels(rgba, width, height)) {
        error = path + ": no frame has been drawn yet";
        return false;
    }
    return WritePng(path, rgba, width, height, error);
}

bool DrawsFrames(const Engine& engine) {
    const RenderSystem* render = engine.GetModule<RenderSystem>();
    return render && !render->headless();
}

}  // namespace dinosim
