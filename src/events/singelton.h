#pragma once
// Base of the run-wide services (ad manager, remote configuration, services start-up,
// connectivity). The first instance wins: a later copy destroys its whole node on creation.
// `Instance()` finds an existing component in the loaded scenes or creates a node named after
// the type, and the instance survives scene loads unless `dontDestroyOnLoad` is cleared.

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"

namespace dinosim {

namespace detail {
// The type's own name without namespaces ("RemoteConfig"), used to name created nodes.
inline std::string ShortTypeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    const std::size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

template <class T>
T* FindInScene(Scene& scene) {
    for (std::size_t i = 0; i < scene.rootCount(); ++i) {
        if (T* found = scene.GetRoot(i)->GetComponentInChildren<T>()) return found;
    }
    return nullptr;
}
}  // namespace detail

template <class T>
class Singelton : public Component {
  public:
    static T* Instance() {
        if (T* current = instance_.Get()) return current;
        Engine& engine = Engine::Current();
        T* found = detail::FindInScene<T>(engine.activeScene());
        if (!found) found = detail::FindInScene<T>(engine.persistentScene());
        if (found) {
            instance_ = found;
            return found;
        }
        Node& node = engine.activeScene().CreateNode(detail::ShortTypeName(typeid(T)));
        T& created = node.AddComponent<T>();  // registers itself in Awake
        if (!instance_) instance_ = &created;
        return &created;
    }
    static bool HasInstance() { return static_cast<bool>(instance_); }

    void Awake() override {
        T* self = static_cast<T*>(this);
        if (T* current = instance_.Get(); current && current != self) {
            GetNode().Destroy();
            return;
        }
        instance_ = self;
        if (dontDestroyOnLoad) GetNode().DontDestroyOnLoad();
        OnSingletonAwake();
    }

  protected:
    // Derived services start here (Awake belongs to the base).
    virtual void OnSingletonAwake() {}

    bool dontDestroyOnLoad = true;

  private:
    static inline Ref<T> instance_;
};

}  // namespace dinosim
