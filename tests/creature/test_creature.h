#pragma once
// The creature fixture. A bare test creature: root tagged "Creature" with a rigid body, a
// capsule, an animator with the shared parameters and a two-state controller, two audio
// sources, and a model node "Test" whose first child is the root bone one unit up. A manager
// sits on the main camera. For the species tests: the species world (null audio, corpses kept,
// water far below), a controller holding a list of states, the clip library a species' table
// names, and the speeds of the shipped species data.

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "content/species_data.h"
#include "content/template/creature_wiring.h"
#include "creature/creature.h"
#include "creature/creature_clips.h"
#include "creature/manager.h"
#include "creature/species/species_behaviour.h"
#include "platform/animation/animation_clip.h"
#include "platform/animation/animation_system.h"
#include "platform/animation/animator_controller_builder.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace dinosim::testing {

// A creature with no species behaviour: its physics step runs the status update only.
class BareCreature : public Creature {
  public:
    int steps = 0;
    void FixedUpdate() override {
        StatusUpdate();
        ++steps;
    }
};

// A director that leaves the animation parameters as the test set them, so a test can play a
// species' states by hand.
class HandsOffDirector : public CreatureDirector {
  public:
    void DriveCreature(Creature&, const ActionCodes&) override {}
};

inline AnimatorControllerPtr TestController() {
    AnimatorControllerBuilder b("Test");
    b.AddParameter("Move", AnimatorParameterType::Int, 0);
    b.AddParameter("Idle", AnimatorParameterType::Int, 0);
    b.AddParameter("Attack", AnimatorParameterType::Bool, 0);
    b.AddParameter("Turn", AnimatorParameterType::Float, 0);
    b.AddParameter("Pitch", AnimatorParameterType::Float, 0);
    b.AddParameter("OnGround", AnimatorParameterType::Bool, 0);
    auto idle = std::make_shared<AnimationClip>("Idle", 1.0f, true);
    auto walk = std::make_shared<AnimationClip>("Walk", 1.0f, true);
    b.AddState("Test|Idle", idle);
    b.AddState("Test|Walk", walk);
    b.AddTransition("Test|Idle", "Test|Walk")
        .When("Move", AnimatorConditionMode::Equals, 1)
        .Duration(0);
    b.AddTransition("Test|Walk", "Test|Idle")
        .When("Move", AnimatorConditionMode::Equals, 0)
        .Duration(0);
    return b.Build();
}

struct CreatureWorld {
    Engine engine;
    Manager* manager = nullptr;

    CreatureWorld() {
        PhysicsWorld::Ensure(engine);
        AnimationSystem::Ensure(engine);
        AudioSystem::Ensure(engine, AudioBackendKind::Null);
        Node& camera = engine.activeScene().CreateNode("Main Camera");
        camera.SetTag("MainCamera");
        manager = &camera.AddComponent<Manager>();
        manager->timeAfterDead = 3;
    }

    template <class C = BareCreature>
    C& Spawn(const Vec3& position, bool ai = true) {
        Node& root = engine.activeScene().CreateNode("creature");
        root.SetTag("Creature");
        root.SetPosition(position);
        Node& model = root.CreateChild("Test");
        Node& rootBone = model.CreateChild("Root");
        rootBone.SetLocalPosition({0, 1, 0});
        auto& rb = root.AddComponent<Rigidbody>();
        rb.SetUseGravity(false);
        auto& capsule = root.AddComponent<CapsuleCollider>();
        capsule.SetCenter({0, 1, 0});
        auto& animator = root.AddComponent<Animator>();
        animator.SetController(TestController());
        auto& voice = root.AddComponent<AudioSource>();
        auto& effects = root.AddComponent<AudioSource>();
        C& c = root.AddComponent<C>();
        c.useAI = ai;
        c.body = &rb;
        c.anm = &animator;
        c.source = {Ref<AudioSource>(&voice), Ref<AudioSource>(&effects)};
        return c;
    }

    void Steps(int n) {
        for (int i = 0; i < n; ++i) engine.RunFrame(0.02);
    }
};

// --- species ------------------------------------------------------------------------------------

