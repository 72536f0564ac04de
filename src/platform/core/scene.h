#pragma once
// A scene: the set of root nodes that load and unload together. The engine keeps the active
// scene and a persistent one for nodes marked to survive loads.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace dinosim {

class Engine;
class Node;

class Scene {
  public:
    Scene(Engine& engine, std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    Engine& engine() const { return engine_; }

    Node& CreateNode(std::string name);
    std::size_t rootCount() const { return roots_.size(); }
    Node* GetRoot(std::size_t index) const;

    // First active node with this name anywhere in the scene, or a '/'-separated path from a root.
    Node* Find(std::string_view nameOrPath) const;
    Node* FindWithTag(std::string_view tag) const;
    void FindAllWithTag(std::string_view tag, std::vector<Node*>& out) const;
    // Nodes the searches above have visited so far: lets tests hold a search's cost to what it
    // must see.
    std::size_t searchVisits() const { return searchVisits_; }

    // Destroys every node now, with their OnDisable and OnDestroy (used when unloading).
    void DestroyAllNow();

    // A builder that cannot build what it was asked to (broken content) says why here and
    // returns; the scene manager then empties the scene, so nothing half-built runs.
    void FailBuild(std::string problem) { buildProblem_ = std::move(problem); }
    const std::string& buildProblem() const { return buildProblem_; }

  private:
    friend class Node;
    friend class Engine;

    void AdoptRoot(std::unique_ptr<Node> node);
    std::unique_ptr<Node> ReleaseRoot(Node& node);

    Engine& engine_;
    std::string name_;
    std::vector<std::unique_ptr<Node>> roots_;
    std::string buildProblem_;
    mutable std::size_t searchVisits_ = 0;
};

}  // namespace dinosim
