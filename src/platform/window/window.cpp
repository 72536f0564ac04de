/*
 * Opens the SDL window with its OpenGL context and turns SDL's event queue into window state,
 * signals and close requests. Open works in steps and returns null with an error text at the first
 * one that fails, leaving a half-built window to the destructor. PumpEvents then drives the
 * object. SetSize and SetFullScreen read the drawable size again themselves, so width and height
 * follow without waiting for an event.
 */
#include "platform/window/window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/window/sdl_messages.h"

namespace dinosim {

namespace {

// Open and the destructor must use the same mask, because SDL counts each subsystem's starts and
// stops.
constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS;

std::string SdlError(const char* what) {
    return std::string(what) + ": " + SDL_GetError();
}

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowSettings& settings, std::string& error) {
    RouteSdlMessagesToLog();
    if (SDL_InitSubSystem(kSubsystems) != 0) {
        error = SdlError("cannot start the video system");
        return nullptr;
    }
    // Created only after SDL has started, so the destructor's SDL_QuitSubSystem matches one
    // successful start.
    std::unique_ptr<Window> window(new Window());

    // SDL reads these attributes when it creates the window and context, so they have to be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (settings.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    flags |= settings.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    window->window_ =
        SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         std::max(1, settings.width), std::max(1, settings.height), flags);
    if (!window->window_) {
        error = SdlError("cannot open a window");
        return nullptr;  // the destructor releases the subsystems
    }
    window->windowId_ = SDL_GetWindowID(window->window_);
    window->context_ = SDL_GL_CreateContext(window->window_);
    if (!window->context_) {
        error = SdlError("cannot create an OpenGL 3.3 core context");
        return nullptr;
    }
    SDL_GL_MakeCurrent(window->window_, window->context_);
    // epoxy reads the version from the current context, hence the call after SDL_GL_MakeCurrent.
    // It is major × 10 + minor: 31 fails the test and is reported as 3.1.
    if (epoxy_gl_version() < 33) {
        error = "OpenGL 3.3 is needed; this display offers " +
                std::to_string(epoxy_gl_version() / 10) + "." +
                std::to_string(epoxy_gl_version() % 10);
        return nullptr;
    }
    window->fullScreen_ = settings.fullScreen;
    window->SetVSync(settings.vsync);
    window->RefreshDrawableSize();
    Log::Info(std::string("Window: OpenGL ") +
              reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return window;
}

// Also runs on a window that Open gave up on, so either handle may be null. The context goes
// before its window, and the subsystems last.
Window::~Window() {
    if (cursorLocked_) SDL_SetRelativeMouseMode(SDL_FALSE);
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(kSubsystems);
}

void Window::PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) {
            RequestClose();
        } else if (event.type == SDL_WINDOWEVENT && event.window.windowID == windowId_) {
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    RequestClose();
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    SetFocused(true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    SetFocused(false);
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                    RefreshDrawableSize();
                    break;
                default:
                    break;
            }
        }
        // Sent for every event, other windows' included, and after the state above is updated, so
        // a resize listener already reads the new size.
        onEvent.Emit(event);
    }
}

void Window::SwapBuffers() {
    SDL_GL_SwapWindow(window_);
}

void Window::MakeCurrent() {
    SDL_GL_MakeCurrent(window_, context_);
}

void Window::SetTitle(const std::string& title) {
    SDL_SetWindowTitle(window_, title.c_str());
}

void Window::SetSize(int width, int height) {
    SDL_SetWindowSize(window_, std::max(1, width), std::max(1, height));
    RefreshDrawableSize();
}

void Window::SetFullScreen(bool fullScreen) {
    if (fullScreen == fullScreen_) return;
    // On failure fullScreen_ keeps the old value, so a later call can try again.
    if (SDL_SetWindowFullscreen(window_, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warning(SdlError("Window: cannot change full screen"));
        return;
    }
    fullScreen_ = fullScreen;
    RefreshDrawableSize();
}

void Window::SetVSync(bool on) {
    // Adaptive vsync first where offered, then plain.
    if (on && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    if (!on) SDL_GL_SetSwapInterval(0);
    vsync_ = on;
}

void Window::SetCursorLocked(bool locked) {
    if (locked == cursorLocked_) return;
    if (SDL_SetRelativeMouseMode(locked ? SDL_TRUE : SDL_FALSE) != 0) {
        Log::Warning(SdlError("Window: cannot lock the cursor"));
    }
    cursorLocked_ = locked;
}

// A set onCloseRequested replaces the engine's quit. With neither a handler nor an engine,
// closeRequested() is the only trace.
void Window::RequestClose() {
    closeRequested_ = true;
    if (onCloseRequested) {
        onCloseRequested();
    } else if (Engine* engine = Engine::TryCurrent()) {
        engine->RequestQuit(0);
    }
}

// focused_ starts as true, so a first focus-gained event fires nothing; listeners hear changes
// only.
void Window::SetFocused(bool focused) {
    if (focused == focused_) return;
    focused_ = focused;
    onFocusChanged.Emit(focused);
}

void Window::RefreshDrawableSize() {
    SDL_GL_GetDrawableSize(window_, &drawableWidth_, &drawableHeight_);
}

}  // namespace dinosim
