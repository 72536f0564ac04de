/*
 * Keeps the list of registered hook sets on the running engine and serves it to callers by index.
 * Registering creates the list on first use, while unregistering and reading only look it up.
 * AskGameHooks and the CallGameHooks template both walk it through the two detail functions, which
 * read the registry afresh at each step.
 */
#include "creature/game_hooks.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/engine_module.h"

namespace dinosim {

namespace {

// The registered sets live with the engine, so a new engine (a new run, a test) starts with none.
class GameHooksRegistry final : public EngineModule {
  public:
    std::vector<GameHooks*> hooks;
};

GameHooksRegistry* Registry(bool create) {
    Engine* engine = Engine::TryCurrent();
    if (!engine) return nullptr;
    if (auto* registry = engine->GetModule<GameHooksRegistry>()) return registry;
    // Only a caller that passes true can bring the registry into being, so a plain query leaves
    // the engine's modules unchanged.
    return create ? &engine->AddModule(std::make_unique<GameHooksRegistry>()) : nullptr;
}

}  // namespace

std::string_view ConsumeButtonName(ConsumeButton button) {
    return button == ConsumeButton::Eat ? "Eat" : "Drink";
}

void RegisterGameHooks(GameHooks& hooks) {
    GameHooksRegistry* registry = Registry(true);
    if (!registry) return;
    // A set registered twice is still stored once, so it is called once per event and a single
    // unregister removes it.
    if (std::find(registry->hooks.begin(), registry->hooks.end(), &hooks) == registry->hooks.end())
        registry->hooks.push_back(&hooks);
}

void UnregisterGameHooks(GameHooks& hooks) {
    GameHooksRegistry* registry = Registry(false);
    if (!registry) return;
    std::erase(registry->hooks, &hooks);
}

bool AskGameHooks(bool (GameHooks::*hook)(Creature&, Creature&), Creature& a, Creature& b) {
    bool any = false;
    for (int i = 0; i < detail::GameHooksCount(); ++i) {
        // The hook call stands left of the ||, so a set is still asked after an earlier one
        // answered true.
        if (GameHooks* hooks = detail::GameHooksAt(i)) any = (hooks->*hook)(a, b) || any;
    }
    return any;
}

namespace detail {

int GameHooksCount() {
    const GameHooksRegistry* registry = Registry(false);
    return registry ? static_cast<int>(registry->hooks.size()) : 0;
}

GameHooks* GameHooksAt(int index) {
    const GameHooksRegistry* registry = Registry(false);
    // The index is checked against the current size because a hook may have shrunk the list since
    // the loop last compared it.
    if (!registry || index < 0 || index >= static_cast<int>(registry->hooks.size())) return nullptr;
    return registry->hooks[index];
}

}  // namespace detail

}  // namespace dinosim
