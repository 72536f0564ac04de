#include "creature/manager.h"

#include <algorithm>

#include "creature/creature.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/prefs/prefs.h"
#include "platform/render/camera.h"
#include "platform/terrain/terrain.h"

namespace dinosim {

namespace {
bool EndsWith(const std::string& s, std::string_view suffix) {
    return s.size() >= suffix.size() &&
           s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}
}  // namespace

Ref<Manager> Manager::FindOnMainCamera() {
    Engine* engine = Engine::TryCurrent();
    if (!engine) return {};
    // The main camera usually carries the manager: asking the few cameras spares every
    // creature's start a walk of the scene.
    if (Camera* main = Camera::Main(); main && main->GetNode().CompareTag("MainCamera") &&
                                       main->GetNode().scene() == &engine->activeScene()) {
        if (Manager* manager = main->GetNode().GetComponent<Manager>())
            return Ref<Manager>(manager);
    }
    Node* camera = engine->activeScene().FindWithTag("MainCamera");
    return camera ? Ref<Manager>(camera->GetComponent<Manager>()) : Ref<Manager>();
}

// The registry is filled once the scene is complete, before any creature's first frame reads it.
void Manager::Start() {
    sensivity = Prefs::GetFloat("Sensitivity", 2.0f);
    t = Terrain::Active();
    std::vector<Node*> tagged;
    GetNode().scene()->FindAllWithTag("Creature", tagged);
    for (Node* node : tagged) {
        if (EndsWith(node->name(), "(Clone)")) {
            node->Destroy();
        } else {
            creaturesList.emplace_back(node);
        }
    }
}

void Manager::Register(Node& creatureRoot) {
    const NodeRef ref(&creatureRoot);
    if (std::find(creaturesList.begin(), creaturesList.end(), ref) == creaturesList.end()) {
        creaturesList.push_back(ref);
    }
}

Creature* Manager::SelectedCreature() const {
    if (creaturesList.empty() || selected < 0 || selected >= static_cast<int>(creaturesList.size()))
        return nullptr;
    Node* node = creaturesList[selected].Get();
    if (!node || !node->activeInHierarchy()) return nullptr;
    return node->GetComponent<Creature>();
}

void Manager::RemoveCorpse(Creature& creature) {
    Node& node = creature.GetNode();
    auto it = std::find(creaturesList.begin(), creaturesList.end(), NodeRef(&node));
    if (it != creaturesList.end()) {
        const int index = static_cast<int>(it - creaturesList.begin());
        if (selected >= index && selected > 0) --selected;
        creaturesList.erase(it);
    }
    node.Destroy();
}

namespace {
float Status(const Ref<Creature>& c, float Creature::*field) {
    const Creature* creature = c.Get();
    return creature ? creature->*field : 0;
}
}  // namespace

float Manager::ReturnCurrentHealth() const {
    return Status(currentPlayerCreature, &Creature::health);
}
float Manager::ReturnCurrentStamina() const {
    return Status(currentPlayerCreature, &Creature::stamina);
}
float Manager::ReturnCurrentFood() const {
    return Status(currentPlayerCreature, &Creature::food);
}
float Manager::ReturnCurrentWater() const {
    return Status(currentPlayerCreature, &Creature::water);
}

}  // namespace dinosim

namespace dinosim {

bool Manager::SampleTerrainHeight(const Vec3& position, float& height) const {
    const Terrain* terrain = t.Get();
    if (!terrain) return false;
    height = terrain->SampleHeight(position);
    return true;
}

bool Manager::SampleTerrainNormal(const Vec3& position, Vec3& normal) const {
    const Terrain* terrain = t.Get();
    if (!terrain) return false;
    normal = terrain->SampleNormal(position);
    return true;
}

}  // namespace dinosim
