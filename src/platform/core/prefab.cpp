/*
 * Keeps a table from name to builder function, and makes an instance by looking up the name,
 * running its builder and then placing the root it returns.
 */
#include "platform/core/prefab.h"

#include <map>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"

namespace dinosim::Prefabs {

namespace {
// Built on first use, so registering works even during another file's static initialisation.
std::map<std::string, PrefabBuilder>& Builders() {
    static std::map<std::string, PrefabBuilder> builders;
    return builders;
}
}  // namespace

void Register(const std::string& name, PrefabBuilder builder) {
    // A name registered twice keeps the later builder.
    Builders()[name] = std::move(builder);
}

bool Has(const std::string& name) {
    return Builders().count(name) > 0;
}

std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const auto& [name, builder] : Builders()) names.push_back(name);
    return names;
}

Node* Instantiate(const std::string& name, Scene& scene, const Vec3& position, const Quat& rotation,
                  Node* parent) {
    auto it = Builders().find(name);
    if (it == Builders().end()) {
        Log::Error("Prefab '" + name + "' does not exist");
        return nullptr;
    }
    Node& root = it->second(scene);
    if (parent) root.SetParent(parent, false);
    // Set after attaching, because the pose is in world space and has to hold under the parent; it
    // replaces any pose the builder gave the root.
    root.SetPositionAndRotation(position, rotation);
    return &root;
}

Node* Instantiate(const std::string& name, const Vec3& position, const Quat& rotation) {
    return Instantiate(name, Engine::Current().activeScene(), position, rotation);
}

}  // namespace dinosim::Prefabs
