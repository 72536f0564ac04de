// The creature templates of all 39 species: each keeps the template invariant the creature code
// relies on (links, sources, skins and eyes, the model node, the zones, materials, size), the
// whole set builds quickly, and clips and textures are shared rather than remade per species.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <string>

#include "content/sound/effect_sounds.h"
#include "content/species_data.h"
#include "content/template/creature_template.h"
#include "content/template/template_assets.h"
#include "creature/creature.h"
#include "creature/creature_clips.h"
#include "platform/animation/animation_system.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/prefab.h"
#include "platform/core/scene.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/render/texture.h"

namespace dinosim {
namespace {

// A creature without behaviour: the templates are inspected, not simulated.
class InertCreature final : public Creature {};

Creature& MakeInert(Node& root, const std::string&) {
    return root.AddComponent<InertCreature>();
}

// The species' file as written, read here directly so the copy is checked against the source.
nlohmann::json SpeciesFile(const std::string& name) {
    std::ifstream in(std::string(DINOSIM_ASSETS_DIR) + "/species/" + name + ".json");
    return nlohmann::json::parse(in);
}

// The creature fields a template copies from its species' file.
void ExpectCopiedFromSpecies(const Creature& c, const nlohmann::json& j) {
    const std::pair<const char*, float Creature::*> numbers[] = {
        {"baseMass", &Creature::baseMass},
        {"damageMultiplier", &Creature::damageMultiplier},
        {"armorMultiplier", &Creature::armorMultiplier},
        {"ang_T", &Creature::ang_T},
        {"crouch_Max", &Creature::crouch_Max},
        {"yaw_Max", &Creature::yaw_Max},
        {"pitch_Max", &Creature::pitch_Max},
        {"cameraOffset", &Creature::cameraOffset}};
    for (const auto& [key, field] : numbers)
        EXPECT_FLOAT_EQ(c.*field, j.at(key).get<float>()) << key;
    const std::pair<const char*, bool Creature::*> flags[] = {
        {"herbivorous", &Creature::herbivorous},
        {"canAttack", &Creature::canAttack},
        {"canHeadAttack", &Creature::canHeadAttack},
        {"canTailAttack", &Creature::canTailAttack},
        {"canWalk", &Creature::canWalk},
        {"canJump", &Creature::canJump},
        {"canFly", &Creature::canFly},
        {"canSwim", &Creature::canSwim},
        {"lowAltitude", &Creature::lowAltitude},
        {"canInvertBody", &Creature::canInvertBody},
        {"canSledge_ON_thisCreature", &Creature::canSledge_ON_thisCreature},
        {"thisCreatureCanSledge", &Creature::thisCreatureCanSledge}};
    for (const auto& [key, field] : flags) EXPECT_EQ(c.*field, j.at(key).get<bool>()) << key;
    EXPECT_EQ(c.creatureName, j.at("displayName").get<std::string>());
}

// An engine with physics, animation and silent audio, and the templates registered.
template <class Base>
class TemplateFixture : public Base {
  protected:
    static void SetUpTestSuite() {
        std::string error;
        ASSERT_TRUE(RegisterCreatureTemplates(MakeInert, error)) << error;
    }

    void SetUp() override {
        PhysicsWorld::Ensure(engine_);
        AnimationSystem::Ensure(engine_);
        AudioSystem::Ensure(engine_, AudioBackendKind::Null);
    }

    Node& Spawn(const std::string& species) {
        Node* root = Prefabs::Instantiate(species, engine_.activeScene());
        if (!root) throw std::runtime_error("no prefab " + species);
        return *root;
    }

