#pragma once
// The few calls a creature makes into the game around it: the revive offer when the player's
// creature dies, the on-screen sprint button and damage overlay, the player's eat / drink
// button, and the sledge attack. The game flow and the player manager live above the creature
// layer, so they implement these hooks and register them with the running engine when they
// start (and unregister when they stop). Every call goes to each registered set in turn; a hook
// a set does not override does nothing, and with none registered no call does anything, so a
// creature works in any scene.

#include <string_view>

namespace dinosim {

class Creature;

// Which of the player's two consume buttons a call concerns.
enum class ConsumeButton { Eat, Drink };
std::string_view ConsumeButtonName(ConsumeButton button);  // "Eat" / "Drink"

class GameHooks {
  public:
    virtual ~GameHooks() = default;

    // The player's creature has died: offer to revive it (repeated calls are the flow's to
    // ignore).
    virtual void ShowRevive() {}
    // The player's creature started an attack: the sprint button goes back to released.
    virtual void ReleaseSprintButton() {}
    // The player's creature was hit.
    virtual void FlashDamageOverlay() {}
    // Shows or hides the player's eat or drink button.
    virtual void ShowConsumeButton(bool visible, ConsumeButton button) {
        (void)visible, (void)button;
    }

    // Sledge attack. A player creature that may perform it gets its attack controller...
    virtual void AttachSledge(Creature& attacker) { (void)attacker; }
    // ...and a creature that can be ridden gets the anchor tracking.
    virtual void AttachSledgeTarget(Creature& victim) { (void)victim; }
    // `attacker` struck `victim` often enough: latch on. False when the attacker has no
    // sledge controller (nothing started).
    virtual bool StartSledge(Creature& attacker, Creature& victim) {
        (void)attacker, (void)victim;
        return false;
    }
};

// Registers `hooks` with the current engine (once; later registrations are called later).
void RegisterGameHooks(GameHooks& hooks);
void UnregisterGameHooks(GameHooks& hooks);

// Calls `hook` on every set registered with the current engine; nothing without an engine or
// without registered hooks.
template <class... Params, class... Args>
void CallGameHooks(void (GameHooks::*hook)(Params...), Args&&... args);
// The same for a hook that answers: true if any set answered true.
bool AskGameHooks(bool (GameHooks::*hook)(Creature&, Creature&), Creature& a, Creature& b);

namespace detail {
// The sets registered with the current engine, in registration order (empty without one).
int GameHooksCount();
GameHooks* GameHooksAt(int index);
}  // namespace detail

template <class... Params, class... Args>
void CallGameHooks(void (GameHooks::*hook)(Params...), Args&&... args) {
    // By index: a hook may unregister its own set while it runs.
    for (int i = 0; i < detail::GameHooksCount(); ++i) {
        if (GameHooks* hooks = detail::GameHooksAt(i)) (hooks->*hook)(args...);
    }
}

}  // namespace dinosim
