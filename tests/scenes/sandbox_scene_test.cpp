// The Sandbox headless: the player's creature of the chosen species among a few dozen AI
// creatures of many species, all standing on the ground; the player walks, runs, jumps and
// drinks at the shore as the controls say; the overlay shows the followed creature's status.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

#include "creature/creature.h"
#include "creature/manager.h"
#include "platform/animation/animation_system.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/gui/gui_context.h"
#include "platform/input/input_module.h"
#include "platform/input/input_system.h"
#include "platform/physics/physics_world.h"
#include "platform/render/render_system.h"
#include "platform/scene/scene_manager.h"
#include "platform/terrain/terrain.h"
#include "scenes/sandbox_scene.h"
#include "scenes/scene_registry.h"

namespace dinosim {
namespace {

// Builds a full engine with null audio and no window, loads the sandbox scene and plays it by
// injecting keys and axes. Load comes first in each test, since it fills in the manager and player
// pointers the rest relies on. Time passes only through Frames, at a fixed 1/50 second a frame, so
// a control set by a test stays held until the test releases it. Results are read straight from
// the creature, the manager, the terrain or the recorded GUI draws.
class SandboxTest : public ::testing::Test {
  protected:
    void Load(const std::string& species = {}) {
        // The input system is one shared instance, so keys or axes left over from an earlier test
        // would steer this one.
        InputSystem::Instance().Reset();
        engine_ = std::make_unique<Engine>();
        engine_->AddModule(std::make_unique<InputModule>());
        PhysicsWorld::Ensure(*engine_);
        AnimationSystem::Ensure(*engine_);
        AudioSystem::Ensure(*engine_, AudioBackendKind::Null);
        engine_->AddModule(std::make_unique<RenderSystem>());
        std::string error;
        if (!species.empty()) {
            // The choice has to be made before the scene loads, because loading is what creates
            // the player. An empty name skips this and leaves the default species.
            ASSERT_TRUE(ChooseSandboxSpecies(*engine_, species, error)) << error;
        }
        RegisterGameScenes();
        ASSERT_TRUE(engine_->scenes().LoadSceneNow(kSandboxSceneName));
        Frames(2);
        manager_ = Manager::FindOnMainCamera().Get();
        ASSERT_NE(manager_, nullptr);
        player_ = manager_->currentPlayerCreature.Get();
        ASSERT_NE(player_, nullptr);
    }
    void TearDown() override {
        engine_.reset();
        InputSystem::Instance().Reset();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine_->RunFrame(1.0 / 50);
    }
    // Rounds instead of truncating, so a product that lands just under a whole number doesn't lose
    // a frame: 0.2 s gives 10 frames.
    void Seconds(float s) { Frames(static_cast<int>(std::lround(s * 50))); }
    // Leaves out height, so climbing a slope or hopping doesn't count as ground covered.
    static float Flat(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }
    // How far the player goes in `seconds` with the stick forward (and Shift when running).
    float Distance(float seconds, bool run) {
        auto& input = InputSystem::Instance();
        const Vec3 from = player_->GetNode().position();
        if (run) input.InjectKey(KeyCode::LeftShift, true);
        input.SetAxis(InputAxis::Vertical, 1);
        Seconds(seconds);
        input.SetAxis(InputAxis::Vertical, 0);
        if (run) input.InjectKey(KeyCode::LeftShift, false);
        // Measured before the resting second below, so the slide to a stop isn't counted, while
        // the next call still starts from rest.
        const float d = Flat(from, player_->GetNode().position());
        Seconds(1);  // come to rest
        return d;
    }

