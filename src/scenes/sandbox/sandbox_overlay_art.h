#pragma once
// The pictures the creature manager's overlay shows in the Sandbox, painted here since no
// artist hands them to us: the status icon sheet (health, food, water and stamina icons in its
// four quadrants, a flat white corner for the bars) and the help picture of the controls.

#include <memory>

namespace dinosim {

class Texture2D;

std::shared_ptr<Texture2D> SandboxStatusIcons();
std::shared_ptr<Texture2D> SandboxHelpPicture();

}  // namespace dinosim