// The shipped species data of `name` (the whole set loaded once).
inline const SpeciesData& ShippedSpecies(std::string_view name) {
    static const std::vector<SpeciesData> all = [] {
        std::vector<SpeciesData> species;
        std::string error;
        if (!LoadSpeciesData(DefaultSpeciesPath(), species, error)) throw std::runtime_error(error);
        return species;
    }();
    const SpeciesData* found = FindSpecies(all, name);
    if (!found) throw std::runtime_error("no species " + std::string(name));
    return *found;
}

// The behaviour table a species class runs.
template <class C>
const SpeciesBehaviour& BehaviourOf() {
    return C().behaviour();  // the table outlives the scratch instance
}

// Gives a hand-built creature the speeds its template would wire from the species data.
inline void GiveSpeeds(Creature& c, std::string_view species) {
    c.gaits = GaitSpeedsOf(ShippedSpecies(species));
    c.jump = JumpPushesOf(ShippedSpecies(species));
}

// A controller with the six shared parameters and each of `states` playing `clip` (a 1 s
// looping clip when none is given); no transitions, so tests play states directly.
inline AnimatorControllerPtr ControllerWithStates(const std::string& name,
                                                  const std::vector<std::string>& states,
                                                  AnimationClipPtr clip = nullptr) {
    AnimatorControllerBuilder b(name);
    for (const char* p : {"Move", "Idle"}) b.AddParameter(p, AnimatorParameterType::Int, 0);
    b.AddParameter("Attack", AnimatorParameterType::Bool, 0);
    b.AddParameter("Turn", AnimatorParameterType::Float, 0);
    b.AddParameter("Pitch", AnimatorParameterType::Float, 0);
    b.AddParameter("OnGround", AnimatorParameterType::Bool, 0);
    for (const std::string& state : states) {
        b.AddState(state, clip ? clip : std::make_shared<AnimationClip>(state, 1.0f, true));
    }
    return b.Build();
}

// The states `behaviour` handles, with `extra` added.
inline std::vector<std::string> StatesWith(const SpeciesBehaviour& behaviour,
                                           const std::vector<std::string>& extra = {}) {
    std::vector<std::string> states = behaviour.stateNames;
    for (const std::string& s : extra) {
        if (std::find(states.begin(), states.end(), s) == states.end()) states.push_back(s);
    }
    return states;
}

// A clip library on `root` holding every clip `behaviour` names and the ones the family code
// looks up itself (hits, the water's wash, the wind), each 0.1 s of `level`.
inline CreatureClips& AddClipLibrary(Node& root, const SpeciesBehaviour& behaviour,
                                     float level = 0) {
    std::vector<std::string> names = {"Hit_jaw", "Hit_head", "Hit_tail", "Waterflush", "Wind"};
    auto add = [&](const std::string& n) {
        if (std::find(names.begin(), names.end(), n) == names.end()) names.push_back(n);
    };
    for (const VoiceCue& v : behaviour.voices) std::for_each(v.clips.begin(), v.clips.end(), add);
    std::for_each(behaviour.painClips.begin(), behaviour.painClips.end(), add);
    auto& library = root.AddComponent<CreatureClips>();
    for (const std::string& name : names) {
        library.clips.push_back(AudioClip::Create(name, std::vector<float>(2205, level), 22050));
    }
    return library;
}

// The world the species tests build their creatures in: physics, animation and a recording
// audio backend; the manager keeps corpses and the water lies far below.
struct SpeciesWorld {
    Engine engine;
    Manager* manager = nullptr;
    NullAudioBackend* audio = nullptr;

    SpeciesWorld() {
        PhysicsWorld::Ensure(engine);
        AnimationSystem::Ensure(engine);
        audio = AudioSystem::Ensure(engine, AudioBackendKind::Null).nullBackend();
        Node& camera = engine.activeScene().CreateNode("Main Camera");
        camera.SetTag("MainCamera");
        manager = &camera.AddComponent<Manager>();
        manager->timeAfterDead = 0;
        manager->waterAlt = -1000;
    }

    // How often `clip` has played on the source on the node named `source`.
    int Plays(const std::string& clip, const std::string& source) const {
        int n = 0;
        for (const PlayRecord& p : audio->plays()) n += p.clip == clip && p.source == source;
        return n;
    }
};

}  // namespace dinosim::testing
