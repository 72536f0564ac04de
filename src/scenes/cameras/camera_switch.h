#pragma once
// The viewer's camera keys, on the camera node beside a FreeCamera and a FollowCamera: C
// switches between free flight and following (following only while the follow camera has a
// target), a left click locks the cursor for mouse look and Escape frees it. Exactly one of
// the two cameras is enabled; the one taking over starts from the current view, so the switch
// never jumps.

#include "platform/core/component.h"
#include "platform/input/key_code.h"

namespace dinosim {

class FollowCamera;
class FreeCamera;

enum class CameraMode { Free, Follow };

class CameraSwitch final : public Component {
  public:
    KeyCode toggleKey = KeyCode::C;
    bool lockCursorOnClick = true;

    CameraMode mode() const { return mode_; }
    // Falls back to free flight when following is not possible.
    void SetMode(CameraMode mode);

    void Start() override;
    void Update() override;

  private:
    FreeCamera* free() const;
    FollowCamera* follow() const;

    CameraMode mode_ = CameraMode::Free;
};

}  // namespace dinosim
