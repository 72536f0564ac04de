#pragma once
// The water of the gameplay world, on each water trigger (the sea, every lake). It does three
// things:
//  - creatures inside it get its surface height (`Creature::waterSurfaceY`), which swimming,
//    drinking and the water tests read; one that leaves gets the world's water altitude back;
//  - moving creatures that straddle the surface make ripples, and one that enters or leaves
//    airborne splashes, with a sound;
//  - it tells the renderer how large a reflection to draw (`waterMat`'s "_ReflectionSize", from
//    the quality preset) and switches the underwater mood when more than half the view is
//    below its surface: underwater sound, no sun flare, a plain background colour, the sun
//    straight down casting animated caustics.
// Every link is optional; what is missing is skipped.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "gameplay/water/water_quality.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/math/types.h"

namespace dinosim {

class AudioSource;
class Camera;
class Collider;
class Creature;
class Rigidbody;
class FlareLayer;
class Light;
class Material;
class Texture2D;
class WaterSurface;

class WaterVolume : public Component {
  public:
    WaterQuality waterQuality = WaterQuality::High;
    WaterQualityPreset lowPreset{64, 0.5f, false};
    WaterQualityPreset mediumPreset{128, 0.75f, true};
    WaterQualityPreset highPreset{256, 1, true};
    std::shared_ptr<Material> waterMat;

    bool useUnderwaterFx = true;
    Ref<Light> directionalLight;
    Ref<FlareLayer> sunflare;
    Ref<AudioSource> underwaterSnd;
    std::vector<std::shared_ptr<Texture2D>> lightCookie;
    Vec3 startLightDir{0, -1, 0};
    float screenWaterY = 1;
    Color underwaterBackground{0.1f, 0.3f, 0.35f, 1};

    bool useParticlesFx = true;
    std::string ripples;  // effect prefab names
    std::string splash;
    AudioClipPtr splashSnd;
    float count = 0;  // seconds since this volume last spawned an effect

    // The surface height: the water marker's (WaterSurface) on this node, else the node's.
    float surfaceHeight() const;

    void ChangeWaterQuality(WaterQuality quality) { waterQuality = quality; }
    const WaterQualityPreset& GetPreset() const;
    // Ripples, or a splash when the creature is airborne; `effect` is a prefab name.
    void WaterParticleFX(const Collider& collider, const std::string& effect);
    // The share of the view's height below the surface, from the bottom edge (clamped to
    // −16..16): 0 with the surface at the bottom edge, 1 at the top edge.
    float ScreenWaterY(const Camera& camera, float aspect) const;
    bool underwaterMood() const { return underwater_; }

    void Start() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnTriggerEnter(const TriggerEvent& e) override;
    void OnTriggerStay(const TriggerEvent& e) override;
    void OnTriggerExit(const TriggerEvent& e) override;

  private:
    // The creature whose root body `collider` belongs to, if that root is tagged "Creature";
    // the second form for a body already known (a trigger event names it).
    Creature* CreatureOf(const Collider& collider);
    Creature* CreatureOf(Rigidbody* body);
    // WaterParticleFX for a creature already found: a splash, or else ripples.
    void ParticleFX(Creature& creature, const Collider& collider, bool isSplash);
    void UpdateUnderwaterMood();
    void EnterUnderwater(Camera& camera);
    void LeaveUnderwater(Camera* camera);

    // Bodies asked about and their creatures (none: not a creature). Every zone of every
    // creature in the water reports a stay each step, and finding the creature on a node is the
    // costly part. By address; an entry counts while its body still lives there.
    struct KnownBody {
        Ref<Rigidbody> body;
        Ref<Creature> creature;
    };
    std::unordered_map<const Rigidbody*, KnownBody> known_;
    // The entry asked about last: a body's zones report one after another.
    const Rigidbody* lastBody_ = nullptr;
    const KnownBody* lastKnown_ = nullptr;
    // The surface marker, looked up once found (every stay reads the surface).
    mutable Ref<WaterSurface> surface_;
    bool underwater_ = false;
    Ref<Camera> moodCamera_;  // the camera whose background the mood changed, to restore it
    int savedClear_ = 0;
    Color savedBackground_;
};

}  // namespace dinosim
