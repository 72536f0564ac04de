/*
 * Keeps one of two cameras on the same node in charge of the view. Start applies the initial mode,
 * and Update changes it on the toggle key or drops to free flight once the followed target is
 * gone. Both go through SetMode, which decides whether following is possible and then enables one
 * camera and disables the other.
 */
#include "scenes/cameras/camera_switch.h"

#include "platform/core/node.h"
#include "platform/input/input.h"
#include "scenes/cameras/follow_camera.h"
#include "scenes/cameras/free_camera.h"

namespace dinosim {

FreeCamera* CameraSwitch::free() const {
    return GetNode().GetComponent<FreeCamera>();
}

FollowCamera* CameraSwitch::follow() const {
    return GetNode().GetComponent<FollowCamera>();
}

void CameraSwitch::SetMode(CameraMode mode) {
    FollowCamera* following = follow();
    if (mode == CameraMode::Follow && !(following && following->target.Alive()))
        mode = CameraMode::Free;
    // Stored after the fallback, so a Follow request without a live target leaves mode() at Free.
    mode_ = mode;
    // Enabling a camera syncs it from the current view (its OnEnable).
    if (FreeCamera* flying = free(); flying && flying->enabled() != (mode == CameraMode::Free))
        flying->SetEnabled(mode == CameraMode::Free);
    if (following && following->enabled() != (mode == CameraMode::Follow))
        following->SetEnabled(mode == CameraMode::Follow);
}

void CameraSwitch::Start() {
    SetMode(mode_);
}

void CameraSwitch::Update() {
    if (Input::GetKeyDown(toggleKey))
        SetMode(mode_ == CameraMode::Free ? CameraMode::Follow : CameraMode::Free);
    else if (mode_ == CameraMode::Follow && !(follow() && follow()->target.Alive()))
        SetMode(CameraMode::Free);  // the followed thing is gone
    if (lockCursorOnClick && Input::GetMouseButtonDown(0)) Input::SetCursorLocked(true);
    if (Input::GetKeyDown(KeyCode::Escape)) Input::SetCursorLocked(false);
}

}  // namespace dinosim