    Engine engine_;
};

class CreatureTemplates : public TemplateFixture<::testing::Test> {};
// One species per test, so a run can spread the species over several processes.
class SpeciesTemplate : public TemplateFixture<::testing::TestWithParam<std::string_view>> {};

void CollectColliders(Node& node, std::vector<Collider*>& out) {
    node.GetComponentsInChildren(out, true);
}

TEST_F(CreatureTemplates, AllThirtyNineBuildQuickly) {
    using Clock = std::chrono::steady_clock;
    auto buildAll = [&] {
        const auto start = Clock::now();
        for (const std::string_view name : kSpeciesNames) Spawn(std::string(name)).Destroy();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        engine_.RunFrame(0.02);
        return seconds;
    };
    // The first build in a process makes everything: skins, eyes, clips, controllers, meshes
    // (unless an earlier test in the same run made them). After it, all is shared.
    const double first = buildAll();
    const double warm = buildAll();
    std::printf("[ timing ] 39 templates: %.3f s first, %.3f s with shared assets\n", first, warm);
#ifdef NDEBUG
    EXPECT_LT(first, 4.0);
    EXPECT_LT(warm, 0.5);
#else
    // Unoptimised and sanitised builds run many times slower: only a runaway fails here.
    EXPECT_LT(first, 90.0);
    EXPECT_LT(warm, 5.0);
#endif
    // An instance costs its nodes and components, not its assets.
    EXPECT_LT(warm * 5, first);
}

TEST_P(SpeciesTemplate, KeepsTheInvariant) {
    const std::set<std::string> zoneNames = {"root", "head", "jaw",  "neck", "tail",
                                             "leg",  "arm",  "wing", "fin"};
    const std::string name(GetParam());
    ASSERT_TRUE(Prefabs::Has(name));
    Node& root = Spawn(name);
    const nlohmann::json file = SpeciesFile(name);
    const bool flyer = file.at("canFly").get<bool>();  // flyers carry a wind source

    // Root and model.
    EXPECT_EQ(root.name(), name);
    EXPECT_EQ(root.tag(), "Creature");
    EXPECT_EQ(root.layer(), 0);
    EXPECT_TRUE(root.activeSelf());
    ASSERT_GE(root.childCount(), 1u);
    Node& model = *root.GetChild(0);
    EXPECT_EQ(model.name(), name);
    ASSERT_GE(model.childCount(), 1u);
    EXPECT_EQ(model.GetChild(0)->name(), "Root");

    // Every link of the creature is set.
    auto* c = root.GetComponent<Creature>();
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(c->body);
    EXPECT_EQ(&c->body.Get()->GetNode(), &root);
    EXPECT_FALSE(c->body->useGravity());
    EXPECT_EQ(c->body->constraints(), RigidbodyConstraints::FreezeRotationZ);
    EXPECT_FLOAT_EQ(c->body->mass(), c->baseMass);
    EXPECT_GT(c->baseMass, 0);
    ASSERT_TRUE(c->anm);
    EXPECT_TRUE(c->anm->controller()) << "no animation controller";
    ASSERT_EQ(c->source.size(), flyer ? 3u : 2u);
    for (const auto& s : c->source) EXPECT_TRUE(s);
    if (flyer) {
        ASSERT_TRUE(c->source[2]->clip());
        EXPECT_EQ(c->source[2]->clip()->name(), "Wind");
        EXPECT_TRUE(c->source[2]->loop());
    }
    ASSERT_EQ(c->rend.size(), 1u);
    ASSERT_TRUE(c->rend[0]);
    ASSERT_EQ(c->skin.size(), 3u);
    ASSERT_EQ(c->eyes.size(), 16u);
    for (const auto& t : c->skin) EXPECT_TRUE(t);
    for (const auto& t : c->eyes) EXPECT_TRUE(t);
    EXPECT_NE(c->skin[0], c->skin[1]);
    EXPECT_NE(c->skin[1], c->skin[2]);
    ASSERT_TRUE(c->Head);
    ASSERT_GE(c->Head->childCount(), 1u);
    Node& jaw = *c->Head->GetChild(0);
    ASSERT_GE(jaw.childCount(), 1u) << "the head's first grandchild is the head tip";
    ExpectCopiedFromSpecies(*c, file);

    // The clips the species code looks up by name.
    auto* clips = root.GetComponent<CreatureClips>();
    ASSERT_NE(clips, nullptr);
    const std::vector<std::string> wanted = {name + "1", name + "3",   "Bite",      "Hit_jaw",
                                             "Hit_head", "Hit_tail",   "Swallow",   "Sniff1",
                                             "Idlecarn", "Waterflush", "Largestep", "Smallsplash"};
    for (const std::string& clip : wanted) {
        EXPECT_TRUE(clips->Find(clip)) << clip;
    }
    EXPECT_EQ(static_cast<bool>(clips->Find("Wind")), flyer);

    // The mesh: skinned to the skeleton, skin and eyes as sub-meshes 0 and 1.
    SkinnedMeshRenderer& r = *c->rend[0];
    ASSERT_TRUE(r.mesh);
    EXPECT_EQ(r.mesh->Validate(), "");
    EXPECT_EQ(r.mesh->bindPoses.size(), r.bones.size());
    EXPECT_EQ(r.rootBone.Get(), model.GetChild(0));
    ASSERT_EQ(r.mesh->subMeshCount(), 2u);
    EXPECT_GT(r.mesh->GetSubMesh(0).indexCount, 300u);
    EXPECT_GT(r.mesh->GetSubMesh(1).indexCount, 0u) << "eyes";
    ASSERT_EQ(r.materials.size(), 2u);
    // The jaw opens with its bone; the eyes ride on the head.
    auto boneIndex = [&](const Node* bone) {
        for (std::size_t i = 0; i < r.bones.size(); ++i) {
            if (r.bones[i].Get() == bone) return static_cast<int>(i);
        }
        return -1;
    };
    const int jawBone = boneIndex(&jaw), headBone = boneIndex(c->Head.Get());
    ASSERT_GE(jawBone, 0);
    ASSERT_GE(headBone, 0);
    std::size_t onJaw = 0;
    for (const BoneWeights& w : r.mesh->boneWeights) {
        for (int k = 0; k < 4; ++k) onJaw += w.weights[k] > 0.5f && w.bones[k] == jawBone;
    }
    EXPECT_GT(onJaw, 20u);
    const SubMesh eyes = r.mesh->GetSubMesh(1);
    for (std::uint32_t i = eyes.indexStart; i < eyes.indexStart + eyes.indexCount; ++i) {
        const BoneWeights& w = r.mesh->boneWeights[r.mesh->indices[i]];
        ASSERT_EQ(w.bones[0], headBone);
        ASSERT_FLOAT_EQ(w.weights[0], 1.0f);
    }

    // Zones: named as combat reads them, the jaw on the jaw bone, the head on the head.
    std::vector<Collider*> colliders;
    CollectColliders(root, colliders);
    std::set<std::string> found;
    for (Collider* col : colliders) {
        const std::string& zone = col->GetNode().name();
        found.insert(zone);
        EXPECT_TRUE(zoneNames.count(zone)) << "unexpected zone " << zone;
        if (zone == "jaw") {
            EXPECT_EQ(col->GetNode().parent(), &jaw);
        }
        if (zone == "head") {
            EXPECT_EQ(col->GetNode().parent(), c->Head.Get());
        }
    }
    for (const char* zone : {"root", "head", "jaw"}) EXPECT_TRUE(found.count(zone)) << zone;

    // SetMaterials puts skin and eye textures on materials 0 and 1.
    c->SetMaterials(2, 15);
    EXPECT_EQ(r.materials[0]->mainTexture, c->skin[2]);
    EXPECT_EQ(r.materials[1]->mainTexture, c->eyes[15]);
    c->SetMaterials(0, 3);
    EXPECT_EQ(r.materials[0]->mainTexture, c->skin[0]);
    EXPECT_EQ(r.materials[1]->mainTexture, c->eyes[3]);

    // Size: the withers stand above the root, the body has extent on every axis.
    c->SetScale(1);
    EXPECT_GT(c->withersSize, 0.1f);
    EXPECT_GT(c->boxscale.x, 0);
    EXPECT_GT(c->boxscale.y, 0);
    EXPECT_GT(c->boxscale.z, 0);
    EXPECT_GT(c->boxscale.z, c->withersSize * 0.3f) << "the body is longer than a sliver";
}

INSTANTIATE_TEST_SUITE_P(AllSpecies, SpeciesTemplate, ::testing::ValuesIn(kSpeciesNames),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(CreatureTemplates, TwoInstancesShareAssetsButNotMaterials) {
    Node& a = Spawn("Carn");
    Node& b = Spawn("Carn");
    Node& c = Spawn("Tric");
    auto* ca = a.GetComponent<Creature>();
    auto* cb = b.GetComponent<Creature>();
    auto* cc = c.GetComponent<Creature>();
    // One "Bite" for every species, one set of skins per species, one set of eyes for all.
    EXPECT_EQ(a.GetComponent<CreatureClips>()->Find("Bite"),
              c.GetComponent<CreatureClips>()->Find("Bite"));
    EXPECT_EQ(a.GetComponent<CreatureClips>()->Find("Carn1"),
              b.GetComponent<CreatureClips>()->Find("Carn1"));
    EXPECT_EQ(ca->skin, cb->skin);
    EXPECT_NE(ca->skin[0], cc->skin[0]);
    EXPECT_EQ(ca->eyes, cc->eyes);
    EXPECT_EQ(ca->rend[0]->mesh, cb->rend[0]->mesh);
    // Each creature has its own materials: one creature's skin change leaves the other's.
    ca->SetMaterials(1, 1);
    cb->SetMaterials(2, 2);
    EXPECT_EQ(ca->rend[0]->materials[0]->mainTexture, ca->skin[1]);
    EXPECT_EQ(cb->rend[0]->materials[0]->mainTexture, cb->skin[2]);
}

// Nothing is drawn or heard in a run without a window and a sound device: a creature living
// there never has its skins painted or its voice synthesised.
TEST_F(CreatureTemplates, AHeadlessCreatureNeitherPaintsItsSkinsNorRendersItsVoice) {
    ClearCreatureTemplateAssets();  // earlier tests may have drawn on the shared assets
    Node& root = Spawn("Carn");
    for (int i = 0; i < 10; ++i) engine_.RunFrame(0.02);
    const auto* c = root.GetComponent<Creature>();
    ASSERT_EQ(c->skin.size(), 3u);
    for (const auto& skin : c->skin) EXPECT_FALSE(skin->painted()) << skin->name();
    ASSERT_FALSE(c->eyes.empty());
    for (const auto& eye : c->eyes) EXPECT_FALSE(eye->painted()) << eye->name();
    const auto* clips = root.GetComponent<CreatureClips>();
    const AudioClipPtr voice = clips->Find("Carn1");
    ASSERT_TRUE(voice);
    EXPECT_GT(voice->length(), 0);
    EXPECT_FALSE(voice->rendered());
    const AudioClipPtr step = clips->Find("Largestep");
    ASSERT_TRUE(step);
    EXPECT_FALSE(step->rendered());
    root.Destroy();
}

// The shared effects are rendered on first play, so each knows its length before it is
// rendered: what it says must be what it renders (a wrong count would play silence), and the
// sound must be a sound.
TEST(EffectClips, KnowTheirLengthAtOnceAndRenderThatMany) {
    std::vector<std::string_view> names(kSharedCreatureClips.begin(), kSharedCreatureClips.end());
    names.push_back(kWindClip);
    for (std::string_view name : names) {
        SCOPED_TRACE(name);
        const AudioClipPtr clip = MakeEffectClip(name);
        ASSERT_TRUE(clip);
        EXPECT_FALSE(clip->rendered());
        const std::size_t promised = clip->sampleCount();
        ScopedLogCapture log;
        const std::vector<float>& samples = clip->samples();
        EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text;
        EXPECT_EQ(samples.size(), promised);
        EXPECT_GT(*std::max_element(samples.begin(), samples.end()), 0.1f);
    }
    EXPECT_FALSE(MakeEffectClip("Nonesuch"));
}

template <class Key>
bool SameBytes(const std::vector<Key>& a, const std::vector<Key>& b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Key)) == 0);
}

