/*
 * Delivers events to the handlers subscribed under the event's exact type, in the order they were
 * added. One table, shared by the whole program, holds a list per type, and a list that becomes
 * empty on removal is dropped. Subscribers whose `alive` test fails are skipped during a raise and
 * swept out after it.
 */
#include "events/event_manager.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace dinosim {

namespace {

// Object and method key together identify a subscription within its event type.
struct Subscription {
    std::string methodKey;
    const void* object;
    std::function<void(const GameEvent&)> call;
    std::function<bool()> alive;  // empty: always alive
};

using Table = std::unordered_map<std::type_index, std::vector<Subscription>>;

Table& Events() {
    static Table table;
    return table;
}

}  // namespace

void EventManager::Add(std::type_index type, Key key, std::function<void(const GameEvent&)> call,
                       std::function<bool()> alive) {
    auto& list = Events()[type];
    for (const Subscription& s : list) {
        // Subscribing twice keeps the first entry, so a handler runs once per event.
        if (s.object == key.object && s.methodKey == key.method) return;
    }
    list.push_back({std::move(key.method), key.object, std::move(call), std::move(alive)});
}

void EventManager::Remove(std::type_index type, const Key& key) {
    auto it = Events().find(type);
    if (it == Events().end()) return;
    std::erase_if(it->second, [&](const Subscription& s) {
        return s.object == key.object && s.methodKey == key.method;
    });
    if (it->second.empty()) Events().erase(it);
}

void EventManager::RaiseEvent(const GameEvent& event) {
    auto it = Events().find(typeid(event));
    if (it == Events().end()) return;
    // Handlers may subscribe or unsubscribe while this delivery runs; it reaches exactly the
    // ones subscribed when it began.
    const std::vector<Subscription> snapshot = it->second;
    bool sawDead = false;
    for (const Subscription& s : snapshot) {
        // Tested just before each call, since an earlier handler may have ended this subscriber's
        // life.
        if (s.alive && !s.alive()) {
            sawDead = true;
            continue;
        }
        s.call(event);
    }
    if (!sawDead) return;
    // Looked up afresh because a handler may have changed the table and invalidated the first
    // iterator.
    auto again = Events().find(typeid(event));
    if (again == Events().end()) return;
    std::erase_if(again->second, [](const Subscription& s) { return s.alive && !s.alive(); });
    if (again->second.empty()) Events().erase(again);
}

std::size_t EventManager::ListenerCount(std::type_index type) {
    auto it = Events().find(type);
    // Dead subscribers count until a raise sweeps them.
    return it == Events().end() ? 0 : it->second.size();
}

void EventManager::Clear() {
    Events().clear();
}

}  // namespace dinosim
