/*
 * Keeps the registry of the scene's creatures with the index of the selected one, samples input
 * once per frame, and spawns or removes creatures. Start captures the terrain and fills the
 * registry; from then on Update stores the input first and acts on the stored key flags after it.
 * The selection is an index and not a pointer, so SpawnCreature and RemoveCorpse adjust it when
 * they change the list, and SelectedCreature checks both range and node on each call. The terrain
 * reference taken in Start also serves the height and normal queries, which report failure when
 * the scene has no terrain.
 */
#include "creature/manager.h"

#include <algorithm>
#include <cmath>

#include "creature/creature.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/prefab.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/gui/gui_context.h"
#include "platform/input/input.h"
#include "platform/math/math.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/prefs.h"
#include "platform/render/camera.h"
#include "platform/terrain/terrain.h"
#include "platform/window/application.h"

namespace dinosim {

namespace {
bool EndsWith(const std::string& s, std::string_view suffix) {
    // The size test must come first: the subtraction is unsigned, so a three-letter name against
    // the seven letters of "(Clone)" would wrap to a huge offset and make compare throw.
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
        // A main camera without a manager is not the end of the search: control falls through to
        // the lookup by tag.
        if (Manager* manager = main->GetNode().GetComponent<Manager>())
            return Ref<Manager>(manager);
    }
    Node* camera = engine->activeScene().FindWithTag("MainCamera");
    return camera ? Ref<Manager>(camera->GetComponent<Manager>()) : Ref<Manager>();
}

// Caches both the camera and the ratio, hence the mutable members. A 30 degree view gives tan 15 /
// tan 30, about 0.46, so something 100 away counts as if it were 46 away.
float Manager::ViewDistanceScale() const {
    const Camera* camera = camera_.Get();
    if (!camera) {
        Camera* own = GetNode().GetComponent<Camera>();
        if (!own) return 1;
        camera_ = Ref<Camera>(own);
        camera = own;
    }
    const float fov = camera->fieldOfView;
    // The tangents are worked out only when the view changes. The initial cached pair, 60 degrees
    // and 1, already agrees, and the negated range test below also turns a NaN view into 1.
    if (fov != scaledFieldOfView_) {
        scaledFieldOfView_ = fov;
        // The usual view is exactly 1; a view outside (0, 180) degrees is taken as the usual.
        viewDistanceScale_ =
            fov == kUsualFieldOfView || !(fov > 0 && fov < 180)
                ? 1.0f
                : std::tan(0.5f * fov * Deg2Rad) / std::tan(0.5f * kUsualFieldOfView * Deg2Rad);
    }
    return viewDistanceScale_;
}

void Manager::NoteRealtimeSetting() {
    // realtimeSeen_ starts false, so a scene that begins with realtimeGame on also resumes the
    // fixed updates on the first call.
    if (realtimeGame == realtimeSeen_) return;
    realtimeSeen_ = realtimeGame;
    if (Engine* engine = Engine::TryCurrent()) engine->ResumeFixedUpdates();
}

void Manager::OnDestroy() {
    // Creatures paused between rechecks relied on this manager: without it none freezes.
    if (Engine* engine = Engine::TryCurrent()) engine->ResumeFixedUpdates();
}

// The registry is filled once the scene is complete, before any creature's first frame reads it.
void Manager::Start() {
    sensivity = Prefs::GetFloat("Sensitivity", 2.0f);
    t = Terrain::Active();
    if (const Terrain* terrain = t.Get()) {
        tpos = terrain->position();
        tres = static_cast<float>(terrain->terrainData()->heightmapResolution());
    }
    if (useManager) {
        Input::SetCursorLocked(true);
        source = GetNode().GetComponent<AudioSource>();
    }
    // The camera's look angles start from where the scene pointed it.
    const Vec3 forward = Rotate(GetNode().rotation(), kForward);
    vx = HeadingOf(forward);
    // forward.y is the sine of the upward angle, and the sign flips because positive pitch looks
    // down: 0.5 gives -30. The clamp keeps a rounding error just past 1 from making asin return
    // NaN.
    vy = -std::asin(std::clamp(forward.y, -1.0f, 1.0f)) * Rad2Deg;
    std::vector<Node*> tagged;
    GetNode().scene()->FindAllWithTag("Creature", tagged);
    // The nodes were gathered into a vector beforehand, so destroying one here does not disturb
    // the search through the scene.
    for (Node* node : tagged) {
        if (EndsWith(node->name(), "(Clone)")) {
            node->Destroy();
        } else {
            Register(*node);
        }
    }
}

void Manager::Register(Node& creatureRoot) {
    const NodeRef ref(&creatureRoot);
    // Registering a root twice leaves one entry, so X and Y stop at each creature once.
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
        // Erasing shifts later entries down: with 3 selected and 1 removed, the same creature is
        // now at 2. Removing the selected entry itself moves to the one before it, while at 0 the
        // index stays and the next creature slides in.
        if (selected >= index && selected > 0) --selected;
        creaturesList.erase(it);
    }
    node.Destroy();
}

void Manager::Update() {
    if (!useManager) return;
    if (showFPS) {
        frame += 1;
        // Unscaled time keeps the count independent of the game's time scale. fps is the number of
        // frames in the last period of at least one second, and stays 0 until the first has
        // passed.
        timer += static_cast<float>(Time::unscaledDeltaTime());
        if (timer >= 1) {
            fps = frame;
            frame = timer = 0;
        }
    }
    Application::SetTargetFrameRate(FPS_Limit);
    SampleInput();
    UpdateCursor();
    // When both keys go down in the same frame, X wins and Y is dropped.
    if (keyX) {
        SelectPrevious();
    } else if (keyY) {
        SelectNext();
    }
    if (keyC) NextCameraMode();
}

