/*
 * Trigger events are resolved to a creature through a cache of bodies; the creature is then given
 * a water height and, if effects are on, passed to the ripple and splash code. The fixed step ages
 * the effect timer and compares the main camera with the surface to enter or leave the underwater
 * mood. Entering saves the camera's background and leaving restores it, so the two must stay
 * paired; disabling the component closes a mood still open. The late update runs apart from this,
 * handing the reflection size to the material and holding the sun vertical while under water.
 */
#include "gameplay/water/water_volume.h"

#include <algorithm>
#include <cmath>

#include "creature/creature.h"
#include "creature/manager.h"
#include "platform/audio/audio_source.h"
#include "platform/core/destroy_after.h"
#include "platform/core/node.h"
#include "platform/core/prefab.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/math/rotation.h"
#include "platform/math/scalar.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/lens_flare.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/render_settings.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/terrain/water_surface.h"

namespace dinosim {

namespace {

constexpr float kEffectLifetime = 3;     // seconds
constexpr float kCausticFrameRate = 16;  // cookie frames per second
// A fixed shape suffices for the mood: width matters to the corner heights only when the camera is
// rolled.
constexpr float kViewAspect = 16.0f / 9.0f;

// Where creatures' water goes back to when they leave every volume.
float WorldWaterAltitude(const Creature& creature) {
    if (const Manager* m = creature.main.Get()) return m->waterAlt;
    // Without a manager, the altitude a newly built one starts with is used.
    return Manager{}.waterAlt;
}

}  // namespace

// Only the marker is remembered, not its height, so a surface that moves is followed. While no
// marker is found, each call searches again and falls back to the node.
float WaterVolume::surfaceHeight() const {
    const WaterSurface* surface = surface_.Get();
    if (!surface) {
        surface = GetNode().GetComponent<WaterSurface>();
        surface_ = const_cast<WaterSurface*>(surface);
    }
    if (surface) return surface->surfaceHeight();
    return GetNode().position().y;
}

// High leaves the switch for the final return, so a number outside the enum also gets the high
// preset.
const WaterQualityPreset& WaterVolume::GetPreset() const {
    switch (waterQuality) {
        case WaterQuality::Low:
            return lowPreset;
        case WaterQuality::Medium:
            return mediumPreset;
        case WaterQuality::High:
            break;
    }
    return highPreset;
}

// Remembers the sun's direction for LeaveUnderwater to restore; without a light the field keeps
// its value.
void WaterVolume::Start() {
    if (Light* sun = directionalLight.Get()) startLightDir = sun->direction();
}

// --- creatures in the water ------------------------------------------------------------------

Creature* WaterVolume::CreatureOf(const Collider& collider) {
    return CreatureOf(collider.attachedRigidbody());
}

// Tries the last body, then the map, then the node itself. Comparing the stored reference with the
// pointer catches an address reused by a new body, whose entry is then filled afresh. "Not a
// creature" is remembered too, so a tag changed after the first lookup goes unnoticed while the
// body lives.
Creature* WaterVolume::CreatureOf(Rigidbody* body) {
    if (!body) return nullptr;
    if (body == lastBody_ && lastKnown_->body.Get() == body) return lastKnown_->creature.Get();
    KnownBody& known = known_[body];
    lastBody_ = body;
    lastKnown_ = &known;  // map entries stay where they are while others are added
    if (known.body.Get() == body) return known.creature.Get();
    Node& root = body->GetNode();
    Creature* creature = root.CompareTag("Creature") ? root.GetComponent<Creature>() : nullptr;
    known.body = body;
    known.creature = creature;
    return creature;
}

void WaterVolume::OnTriggerEnter(const TriggerEvent& e) {
    Creature* c = e.other ? CreatureOf(e.otherRigidbody) : nullptr;
    if (!c) return;
    c->waterSurfaceY = surfaceHeight();
    if (useParticlesFx) ParticleFX(*c, *e.other, true);
}

void WaterVolume::OnTriggerStay(const TriggerEvent& e) {
    Creature* c = e.other ? CreatureOf(e.otherRigidbody) : nullptr;
    if (!c) return;
    // The surface reaches a creature whatever the effects switch says: swimming and drinking
    // depend on it.
    c->waterSurfaceY = surfaceHeight();
    if (useParticlesFx) ParticleFX(*c, *e.other, false);
}

void WaterVolume::OnTriggerExit(const TriggerEvent& e) {
    Creature* c = e.other ? CreatureOf(*e.other) : nullptr;
    if (!c) return;
    // Another volume it is still in says so again on its next stay.
    c->waterSurfaceY = WorldWaterAltitude(*c);
    if (useParticlesFx) ParticleFX(*c, *e.other, true);
}

// The name only selects the kind: one equal to `splash` asks for a splash, any other gives the
// `ripples` prefab, not the one named.
void WaterVolume::WaterParticleFX(const Collider& collider, const std::string& effect) {
    if (Creature* c = CreatureOf(collider))
        ParticleFX(*c, collider, !effect.empty() && effect == splash);
}

// The cheap tests come first, since stays arrive each step. For ripples, a creature whose `loop`
// is 23 needs `count` to reach 3 seconds, and one at 20 needs no wait.
void WaterVolume::ParticleFX(Creature& c, const Collider& collider, bool isSplash) {
    // Without ripples a stay has nothing to make (a splash still has its sound).
    if (!isSplash && ripples.empty()) return;
    if (!c.isVisible) return;
    const float height = surfaceHeight();

    // Ripples are spaced by the creature's cyclic counter; a splash always shows.
    if (!isSplash && count < static_cast<float>(c.loop % 10)) return;

    const SkinnedMeshRenderer* body = c.rend.empty() ? nullptr : c.rend.front().Get();
    if (!body) return;
    const Bounds bounds = body->worldBounds();
    const Vec3 at = collider.GetNode().position();
    // Tests the point on the surface at the collider's place: it lies in the box only if the water
    // height is between the body's bottom and top.
    if (!bounds.Contains(Vec3(at.x, height, at.z))) return;  // not straddling the surface

    const Animator* anm = c.anm.Get();
    // A creature without an animator counts as moving.
    const bool still = anm && anm->GetInteger(Creature::kMove) == 0;
    const bool flying = c.canFly && c.isOnLevitation;
    if (still && !flying && !c.onJump && !c.onAttack) return;

    const std::string* chosen = isSplash ? &splash : &ripples;
    // A creature wading in on the ground gets ripples instead. The sound comes before the prefab
    // name is checked, so a splash without a prefab is still heard.
    if (isSplash) {
        if (!c.isOnGround || c.onJump) {
            if (c.source.size() >= 2) {
                if (AudioSource* s = c.source[1].Get(); s && splashSnd) {
                    s->SetPitch(Random::Range(0.5f, 0.75f));
                    s->PlayOneShot(splashSnd, Random::Range(0.5f, 0.75f));
                }
            }
        } else {
            chosen = &ripples;
        }
    }
    if (chosen->empty()) return;
    Scene* scene = GetNode().scene();
    if (!scene) return;
    const Vec3 centre = bounds.center;
    Node* fx = Prefabs::Instantiate(*chosen, *scene, Vec3(centre.x, height + 0.01f, centre.z),
                                    Quat(1, 0, 0, 0));
    if (!fx) return;
    // A body box 5 units long gives an effect scale of 0.5 on that axis.
    fx->SetLocalScale(bounds.size() / 10.0f);
    fx->AddComponent<DestroyAfter>(kEffectLifetime);
    // Reset only after an effect was made, so failed tries do not delay the next; a splash also
    // holds back ripples.
    count = 0;
}

// --- reflection and the underwater mood -----------------------------------------------------

void WaterVolume::FixedUpdate() {
    count += Time::fixedDeltaTime();
    UpdateUnderwaterMood();
}

void WaterVolume::LateUpdate() {
    // Read by the renderer when it draws the frame: a quality change shows on the next one.
    if (waterMat) {
        waterMat->SetFloat("_ReflectionSize", static_cast<float>(ReflectionSize(GetPreset())));
    }
    // Under water the light falls straight down, whatever the time of day turned it to.
    if (underwater_) {
        if (Light* sun = directionalLight.Get()) sun->GetNode().SetRotation(Euler(90, 0, 0));
    }
}

// Compares the surface with the lower corner of the near plane's bottom edge and of its top edge.
// With those at 1.0 and 1.4 and water at 1.3, the result is (1.0 - 1.3) / (1.0 - 1.4) = 0.75,
// which counts as under water.
float WaterVolume::ScreenWaterY(const Camera& camera, float aspect) const {
    const Node& node = camera.GetNode();
    const float near = camera.nearClipPlane;
    const float halfHeight = near * std::tan(camera.fieldOfView * 0.5f * Deg2Rad);
    const float halfWidth = halfHeight * aspect;
    const Vec3 centre = node.position() + node.forward() * near;
    const Vec3 up = node.up() * halfHeight;
    const Vec3 right = node.right() * halfWidth;
    const float bottom = std::min((centre - up - right).y, (centre - up + right).y);
    const float top = std::min((centre + up - right).y, (centre + up + right).y);
    const float water = surfaceHeight();
    const float span = bottom - top;
    // Looking straight down or up the near plane is level: all of it is on one side.
    if (std::fabs(span) < 1e-6f) return bottom < water ? 16.0f : -16.0f;
    return std::clamp((bottom - water) / span, -16.0f, 16.0f);
}

void WaterVolume::UpdateUnderwaterMood() {
    Camera* camera = Camera::Main();
    if (!useUnderwaterFx || !camera || !waterMat) return;
    screenWaterY = ScreenWaterY(*camera, kViewAspect);
    RenderSettings::Current().underwater =
        screenWaterY > 0.5f ? UnderwaterView::Below : UnderwaterView::Above;
    if (screenWaterY > 0.5f) {
        AudioSource* sound = underwaterSnd.Get();
        // While the sound plays, or the flag is set when no sound is linked, the entry work is not
        // repeated.
        if (sound ? !sound->isPlaying() : !underwater_) {
            if (sound) sound->Play();
            EnterUnderwater(*camera);
        }
        Light* sun = directionalLight.Get();
        if (sun && !lightCookie.empty()) {
            // The frame follows game steps, not drawn frames: step 110 at 0.02 seconds gives
            // floor(35.2) = 35, which with ten cookies picks index 5.
            const auto frame =
                static_cast<std::size_t>(std::floor(static_cast<double>(Time::fixedStepCount()) *
                                                    Time::fixedDeltaTime() * kCausticFrameRate));
            sun->cookie = lightCookie[frame % lightCookie.size()];
        }
    } else {
        AudioSource* sound = underwaterSnd.Get();
        if (sound ? sound->isPlaying() : underwater_) {
            if (sound) sound->Stop();
            LeaveUnderwater(camera);
        }
    }
}

void WaterVolume::EnterUnderwater(Camera& camera) {
    underwater_ = true;
    if (FlareLayer* flare = sunflare.Get()) flare->SetEnabled(false);
    // The camera is remembered so that its own background is restored even if another becomes the
    // main one meanwhile.
    moodCamera_ = &camera;
    savedClear_ = static_cast<int>(camera.clearFlags);
    savedBackground_ = camera.backgroundColor;
    camera.clearFlags = CameraClear::SolidColor;
    camera.backgroundColor = underwaterBackground;
    if (Light* sun = directionalLight.Get()) sun->GetNode().SetRotation(Euler(90, 0, 0));
}

void WaterVolume::LeaveUnderwater(Camera* camera) {
    underwater_ = false;
    if (FlareLayer* flare = sunflare.Get()) flare->SetEnabled(true);
    // If the remembered camera is gone, the saved values have no owner and the camera passed in
    // just returns to the skybox.
    if (Camera* c = moodCamera_.Get()) {
        c->clearFlags = static_cast<CameraClear>(savedClear_);
        c->backgroundColor = savedBackground_;
    } else if (camera) {
        camera->clearFlags = CameraClear::Skybox;
    }
    moodCamera_.Reset();
    if (Light* sun = directionalLight.Get()) {
        sun->GetNode().SetRotation(LookRotation(startLightDir, Vec3(0, 1, 0)));
        sun->cookie.reset();
    }
}

// Ends an open mood first, since no later step would, then hands the underwater choice back to the
// renderer as Auto.
void WaterVolume::OnDisable() {
    if (underwater_) {
        if (AudioSource* sound = underwaterSnd.Get()) sound->Stop();
        LeaveUnderwater(moodCamera_.Get());
    }
    RenderSettings::Current().underwater = UnderwaterView::Auto;
}

}  // namespace dinosim
