#pragma once
// The desktop window: SDL2 with an OpenGL 3.3 core context (shaders are GLSL 330 kept portable
// to GLSL ES 3.00, so a phone backend only swaps the context). Stage 1 of every frame pumps
// the platform events (PumpEvents): a close request asks the engine to quit (RequestQuit(0),
// unless `onCloseRequested` is set), focus changes fire `onFocusChanged` ("the app went to the
// background" when false), and every event is passed on to `onEvent` listeners (the desktop
// input backend, the GUI).
//
// Owned by the app. It must outlive what draws into it or reads it: create it before the
// engine and destroy it after the engine and after the input backends are cleared.

#include <functional>
#include <memory>
#include <string>

#include "platform/window/signal.h"

struct SDL_Window;
union SDL_Event;

namespace dinosim {

struct WindowSettings {
    std::string title = "dinosim";
    int width = 1280;
    int height = 720;
    bool fullScreen = false;
    bool vsync = true;
    bool resizable = true;
    bool visible = true;  // false: an off-screen window (tests, screenshots)
};

class Window {
  public:
    // Nullptr, with `error` set, when there is no display or no OpenGL 3.3 context.
    static std::unique_ptr<Window> Open(const WindowSettings& settings, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Stage 1: handles and dispatches every pending platform event.
    void PumpEvents();
    void SwapBuffers();
    void MakeCurrent();

    // Size of the drawable area in pixels (larger than the window size on high-DPI screens).
    int width() const { return drawableWidth_; }
    int height() const { return drawableHeight_; }
    float aspect() const {
        return drawableHeight_ > 0 ? static_cast<float>(drawableWidth_) / drawableHeight_ : 1.0f;
    }

    void SetTitle(const std::string& title);
    void SetSize(int width, int height);
    void SetFullScreen(bool fullScreen);
    bool fullScreen() const { return fullScreen_; }
    void SetVSync(bool on);
    bool vsync() const { return vsync_; }
    // Hides the cursor and reports relative motion (SDL relative mouse mode).
    void SetCursorLocked(bool locked);
    bool cursorLocked() const { return cursorLocked_; }
    bool hasFocus() const { return focused_; }
    bool closeRequested() const { return closeRequested_; }

    Signal<bool> onFocusChanged;
    Signal<const SDL_Event&> onEvent;
    std::function<void()> onCloseRequested;

    SDL_Window* sdlWindow() const { return window_; }
    void* glContext() const { return context_; }

  private:
    Window() = default;
    void RequestClose();
    void SetFocused(bool focused);
    void RefreshDrawableSize();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    unsigned windowId_ = 0;
    int drawableWidth_ = 0;
    int drawableHeight_ = 0;
    bool fullScreen_ = false;
    bool vsync_ = true;
    bool cursorLocked_ = false;
    bool focused_ = true;
    bool closeRequested_ = false;
};

}  // namespace dinosim
