#pragma once
// The ears of the scene, normally on the main camera's node: 3D sources are attenuated by their
// distance to it. One is expected; if several are enabled the last one enabled is heard.
//
// SetPause is the game's global audio pause (menus, ad breaks): every voice holds where it is,
// except those of sources set to ignore the listener pause. It works on the current engine's
// audio system and is independent of the game time scale, which never pauses sound.

#include "platform/core/component.h"

namespace dinosim {

class AudioListener final : public Component {
  public:
    static void SetPause(bool paused);
    static bool pause();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace dinosim