// Loading makes the controllers and shared sounds on several threads at once: what it makes
// must be what one species at a time makes, key for key and sample for sample.
TEST(TemplateAssetsPrepare, MakesWhatOneAtATimeMakes) {
    std::vector<SpeciesData> all;
    std::string error;
    ASSERT_TRUE(LoadSpeciesData(DefaultSpeciesPath(), all, error)) << error;
    std::vector<SpeciesData> some;  // one of each body plan and a flyer, besides a few more
    for (const SpeciesData& s : all) {
        const bool newPlan = std::none_of(some.begin(), some.end(), [&](const SpeciesData& o) {
            return o.bodyPlan == s.bodyPlan && o.canFly == s.canFly;
        });
        if (newPlan || some.size() < 6) some.push_back(s);
    }
    TemplateAssets together, alone;
    together.Prepare(some);
    for (const SpeciesData& s : some) {
        SCOPED_TRACE(s.name);
        const AnimatorControllerPtr a = together.Controller(s, error);
        const AnimatorControllerPtr b = alone.Controller(s, error);
        ASSERT_TRUE(a && b) << error;
        ASSERT_EQ(a->states.size(), b->states.size());
        for (std::size_t i = 0; i < a->states.size(); ++i) {
            ASSERT_EQ(!a->states[i].clip, !b->states[i].clip);
            if (!a->states[i].clip) continue;
            const auto& ca = a->states[i].clip->curves();
            const auto& cb = b->states[i].clip->curves();
            ASSERT_EQ(ca.size(), cb.size()) << a->states[i].name;
            for (std::size_t k = 0; k < ca.size(); ++k) {
                EXPECT_EQ(ca[k].bone, cb[k].bone);
                EXPECT_TRUE(SameBytes(ca[k].rotations, cb[k].rotations)) << ca[k].bone;
                EXPECT_TRUE(SameBytes(ca[k].positions, cb[k].positions)) << ca[k].bone;
            }
        }
    }
    for (std::string_view name : kSharedCreatureClips) {
        EXPECT_EQ(together.SharedClip(name)->samples(), alone.SharedClip(name)->samples()) << name;
    }
}

// Last in the file: it makes some assets again.
TEST_F(CreatureTemplates, AssetsComeOutTheSameWhenMadeAgain) {
    struct Made {
        std::shared_ptr<Texture2D> skin;
        AudioClipPtr voice, bite;
    };
    auto madeFor = [&](const char* species) {
        Node& root = Spawn(species);
        const auto* c = root.GetComponent<Creature>();
        const auto* clips = root.GetComponent<CreatureClips>();
        Made made{c->skin[1], clips->Find(std::string(species) + "2"), clips->Find("Bite")};
        root.Destroy();
        return made;
    };
    const Made before = madeFor("Troo");
    ClearCreatureTemplateAssets();
    const Made after = madeFor("Troo");
    engine_.RunFrame(0.02);
    ASSERT_NE(before.skin, after.skin) << "the assets were not made again";
    EXPECT_EQ(before.skin->pixels(), after.skin->pixels());
    EXPECT_EQ(before.voice->samples(), after.voice->samples());
    EXPECT_EQ(before.bite->samples(), after.bite->samples());
}

}  // namespace
}  // namespace dinosim
