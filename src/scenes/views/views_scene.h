#pragma once
// "Views": the front end's screen machinery on its own. A home screen with a species carousel,
// a species screen with prices, a not-enough-cash popup and the top bar with the balances, on
// the run's currency manager and choice record. A short tour switches between them by itself
// (a faded switch, the popup, back, a faded back) until the first click; then the buttons
// drive it.

#include <string>

namespace dinosim {

class Scene;

inline constexpr const char* kViewsSceneName = "Views";
void BuildViewsScene(Scene& scene);

}  // namespace dinosim
