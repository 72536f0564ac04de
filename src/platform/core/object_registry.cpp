/*
 * Keeps the table of slots behind every handle, reusing the most recently freed slot first and
 * growing only when none is free.
 */
#include "platform/core/object_registry.h"

namespace dinosim {

Handle ObjectRegistry::Register(Object* object) {
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.push_back({});
    }
    slots_[index].object = object;
    return {index, slots_[index].generation};
}

void ObjectRegistry::Unregister(Handle handle) {
    if (handle.index >= slots_.size()) return;
    Slot& slot = slots_[handle.index];
    // A repeated call with the same handle ends here, so an index can't enter free_ twice.
    if (slot.generation != handle.generation) return;
    slot.object = nullptr;
    ++slot.generation;
    if (slot.generation == 0) slot.generation = 1;  // 0 never names a live object
    free_.push_back(handle.index);
    ++destroyed_;
}

}  // namespace dinosim
