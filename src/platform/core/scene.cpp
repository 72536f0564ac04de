/*
 * Owns a forest of nodes through its roots and searches it depth first, a parent before its
 * children and the roots in list order. CreateNode and AdoptRoot append a root, and ReleaseRoot
 * hands its ownership back to the caller. The plain name and tag searches skip a switched-off node
 * with everything below it and count the nodes they look at in searchVisits_; a path search hands
 * over to the root's own Find.
 */
#include "platform/core/scene.h"

#include <algorithm>
#include <functional>

#include "platform/core/engine.h"
#include "platform/core/node.h"

namespace dinosim {

Scene::Scene(Engine& engine, std::string name) : engine_(engine), name_(std::move(name)) {}

Scene::~Scene() {
    // Runs while roots_ and name_ still exist, so nodes being destroyed can reach their scene; the
    // engine has to outlive it.
    DestroyAllNow();
}

Node& Scene::CreateNode(std::string name) {
    auto owned = std::unique_ptr<Node>(new Node(*this, std::move(name)));
    Node& node = *owned;
    roots_.push_back(std::move(owned));
    return node;
}

Node* Scene::GetRoot(std::size_t index) const {
    return index < roots_.size() ? roots_[index].get() : nullptr;
}

void Scene::AdoptRoot(std::unique_ptr<Node> node) {
    roots_.push_back(std::move(node));
}

std::unique_ptr<Node> Scene::ReleaseRoot(Node& node) {
    auto it =
        std::find_if(roots_.begin(), roots_.end(), [&](const auto& r) { return r.get() == &node; });
    if (it == roots_.end()) return nullptr;
    // Ownership leaves the slot before the erase, which would otherwise delete the node.
    std::unique_ptr<Node> owned = std::move(*it);
    roots_.erase(it);
    return owned;
}

namespace {

Node* FindActiveByName(Node& node, std::string_view name, std::size_t& visits) {
    ++visits;
    if (!node.activeSelf()) return nullptr;
    if (node.name() == name) return &node;
    for (std::size_t i = 0; i < node.childCount(); ++i) {
        if (Node* found = FindActiveByName(*node.GetChild(i), name, visits)) return found;
    }
    return nullptr;
}

Node* FirstTagged(Node& node, std::string_view tag, std::size_t& visits) {
    ++visits;
    if (!node.activeSelf()) return nullptr;
    // A match awaiting destruction is passed over, but its children are still searched.
    if (node.tag() == tag && !node.destroyPending()) return &node;
    for (std::size_t i = 0; i < node.childCount(); ++i) {
        if (Node* found = FirstTagged(*node.GetChild(i), tag, visits)) return found;
    }
    return nullptr;
}

void CollectTagged(Node& node, std::string_view tag, std::vector<Node*>& out, std::size_t& visits) {
    ++visits;
    if (!node.activeSelf()) return;
    if (node.tag() == tag && !node.destroyPending()) out.push_back(&node);
    for (std::size_t i = 0; i < node.childCount(); ++i)
        CollectTagged(*node.GetChild(i), tag, out, visits);
}

}  // namespace

Node* Scene::Find(std::string_view nameOrPath) const {
    if (nameOrPath.find('/') != std::string_view::npos) {
        // For "A/B/C" this picks roots named "A" and asks each for "B/C"; when several share the
        // name, the first that resolves the rest wins.
        const std::size_t slash = nameOrPath.find('/');
        std::string_view first = nameOrPath.substr(0, slash);
        for (const auto& root : roots_) {
            if (root->name() == first) {
                if (Node* found = root->Find(nameOrPath.substr(slash + 1))) return found;
            }
        }
        return nullptr;
    }
    for (const auto& root : roots_) {
        if (Node* found = FindActiveByName(*root, nameOrPath, searchVisits_)) return found;
    }
    return nullptr;
}

Node* Scene::FindWithTag(std::string_view tag) const {
    // Stops at the first match: a creature looking for the camera at its start must not walk
    // every creature built after it.
    for (const auto& root : roots_) {
        if (Node* found = FirstTagged(*root, tag, searchVisits_)) return found;
    }
    return nullptr;
}

void Scene::FindAllWithTag(std::string_view tag, std::vector<Node*>& out) const {
    for (const auto& root : roots_) CollectTagged(*root, tag, out, searchVisits_);
}

// Looks up the last root afresh on each pass, so the list may change during destruction. The loop
// relies on DestroyNodeNow taking the root out of roots_ to end.
void Scene::DestroyAllNow() {
    while (!roots_.empty()) engine_.DestroyNodeNow(*roots_.back());
}

}  // namespace dinosim