// Escape frees the cursor for the overlay's tools (then closes an open tab); a click in the
// world, away from the overlay, locks it again for mouse look.
void Manager::UpdateCursor() {
    const bool locked = Input::CursorLocked();
    if (Input::GetKeyDown(KeyCode::Escape)) {
        if (locked) {
            Input::SetCursorLocked(false);
        } else if (toolBarTab >= 0) {
            toolBarTab = -1;
        } else {
            Input::SetCursorLocked(true);
        }
        // Without this return, a click in the frame that closes a tab would meet the conditions
        // below, toolBarTab being -1 by then, and could lock the cursor at once.
        return;
    }
    const GuiContext* gui = GuiContext::Current();
    if (!locked && toolBarTab < 0 && Input::GetMouseButtonDown(0) &&
        !(gui && gui->pointerOverWidget())) {
        Input::SetCursorLocked(true);
    }
}

void Manager::SampleInput() {
    // The camera's physics steps read these stored values, so two steps within one frame use the
    // same mouse movement.
    mouseX = Input::GetAxis("Mouse X");
    mouseY = Input::GetAxis("Mouse Y");
    horizontal = Input::GetAxis("Horizontal");
    vertical = Input::GetAxis("Vertical");
    mouse1 = Input::GetKey(KeyCode::Mouse1);
    mouse2 = Input::GetKey(KeyCode::Mouse2);
    space = Input::GetKey(KeyCode::Space);
    shift = Input::GetKey(KeyCode::LeftShift);
    control = Input::GetKey(KeyCode::LeftControl);
    keyC = Input::GetKeyDown(KeyCode::C);
    keyX = Input::GetKeyDown(KeyCode::X);
    keyY = Input::GetKeyDown(KeyCode::Y);
}

// The wrap tests take "at or past the end" (and "at or before the start"), so a stale index
// left by a removal still lands inside the list; with an empty list X gives -1 and Y 0.
void Manager::SelectPrevious() {
    const int last = static_cast<int>(creaturesList.size()) - 1;
    // With three creatures, 0 wraps to 2, and a stale 7 becomes min(6, 2) = 2.
    selected = selected <= 0 ? last : std::min(selected - 1, last);
}

void Manager::SelectNext() {
    const int last = static_cast<int>(creaturesList.size()) - 1;
    selected = selected >= last ? 0 : std::max(selected + 1, 0);
}

// 0 → 1 → 2 → 0; a mode outside 0..2 goes back to free flight.
void Manager::NextCameraMode() {
    cameraMode = (cameraMode == 0 || cameraMode == 1) ? cameraMode + 1 : 0;
}

void Manager::UpdateSensivity(float newSensivity) {
    sensivity = std::clamp(newSensivity, 0.1f, 8.0f);
    Prefs::SetFloat("Sensitivity", sensivity);
    Prefs::Save();
}

float Manager::RandomSpawnScale(int sizeSpan) {
    // Converting before the division matters: in integers every span below 10 would give 0. A span
    // of 1 yields scales from 0.4 to 0.6.
    const float span = static_cast<float>(sizeSpan) / 10;
    // A span of 5 reaches down to 0: a creature of no size and no mass. The floor keeps every
    // spawn a real body.
    return std::max(Random::Range(-span, span) + 0.5f, kMinSpawnScale);
}

Creature* Manager::SpawnCreature(const std::string& templateName, Vec3 position,
                                 const Quat& rotation, bool useAI, bool randomSkin, bool randomSize,
                                 bool randomSettings, int sizeSpan) {
    if (std::find(collectionList.begin(), collectionList.end(), templateName) ==
        collectionList.end()) {
        Log::Warning("Creature prefab not in collection list!");
        return nullptr;
    }
    float ground = 0;
    // Anything less than 1 above the ground is lifted, not just points below it: with ground at
    // 10, a height of 10.5 becomes 11 while 12 stays.
    if (SampleTerrainHeight(position, ground) && ground > position.y - 1) position.y = ground + 1;
    Node* root = Prefabs::Instantiate(templateName, *GetNode().scene(), position, rotation);
    Creature* creature = root ? root->GetComponent<Creature>() : nullptr;
    if (!creature) {
        // The instance already stands in the scene, so it has to be destroyed here or it would
        // remain there unregistered.
        if (root) root->Destroy();
        Log::Warning("Manager: template '" + templateName + "' holds no creature");
        return nullptr;
    }
    if (Rigidbody* rb = creature->body.Get()) rb->SetKinematic(false);
    creature->SetHomeStatus(false);
    creature->useAI = useAI;
    if (randomSkin) creature->SetMaterials(Random::Range(0, 3), Random::Range(0, 16));
    creature->SetScale(randomSize ? RandomSpawnScale(sizeSpan) : 1.0f);
    if (randomSettings) {
        creature->health = 100;
        creature->stamina = static_cast<float>(Random::Range(0, 100));
        creature->food = static_cast<float>(Random::Range(0, 100));
        creature->water = static_cast<float>(Random::Range(0, 100));
    }
    root->SetName(templateName);
    creaturesList.emplace_back(root);
    selected = static_cast<int>(creaturesList.size()) - 1;
    // Only a spawn without AI replaces currentPlayerCreature; after an AI spawn the status getters
    // still report the earlier player creature, although the selection has moved.
    if (!useAI) {
        currentPlayerCreature = creature;
        cameraMode = 1;
        root->SetActive(true);
    }
    return creature;
}

namespace {
// One reader for all four getters, with the field passed as a pointer to member. It yields 0 when
// there is no player creature, which callers cannot tell apart from a true 0.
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
    // On failure `height` is left untouched, so callers set it beforehand or test the result.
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
