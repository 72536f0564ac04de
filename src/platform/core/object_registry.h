#pragma once
// Generation-checked slots for every live node and component. A handle is (index, generation);
// when its object is destroyed the slot's generation moves on, so old handles resolve to null
// instead of dangling. This is the engine's object registry: one per process, main thread only.

#include <cstdint>
#include <vector>

namespace dinosim {

class Object;

struct Handle {
    static constexpr std::uint32_t kNoIndex = 0xffffffffu;
    std::uint32_t index = kNoIndex;
    std::uint32_t generation = 0;

    bool IsNull() const { return index == kNoIndex; }
    friend bool operator==(const Handle&, const Handle&) = default;
};

class ObjectRegistry {
  public:
    // Inline: every weak handle's read goes through it.
    static ObjectRegistry& Instance() {
        static ObjectRegistry registry;
        return registry;
    }

    Handle Register(Object* object);
    void Unregister(Handle handle);
    Object* Resolve(Handle handle) const {
        if (handle.index >= slots_.size()) return nullptr;
        const Slot& slot = slots_[handle.index];
        return slot.generation == handle.generation ? slot.object : nullptr;
    }
    // Start loading the slot a handle resolves through (a reader about to resolve cold handles).
    void Prefetch(Handle handle) const {
        if (handle.index < slots_.size()) __builtin_prefetch(&slots_[handle.index]);
    }
    std::size_t LiveCount() const { return slots_.size() - free_.size(); }
    // Counts the objects destroyed so far: while it stands still, every handle resolved before
    // still names the same object, so a reader may keep the pointers it resolved.
    std::uint64_t DestroyedCount() const { return destroyed_; }

  private:
    struct Slot {
        Object* object = nullptr;
        std::uint32_t generation = 1;
    };
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
    std::uint64_t destroyed_ = 0;
};

// Base of everything a handle can point at. Registers itself on construction and leaves the
// registry on destruction; not copyable or movable because handles name this exact object.
class Object {
  public:
    Object() : handle_(ObjectRegistry::Instance().Register(this)) {}
    virtual ~Object() { ObjectRegistry::Instance().Unregister(handle_); }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    Handle GetHandle() const { return handle_; }

  private:
    Handle handle_;
};

}  // namespace dinosim
