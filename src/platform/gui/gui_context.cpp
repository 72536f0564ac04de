/*
 * Runs the GUI frame around the widget pass, with Dear ImGui when built on a window and with plain
 * state when headless. BeginFrame resets the per-frame state and opens one full-screen window,
 * OpenWidgetPass lets widgets act, and EndFrameAndDraw closes what is open and renders it. The
 * newest context registers itself in g_current and remembers the one before it. Each entry point
 * that uses ImGui first makes its own context current, because ImGui works on a single global one.
 */
#include "platform/gui/gui_context.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <cstdint>

#include "platform/core/log.h"
#include "platform/window/window.h"

namespace dinosim {

namespace {
GuiContext* g_current = nullptr;
constexpr const char* kScreenWindow = "##dinosim.gui";
}  // namespace

GuiContext* GuiContext::Current() {
    return g_current;
}

GuiContext::GuiContext() : previous_(g_current) {
    g_current = this;
}

GuiContext::GuiContext(Window& window) : window_(&window), previous_(g_current) {
    g_current = this;
    IMGUI_CHECKVERSION();
    imgui_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(imgui_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // the GUI is laid out in code each frame
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    ImGui_ImplSDL2_InitForOpenGL(window.sdlWindow(), window.glContext());
    ImGui_ImplOpenGL3_Init("#version 330 core");
    ConnectWindow(window);
}

void GuiContext::ConnectWindow(Window& window) {
    // The listener captures this, so the destructor has to disconnect it before the ImGui context
    // goes away.
    eventListener_ = window.onEvent.Connect([this](const SDL_Event& event) {
        ImGui::SetCurrentContext(imgui_);
        ImGui_ImplSDL2_ProcessEvent(&event);
    });
}

GuiContext::~GuiContext() {
    if (imgui_) {
        ImGui::SetCurrentContext(imgui_);
        // Destruction in mid-frame still closes the open windows and ends the frame, without
        // drawing it, before the backends shut down.
        if (inFrame_) {
            CloseOpenWindows();
            ImGui::EndFrame();
        }
        window_->onEvent.Disconnect(eventListener_);
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext(imgui_);
    }
    // Puts back the context that was current at construction, so nested contexts must be destroyed
    // in reverse order of creation.
    g_current = previous_;
}

void GuiContext::BeginFrame(int width, int height) {
    // A frame left open is finished and drawn first, since ImGui frames cannot overlap.
    if (inFrame_) EndFrameAndDraw();
    screenSize_ = {static_cast<float>(width), static_cast<float>(height)};
    // The click moves from the queue into this frame alone; if no widget takes it, EndFrameAndDraw
    // drops it.
    frameClick_ = queuedClick_;
    queuedClick_.reset();
    origins_.clear();
    color = {1, 1, 1, 1};
    enabled = true;
    fontScale = 1.0f;
    inFrame_ = true;
    widgetPass_ = false;
    if (!imgui_) return;

    ImGui::SetCurrentContext(imgui_);
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    // One borderless, transparent window over the whole screen holds every facade widget.
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(display);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::Begin(kScreenWindow, nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                     ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoFocusOnAppearing |
                     ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoScrollWithMouse);
    // Begin has already read both values, so popping here keeps them from reaching child windows.
    ImGui::PopStyleVar(2);
}

void GuiContext::CloseOpenWindows() {
    // A scroll view left open by its caller is closed here; ImGui would abort on it.
    if (!origins_.empty()) {
        Log::Warning("GUI: a scroll view was not ended (BeginScrollView without EndScrollView)");
        // Windowed, each origin stands for one open child, so the count tells how many EndChild
        // calls are due.
        for (std::size_t i = 0; i < origins_.size(); ++i) ImGui::EndChild();
        origins_.clear();
    }
    ImGui::End();
}

int GuiContext::EndFrameAndDraw() {
    if (!inFrame_) return 0;
    inFrame_ = false;
    widgetPass_ = false;
    frameClick_.reset();
    int drawCalls = 0;
    if (!imgui_) origins_.clear();
    if (imgui_) {
        ImGui::SetCurrentContext(imgui_);
        // Read while the frame is still open, and kept for callers that ask between frames.
        pointerOverWidget_ = ImGui::IsAnyItemHovered();
        CloseOpenWindows();
        ImGui::Render();
        ImDrawData* data = ImGui::GetDrawData();
        for (int i = 0; data && i < data->CmdListsCount; ++i) {
            drawCalls += data->CmdLists[i]->CmdBuffer.Size;
        }
        ImGui_ImplOpenGL3_RenderDrawData(data);
    }
    // Released only after rendering, because the draw lists hold bare texture ids and keep nothing
    // alive.
    frameTextures_.clear();
    return drawCalls;
}

bool GuiContext::TakeClick(const GuiRect& screenRect, Vec2* where) {
    // A disabled widget leaves the click in place for a later widget under the same point.
    if (!frameClick_ || !enabled || !screenRect.Contains(*frameClick_)) return false;
    if (where) *where = *frameClick_;
    frameClick_.reset();
    return true;
}

ImDrawList* GuiContext::backgroundDrawList() const {
    if (!imgui_ || !inFrame_) return nullptr;
    ImGui::SetCurrentContext(imgui_);
    return ImGui::GetBackgroundDrawList();
}

ImDrawList* GuiContext::foregroundDrawList() const {
    if (!imgui_ || !inFrame_) return nullptr;
    ImGui::SetCurrentContext(imgui_);
    return ImGui::GetForegroundDrawList();
}

void* GuiContext::TextureId(const std::shared_ptr<Texture2D>& texture) {
    if (!imgui_ || !texture || !resolveTexture_) return nullptr;
    frameTextures_.push_back(texture);
    // The GL name itself is carried in the pointer, so it must never be dereferenced.
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(resolveTexture_(texture)));
}

}  // namespace dinosim
