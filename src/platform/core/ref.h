#pragma once
// Weak handles to scene objects that may be destroyed: `NodeRef` for nodes and `Ref<T>` for
// components. They never dangle: once the target is destroyed (at the end of the frame in
// which Destroy was called) they read empty.

#include "platform/core/object_registry.h"

namespace dinosim {

class Node;

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : handle_(object ? static_cast<const Object*>(object)->GetHandle() : Handle{}) {}
    template <class U>
    requires std::is_base_of_v<T, U> Ref(const Ref<U>& other) : handle_(other.GetHandle()) {}

    T* Get() const { return static_cast<T*>(ObjectRegistry::Instance().Resolve(handle_)); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool Alive() const { return Get() != nullptr; }
    void Reset() { handle_ = {}; }
    Handle GetHandle() const { return handle_; }
    // Start loading what Get() reads (PrefetchSlot), then, once that is in, the first `lines`
    // cache lines of the object (PrefetchTarget). Change nothing.
    void PrefetchSlot() const { ObjectRegistry::Instance().Prefetch(handle_); }
    void PrefetchTarget(int lines = 1) const {
        const auto* at = reinterpret_cast<const char*>(ObjectRegistry::Instance().Resolve(handle_));
        if (!at) return;
        for (int line = 0; line < lines; ++line) __builtin_prefetch(at + 64 * line);
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

  private:
    Handle handle_;
};

using NodeRef = Ref<Node>;

}  // namespace dinosim
