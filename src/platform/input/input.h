#pragma once
// What game code calls to read input: a static-style facade over the engine's input registry,
// InputSystem::Instance(). See input_system.h for the frame, tap, axis and focus rules.
//
//   if (Input::GetKeyDown(KeyCode::Space)) Jump();
//   const float forward = Input::GetAxis("Vertical");

#include <string_view>

#include "platform/input/input_system.h"
#include "platform/input/key_code.h"

namespace dinosim::Input {

inline float GetAxis(std::string_view name) {
    return InputSystem::Instance().GetAxis(name);
}
inline float GetAxisRaw(std::string_view name) {
    return InputSystem::Instance().GetAxisRaw(name);
}

inline bool GetKey(KeyCode key) {
    return InputSystem::Instance().GetKey(key);
}
inline bool GetKeyDown(KeyCode key) {
    return InputSystem::Instance().GetKeyDown(key);
}
inline bool GetKeyUp(KeyCode key) {
    return InputSystem::Instance().GetKeyUp(key);
}

inline bool GetMouseButton(int button) {
    return InputSystem::Instance().GetMouseButton(button);
}
inline bool GetMouseButtonDown(int button) {
    return InputSystem::Instance().GetMouseButtonDown(button);
}
inline bool GetMouseButtonUp(int button) {
    return InputSystem::Instance().GetMouseButtonUp(button);
}

inline void SetCursorLocked(bool locked) {
    InputSystem::Instance().SetCursorLocked(locked);
}
inline bool CursorLocked() {
    return InputSystem::Instance().CursorLocked();
}
inline void SetFullScreen(bool fullScreen) {
    InputSystem::Instance().SetFullScreen(fullScreen);
}
inline bool FullScreen() {
    return InputSystem::Instance().FullScreen();
}

}  // namespace dinosim::Input
