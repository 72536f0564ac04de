#pragma once
// SDL and the system libraries it loads (ALSA above all) print their own errors straight to
// the terminal: a machine without a sound card starts with a screen of "ALSA lib …" lines
// before the game's own one-line "sound is off". Routed here, they reach the engine log at
// debug level instead, where they are there for whoever looks and hidden from everyone else.
// Call before SDL starts a subsystem; calling again does nothing.

namespace dinosim {

void RouteSdlMessagesToLog();

}  // namespace dinosim
