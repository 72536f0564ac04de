#pragma once
// The creature manager: sits on the main camera, keeps the registry of the scene's creatures
// and the selected one, and holds the settings every creature reads (culling, corpse time,
// slope, water altitude, layers, blood effect). Camera modes, spawning and the overlay build on
// this registry.

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/math/types.h"

namespace dinosim {

class Creature;
class Node;
class Terrain;

class Manager : public Component {
  public:
    // The defaults of the settings creatures read; a creature in a scene without a manager
    // assumes these.
    static constexpr float kDefaultMaxSlope = 0.75f;
    static constexpr float kDefaultWaterAlt = 55;

    // Settings.
    bool useManager = true;
    int FPS_Limit = 60;
    bool showGUI = true;
    bool showFPS = true;
    bool invertYAxis = false;
    float sensivity = 2;
    bool useIK = true;
    bool realtimeGame = false;
    int timeAfterDead = 10000;
    bool useRaycast = false;
    int waterLayer = 4;
    int treeLayer = 8;
    float MaxSlope = kDefaultMaxSlope;
    float waterAlt = kDefaultWaterAlt;
    std::string blood;  // prefab of the blood burst
    float followSmoothTime = 0.1f;
    float followGroundOffset = 0.1f;
    float minAngle = -30, maxAngle = 60;

    // Run-time state.
    std::vector<NodeRef> creaturesList;
    int selected = 0;
    int cameraMode = 1;
    Ref<Creature> currentPlayerCreature;
    Ref<Terrain> t;  // the scene's active terrain, captured at start

    // The manager on the main camera's node (the node tagged "MainCamera"), if any.
    static Ref<Manager> FindOnMainCamera();

    // The selected creature: creaturesList[selected] when it exists and is active.
    Creature* SelectedCreature() const;
    // Adds a creature spawned after start-up.
    void Register(Node& creatureRoot);
    // Removes a corpse whose countdown has run out and destroys it, keeping `selected` on the
    // creature it pointed at.
    void RemoveCorpse(Creature& creature);

    // Height of the scene's terrain surface under `position` (its base height included);
    // false when the scene has no terrain.
    bool SampleTerrainHeight(const Vec3& position, float& height) const;
    // Normal of the terrain surface under `position`; false without a terrain.
    bool SampleTerrainNormal(const Vec3& position, Vec3& normal) const;

    float ReturnCurrentHealth() const;
    float ReturnCurrentStamina() const;
    float ReturnCurrentFood() const;
    float ReturnCurrentWater() const;

    void Start() override;
};

}  // namespace dinosim
