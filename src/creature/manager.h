#pragma once
// The creature manager: sits on the main camera and
//  - keeps the registry of the scene's creatures and the selected one (the creature the
//    player's input drives and the camera follows);
//  - moves the camera each physics step in one of three modes: 0 free flight, 1 follow,
//    2 point of view (manager_camera.cpp);
//  - spawns creatures from the templates of its collection list (SpawnCreature);
//  - holds the settings every creature reads (IK, ray-cast ground, culling, corpse time,
//    slope, water altitude, layers, blood effect) and the stored look sensitivity;
//  - draws the overlay: status HUD, frame counter and, while the cursor is free, the sandbox
//    tool bar (manager_overlay.cpp).
// Every frame it samples the look and move input and the C (camera mode), X (previous
// creature) and Y (next creature) keys. With `useManager` off it does none of this; creatures
// still live.

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/math/types.h"

namespace dinosim {

class AudioSource;
class Camera;
class Creature;
class Node;
class Terrain;
class Texture2D;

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
    // How far short of an obstacle (tree, rock, creature) the follow camera stops.
    float followObstacleMargin = 0.5f;
    std::shared_ptr<Texture2D> helpscreen;  // shown under the Help tab
    std::shared_ptr<Texture2D> icons;  // four status icons in its quadrants; bar fill at 0..0.1
    AudioClipPtr windSnd;              // wind loop of free flight
    std::vector<std::string> collectionList;  // templates (prefab names) that may be spawned
    // What kind each template of the collection list is (the spawn panel colours it by kind);
    // missing entries count as "other".
    struct TemplateKind {
        bool herbivorous = false, canFly = false, canSwim = false;
    };
    std::vector<TemplateKind> collectionKinds;

    // Run-time state.
    std::vector<NodeRef> creaturesList;
    int selected = 0;
    int cameraMode = 1;
    Ref<Creature> currentPlayerCreature;
    Ref<Terrain> t;  // the scene's active terrain, captured at start
    Vec3 tpos{0};
    float tres = 0;
    Ref<AudioSource> source;  // the rig's audio source (wind)
    float vx = 0, vy = 0;     // camera yaw and pitch, degrees (positive pitch looks down)
    float vz = 25;            // follow distance in use
    Vec3 camSmoothVel{0};
    Vec3 rigVelocity{0};  // the free-flying rig's velocity
    float rigMass = 0.1f, rigDrag = 1;
    float mouseX = 0, mouseY = 0, horizontal = 0, vertical = 0;
    bool mouse1 = false, mouse2 = false, space = false, shift = false, control = false;
    bool keyC = false, keyX = false, keyY = false;
    float timer = 0, frame = 0, fps = 0;
    int toolBarTab = -1;
    int addCreatureTab = -2;
    bool browser = false;
    Vec2 scroll1{0}, scroll2{0};
    bool spawnAI = true, rndSkin = true, rndSize = true, rndSetting = true;
    int rndSizeSpan = 1;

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

    // Creates a creature from a template of the collection list at `position` (lifted to 1
    // above the terrain when under it) and selects it; without AI it becomes the player's
    // creature and the camera follows it. Null when the template is refused.
    Creature* SpawnCreature(const std::string& templateName, Vec3 position, const Quat& rotation,
                            bool useAI, bool randomSkin, bool randomSize, bool randomSettings,
                            int sizeSpan);
    // The scale a spawn with random size gets: 0.5 ± span / 10, never below kMinSpawnScale.
    static float RandomSpawnScale(int sizeSpan);
    static constexpr float kMinSpawnScale = 0.1f;

    // Look sensitivity: clamped to [0.1, 8], kept in the stored preference "Sensitivity".
    void UpdateSensivity(float newSensivity);
    float GetSensitivity() const { return sensivity; }

    // The X and Y keys: previous / next creature, wrapping; C: the next camera mode.
    void SelectPrevious();
    void SelectNext();
    void NextCameraMode();

    // One physics step of the camera rig, and the follow camera's step for `creature`.
    void StepCamera(float dt);
    void CameraFollow(Creature& creature, float dt);

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnGUI() override;
    void OnDestroy() override;

    // How far things look, against the game's usual 60° view, through the camera on this
    // manager's node: a distance times this is the distance at which a thing would look as large
    // at 60° (the tangents of the half views' ratio; 1 without a camera). A zoomed-in view makes
    // far creatures look near.
    static constexpr float kUsualFieldOfView = 60;
    float ViewDistanceScale() const;

    // Frozen creatures skip their steps between rechecks as long as the game is not real-time
    // and this manager lives: a change of the setting lets every one of them step again at once.
    void NoteRealtimeSetting();

  private:
    bool realtimeSeen_ = false;  // realtimeGame as NoteRealtimeSetting last saw it
    // The camera ViewDistanceScale reads, and the view it last worked the scale out for.
    mutable Ref<Camera> camera_;
    mutable float scaledFieldOfView_ = kUsualFieldOfView;
    mutable float viewDistanceScale_ = 1;
    void SampleInput();
    void UpdateCursor();
    void FreeFlight(float dt);
    void PointOfView(const Creature& creature);
    // The point along the view line from `from` to `goal` where the camera stops short of the
    // first obstacle that is not `creature` itself.
    Vec3 PullInFromObstacles(const Vec3& from, const Vec3& goal, const Creature& creature) const;
    void DrawOverlay();
};

}  // namespace dinosim