    std::unique_ptr<Engine> engine_;
    // Both pointers refer into the scene that engine_ owns, so they are dead once TearDown resets
    // it.
    Manager* manager_ = nullptr;
    Creature* player_ = nullptr;
};

TEST_F(SandboxTest, ThePlayerAmongAFewDozenAICreaturesOfManySpeciesOnTheGround) {
    Load();
    EXPECT_EQ(player_->specie, kDefaultSandboxSpecies);
    EXPECT_FALSE(player_->useAI);
    EXPECT_EQ(manager_->SelectedCreature(), player_);
    EXPECT_EQ(manager_->cameraMode, 1);
    Seconds(3);
    std::set<std::string> species;
    int ai = 0;
    const Terrain* terrain = Terrain::Active();
    ASSERT_NE(terrain, nullptr);
    for (const NodeRef& ref : manager_->creaturesList) {
        const Creature* c = ref.Get() ? ref->GetComponent<Creature>() : nullptr;
        ASSERT_NE(c, nullptr);
        species.insert(c->specie);
        // The player has useAI off, so the count below covers the other creatures only.
        if (c->useAI) ++ai;
        const Vec3 p = c->GetNode().position();
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << c->specie;
        // Walkers stand; flyers settle where ground adaptation lands them, swimmers swim.
        if (c->canWalk && !c->canFly) {
            EXPECT_NEAR(p.y, terrain->SampleHeight(p), 3.0f)
                << c->specie << " stands on the ground; started at " << c->startPosition.x << ","
                << c->startPosition.y << "," << c->startPosition.z << " now " << p.x << "," << p.z;
        }
    }
    EXPECT_GE(ai, 24);
    EXPECT_GE(species.size(), 20u);
    const Vec3 camera = manager_->GetNode().position();
    // The camera must clear the terrain under itself, not under the player; the small margin
    // forgives float rounding.
    EXPECT_GE(camera.y, terrain->SampleHeight(camera) + manager_->followGroundOffset - 1e-3f);
    EXPECT_LT(glm::distance(camera, player_->GetNode().position()), 60);
}

TEST_F(SandboxTest, TheChosenSpeciesPlaysAndAnUnknownOneIsRefused) {
    Load("Rap");
    EXPECT_EQ(player_->specie, "Rap");
    std::string error;
    // The refusal is tried on an engine whose scene is already running, and the message must name
    // both the bad species and the valid ones.
    EXPECT_FALSE(ChooseSandboxSpecies(*engine_, "Nessie", error));
    EXPECT_NE(error.find("unknown species 'Nessie'"), std::string::npos) << error;
    EXPECT_NE(error.find("Carn"), std::string::npos) << "lists the known ones: " << error;
}

TEST_F(SandboxTest, WalkRunJumpAndTheLowHealthLimp) {
    Load("Rap");  // a runner that jumps
    Seconds(1);
    const float walk = Distance(2, false);
    const float run = Distance(2, true);
    EXPECT_GT(walk, 1.5f);
    // The two distances cover equal times, so they compare speeds: a walk of 4 needs a run of more
    // than 5.2.
    EXPECT_GT(run, 1.3f * walk);
    player_->health = 15;
    // Shift is held here as well, so low health is what sets this apart from the run above. A run
    // of 10 allows a limp of less than 8.
    const float limp = Distance(2, true);
    EXPECT_LT(limp, 0.8f * run);

    // Full health again, so that the jump isn't tried by a limping creature.
    player_->health = 100;
    const float ground = player_->GetNode().position().y;
    float highest = ground;
    InputSystem::Instance().InjectKey(KeyCode::Space, true);
    // The peak is sampled on each of 60 frames, 1.2 seconds, since the creature may be back down
    // by the end.
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        highest = std::max(highest, player_->GetNode().position().y);
    }
    InputSystem::Instance().InjectKey(KeyCode::Space, false);
    EXPECT_GT(highest, ground + 0.5f);
}

TEST_F(SandboxTest, AFlyerTakesOffClimbsDivesAndLands) {
    Load("Ptera");
    Seconds(1);
    auto& input = InputSystem::Instance();
    const Terrain* terrain = Terrain::Active();
    // Height over the ground right below, not altitude, because the terrain changes as the flyer
    // moves forward.
    auto above = [&] {
        const Vec3 p = player_->GetNode().position();
        return p.y - terrain->SampleHeight(p);
    };
    const float start = above();
    input.InjectKey(KeyCode::Space, true);  // climb: a flyer on the ground takes off
    input.SetAxis(InputAxis::Vertical, 1);
    Seconds(4);
    const float climbed = above();
    EXPECT_GT(climbed, start + 4) << "took off and climbed";
    input.InjectKey(KeyCode::Space, false);
    input.InjectKey(KeyCode::LeftControl, true);  // dive
    float lowest = climbed;
    bool landed = false;
    // Allows up to 15 seconds and stops at the first frame that counts as landed. Forward stays
    // held from the climb until the loop ends.
    for (int i = 0; i < 50 * 15 && !landed; ++i) {
        Frames(1);
        lowest = std::min(lowest, above());
        // Touching the ground isn't enough: levitation must have ended too.
        landed = player_->isOnGround && !player_->isOnLevitation;
    }
    input.InjectKey(KeyCode::LeftControl, false);
    input.SetAxis(InputAxis::Vertical, 0);
    EXPECT_LT(lowest, climbed - 2) << "dived";
    EXPECT_TRUE(landed) << "back on the ground";
}

TEST_F(SandboxTest, ASwimmerDivesAndSurfaces) {
    Load("Ichthy");
    Seconds(1);
    auto& input = InputSystem::Instance();
    const float surface = manager_->waterAlt;
    const float start = player_->GetNode().position().y;
    input.InjectKey(KeyCode::LeftControl, true);
    // Forward stays held through both the dive and the climb; only the Control and Space keys
    // change between them.
    input.SetAxis(InputAxis::Vertical, 1);
    Seconds(3);
    const float dived = player_->GetNode().position().y;
    EXPECT_LT(dived, start - 1.5f) << "dived";
    input.InjectKey(KeyCode::LeftControl, false);
    input.InjectKey(KeyCode::Space, true);
    float highest = dived;
    // Keeps the best height over 8 seconds, so sinking again after reaching the surface doesn't
    // fail the test.
    for (int i = 0; i < 50 * 8; ++i) {
        Frames(1);
        highest = std::max(highest, player_->GetNode().position().y);
    }
    input.InjectKey(KeyCode::Space, false);
    input.SetAxis(InputAxis::Vertical, 0);
    EXPECT_GT(highest, surface - 2) << "back up at the surface";
}

TEST_F(SandboxTest, AtTheShoreFDrinks) {
    Load();
    // Shallow water: ground half a metre under the surface.
    const Terrain* terrain = Terrain::Active();
    const float surface = manager_->waterAlt;
    std::optional<Vec3> shore;
    // Scans a 2 m grid and stops at the first match, as both loops test shore. With the surface at
    // 55, ground between 54.2 and 54.7 qualifies, and the player is put half a metre above it,
    // from 0.3 below the surface to 0.2 above.
    for (float x = -250; x < 250 && !shore; x += 2) {
        for (float z = -250; z < 250 && !shore; z += 2) {
            const float h = terrain->SampleHeight({x, 0, z});
            if (h < surface - 0.3f && h > surface - 0.8f) shore = Vec3(x, h + 0.5f, z);
        }
    }
    ASSERT_TRUE(shore.has_value());
    player_->GetNode().SetPosition(*shore);
    // Starts half empty to leave room for a visible rise; passing 55 takes a real gain, on top of
    // whatever thirst takes away.
    player_->water = 50;
    Seconds(1);
    InputSystem::Instance().InjectKey(KeyCode::F, true);
    Seconds(2);
    EXPECT_EQ(player_->behavior, "Water");
    EXPECT_GT(player_->water, 55);
    InputSystem::Instance().InjectKey(KeyCode::F, false);
    Seconds(0.2f);
    // Ten frames after F is released, the drinking target must be back to zero.
    EXPECT_EQ(player_->posTGT, Vec3(0));
}

TEST_F(SandboxTest, TheOverlayShowsTheFollowedCreaturesStatus) {
    Load();
    GuiContext* gui = GuiContext::Current();
    ASSERT_NE(gui, nullptr);
    std::vector<GuiRecord> drawn;
    // The callback holds a reference to the local drawn, so it is removed at the end of the test,
    // before that vector goes away.
    gui->recorder = [&](const GuiRecord& r) { drawn.push_back(r); };
    // Four different values, so a bar drawn from the wrong stat has the wrong length and isn't
    // found.
    player_->health = 40;
    player_->food = 80;
    player_->water = 10;
    player_->stamina = 60;
    player_->loop = 50;  // not blinking
    Frames(1);
    const Vec2 screen = gui->screenSize();
    const float W = screen.x, H = screen.y;
    // The bar over each background is W * 0.002 * value long, in its colour.
    struct Bar {
        float x, y, value;
        Color colour;
    };
    for (const Bar b : {Bar{W / 3.5f, H / 1.09f, 40, {0, 1, 0, 1}},
                        Bar{W / 1.85f, H / 1.09f, 80, {1, 0.92156863f, 0.015686275f, 1}},
                        Bar{W / 1.85f, H / 1.04f, 10, {0, 1, 1, 1}},
                        Bar{W / 3.5f, H / 1.04f, 60, {0.5f, 0.5f, 0.5f, 1}}}) {
        SCOPED_TRACE(b.value);
        // Width is matched as well as position, which tells the bar from its background. On a
        // screen 1000 wide, a value of 80 gives a bar 160 long. Half a pixel of slack covers
        // rounding.
        const auto bar = std::find_if(drawn.begin(), drawn.end(), [&](const GuiRecord& r) {
            return r.kind == GuiRecord::Kind::Texture && std::abs(r.rect.x - b.x) < 0.5f &&
                   std::abs(r.rect.y - b.y) < 0.5f &&
                   std::abs(r.rect.width - W * 0.002f * b.value) < 0.5f;
        });
        ASSERT_NE(bar, drawn.end());
        EXPECT_EQ(bar->color.r, b.colour.r);
        EXPECT_EQ(bar->color.g, b.colour.g);
        EXPECT_EQ(bar->color.b, b.colour.b);
    }
    // Water under 25 blinks red in the first part of the cycle.
    drawn.clear();
    // Water is still 10, so moving the cycle from 50 to 10 is what brings on the blink.
    player_->loop = 10;
    Frames(1);
    // The normal water bar is cyan, with no red and full green, so full red with no green can't be
    // mistaken for it.
    const bool waterRed = std::any_of(drawn.begin(), drawn.end(), [&](const GuiRecord& r) {
        return r.kind == GuiRecord::Kind::Texture && std::abs(r.rect.y - H / 1.04f) < 0.5f &&
               std::abs(r.rect.x - W / 1.85f) < 0.5f && r.color.r == 1 && r.color.g == 0;
    });
    EXPECT_TRUE(waterRed);
    // Only the start of the label is compared, since the number after it varies.
    EXPECT_TRUE(std::any_of(drawn.begin(), drawn.end(), [](const GuiRecord& r) {
        return r.kind == GuiRecord::Kind::Label && r.text.rfind("Fps : ", 0) == 0;
    }));
    // The tool bar only while the cursor is free; its Creatures tab opens the editor.
    EXPECT_FALSE(std::any_of(drawn.begin(), drawn.end(),
                             [](const GuiRecord& r) { return r.text == "Creatures"; }));
    // Clearing drawn after freeing the cursor makes the next search see only the frame drawn with
    // it free.
    InputSystem::Instance().SetCursorLocked(false);
    drawn.clear();
    Frames(1);
    const auto tab = std::find_if(drawn.begin(), drawn.end(),
                                  [](const GuiRecord& r) { return r.text == "Creatures"; });
    ASSERT_NE(tab, drawn.end());
    // Aims 5 units inside the tab's corner. The iterator points into drawn, which later frames
    // append to and may reallocate, so its rectangle is read before any more frames run.
    gui->InjectClick(tab->rect.position() + Vec2(5, 5));
    Frames(2);
    // Two frames let the click take effect; only the one after them is recorded for the check.
    drawn.clear();
    Frames(1);
    // The selected index counts from zero and the label from one: index 0 of 30 creatures reads
    // "Browse : 1/30".
    const std::string browse = "Browse : " + std::to_string(manager_->selected + 1) + "/" +
                               std::to_string(manager_->creaturesList.size());
    EXPECT_TRUE(std::any_of(drawn.begin(), drawn.end(), [&](const GuiRecord& r) {
        return r.text == browse;
    })) << browse;
    gui->recorder = nullptr;
}

}  // namespace
}  // namespace dinosim
