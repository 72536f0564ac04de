#pragma once
// Prefabs: named builders of node trees (creature templates, particles, props). Instantiating
// one runs its builder, so every instance is a fresh tree the caller may change freely. The
// table of builders is the engine's prefab registry, filled once at start-up.

#include <functional>
#include <string>
#include <vector>

#include "platform/math/types.h"

namespace dinosim {

class Node;
class Scene;

// Builds the prefab's root (and its subtree) as a root of `scene` and returns it.
using PrefabBuilder = std::function<Node&(Scene& scene)>;

namespace Prefabs {
void Register(const std::string& name, PrefabBuilder builder);
bool Has(const std::string& name);
std::vector<std::string> Names();

// Builds an instance in `scene` at the given world pose, under `parent` when one is given.
// Null (and an error on the log) for an unknown name.
Node* Instantiate(const std::string& name, Scene& scene, const Vec3& position = Vec3(0),
                  const Quat& rotation = Quat(1, 0, 0, 0), Node* parent = nullptr);
// The same in the engine's active scene.
Node* Instantiate(const std::string& name, const Vec3& position = Vec3(0),
                  const Quat& rotation = Quat(1, 0, 0, 0));
}  // namespace Prefabs

}  // namespace dinosim
