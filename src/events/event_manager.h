#pragma once
// The game-wide publish/subscribe bus keyed by the exact run-time type of an event. A handler
// is identified by (object, method), so a handler made afresh from the same pair is the same
// handler: adding it twice subscribes it once, and removing it once unsubscribes it. Raising
// delivers synchronously, in subscription order, to the handlers subscribed when the raise
// began. A handler whose object is a scene component that has been destroyed is skipped and
// dropped instead of being called on a dead object. Main thread only; the bus is one of the
// game's run-wide singletons.

#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <typeindex>

#include "events/game_event.h"
#include "platform/core/object_registry.h"
#include "platform/core/ref.h"

namespace dinosim {

class EventManager {
  public:
    template <class T, class C>
    static void AddListener(C* object, void (C::*method)(const T&)) {
        static_assert(std::is_base_of_v<GameEvent, T>);
        if (!object || !method) return;
        Add(
            typeid(T), KeyOf(object, method),
            [object, method](const GameEvent& e) { (object->*method)(static_cast<const T&>(e)); },
            AliveTest(object));
    }
    template <class T, class C>
    static void RemoveListener(C* object, void (C::*method)(const T&)) {
        if (!object || !method) return;
        Remove(typeid(T), KeyOf(object, method));
    }
    template <class T>
    static void AddListener(void (*function)(const T&)) {
        static_assert(std::is_base_of_v<GameEvent, T>);
        if (!function) return;
        Add(typeid(T), KeyOf<void>(nullptr, function),
            [function](const GameEvent& e) { function(static_cast<const T&>(e)); }, {});
    }
    template <class T>
    static void RemoveListener(void (*function)(const T&)) {
        if (function) Remove(typeid(T), KeyOf<void>(nullptr, function));
    }

    static void RaiseEvent(const GameEvent& event);

    template <class T>
    static std::size_t ListenerCount() {
        return ListenerCount(typeid(T));
    }
    static std::size_t ListenerCount(std::type_index type);
    // Forgets every subscription (tests and a fresh run).
    static void Clear();

  private:
    struct Key {
        const void* object = nullptr;
        std::string method;  // the bytes of the member or function pointer
        friend bool operator==(const Key&, const Key&) = default;
    };

    template <class C, class P>
    static Key KeyOf(const C* object, P pointer) {
        Key key{object, std::string(sizeof(P), '\0')};
        std::memcpy(key.method.data(), &pointer, sizeof(P));
        return key;
    }
    template <class C>
    static std::function<bool()> AliveTest(C* object) {
        if constexpr (std::is_base_of_v<Object, C>) {
            return [ref = Ref<C>(object)] { return static_cast<bool>(ref); };
        } else {
            return {};
        }
    }

    static void Add(std::type_index type, Key key, std::function<void(const GameEvent&)> call,
                    std::function<bool()> alive);
    static void Remove(std::type_index type, const Key& key);
};

}  // namespace dinosim
