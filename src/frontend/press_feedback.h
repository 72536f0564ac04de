#pragma once
// The feel every screen shares: a pressed button's scale is punched down and back, and a popup's
// content pops in from nothing with a slight overshoot. Both follow game time unless asked for
// real time (screens that work while the game is frozen).

#include "platform/tween/tween.h"

namespace dinosim {

class Node;

inline constexpr float kPressPunchSeconds = 0.2f;

// Punches the node's scale by −0.1 on every axis over 0.2 s (vibrato 1, elasticity 1).
Tween PressFeedback(Node& button, bool realTime = false);
// Sets the node's scale to 0 and eases it to 1 (out-back) over `duration` seconds.
Tween PopIn(Node& content, float duration, bool realTime = false);

}  // namespace dinosim
