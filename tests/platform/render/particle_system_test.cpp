// CPU particles: emission by rate and bursts, lifetimes, one-shot and looping cycles, motion.
#include "platform/render/particle_system.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"

namespace dinosim {
namespace {

// Drives the particle systems directly through Simulate and never runs an engine frame, so the
// tests choose every time step. The engine is there only to own the scene and its nodes.
class ParticleSystemTest : public ::testing::Test {
  protected:
    ParticleSystem& Make(ParticleSettings settings) {
        Node& node = engine_.activeScene().CreateNode("fx");
        // The settings arrive by value, so the caller's copy stays as it was. Automatic start is
        // turned off so that emission begins only when a test calls Play or Emit.
        settings.playOnAwake = false;
        auto& ps = node.AddComponent<ParticleSystem>();
        ps.settings = settings;
        return ps;
    }
    void Run(ParticleSystem& ps, float seconds, float dt = 0.02f) {
        // The margin absorbs rounding in the summed floats. Without it, ten steps of 0.02 could
        // add up to slightly less than 0.2 and an eleventh would run.
        for (float t = 0; t < seconds - 1e-4f; t += dt) ps.Simulate(dt);
    }

    Engine engine_;
};

TEST_F(ParticleSystemTest, RateEmitsSteadilyAndParticlesDieAtTheirLifetime) {
    ParticleSettings s;
    s.rate = 50;
    s.lifetimeMin = s.lifetimeMax = 0.5f;
    s.duration = 10;
    auto& ps = Make(s);
    ps.Play();
    Run(ps, 0.2f);
    // 50 per second for 0.2 s is 10; one either way allows for a fraction of a particle at the
    // step boundary.
    EXPECT_NEAR(static_cast<int>(ps.particleCount()), 10, 1);
    // By 2.2 s births and deaths balance at 50 × 0.5 = 25. The duration of 10 s keeps the end of a
    // cycle out of the run.
    Run(ps, 2.0f);  // steady state: rate × lifetime alive
    EXPECT_NEAR(static_cast<int>(ps.particleCount()), 25, 2);
}

TEST_F(ParticleSystemTest, OneShotBurstStopsPlayingWhenItsParticlesDie) {
    ParticleSettings s;
    s.rate = 0;
    s.looping = false;
    s.duration = 0.5f;
    s.bursts = {{0.0f, 20}, {0.25f, 5}};
    s.lifetimeMin = s.lifetimeMax = 1.0f;
    auto& ps = Make(s);
    ps.Play();
    ps.Simulate(0.02f);
    EXPECT_EQ(ps.particleCount(), 20u);
    // The clock reaches 0.32 s: the second burst at 0.25 s has fired, and nothing has reached its
    // lifetime of 1 s.
    Run(ps, 0.3f);
    EXPECT_EQ(ps.particleCount(), 25u);
    EXPECT_TRUE(ps.isPlaying());
    // At 0.82 s the cycle of 0.5 s is over, so emission has ended while both bursts are still
    // alive.
    Run(ps, 0.5f);
    EXPECT_FALSE(ps.isEmitting());
    EXPECT_TRUE(ps.isPlaying());  // particles still alive
    // At 1.82 s even the second burst, due to die at about 1.25 s, is gone.
    Run(ps, 1.0f);
    EXPECT_EQ(ps.particleCount(), 0u);
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_FALSE(ps.IsAlive());
}

TEST_F(ParticleSystemTest, LoopingBurstFiresEveryCycle) {
    ParticleSettings s;
    s.rate = 0;
    s.duration = 0.5f;
    s.bursts = {{0.0f, 4}};
    // Longer than the run, so no particle dies and the count is the sum of all bursts: 4 cycles ×
    // 4 = 16.
    s.lifetimeMin = s.lifetimeMax = 10.0f;
    auto& ps = Make(s);
    ps.Play();
    Run(ps, 1.9f);  // cycles starting at 0, 0.5, 1.0 and 1.5
    EXPECT_EQ(ps.particleCount(), 16u);
}

TEST_F(ParticleSystemTest, StopKeepsOrClearsLiveParticles) {
    ParticleSettings s;
    s.lifetimeMin = s.lifetimeMax = 5;
    auto& ps = Make(s);
    ps.Emit(7);
    EXPECT_EQ(ps.particleCount(), 7u);  // Emit works while stopped
    ps.Play();
    // Stopped before any step was simulated, so the emission rate adds nothing and the seven
    // emitted by hand stay the only ones.
    ps.Stop();
    Run(ps, 0.5f);
    EXPECT_EQ(ps.particleCount(), 7u);
    EXPECT_FALSE(ps.isPlaying());
    ps.Stop(true);
    EXPECT_EQ(ps.particleCount(), 0u);
}

TEST_F(ParticleSystemTest, GravityDragColourAndSizeOverLife) {
    ParticleSettings s;
    s.speedMin = s.speedMax = 0;
    s.gravity = 1;
    s.lifetimeMin = s.lifetimeMax = 2;
    s.sizeMin = s.sizeMax = 1;
    s.sizeOverLifeStart = 1;
    s.sizeOverLifeEnd = 3;
    s.startColor = s.startColorAlt = {1, 0, 0, 1};
    s.colorOverLifeStart = {1, 1, 1, 1};
    s.colorOverLifeEnd = {1, 1, 1, 0};
    s.maxParticles = 2;
    auto& ps = Make(s);
    ps.Emit(5);
    EXPECT_EQ(ps.particleCount(), 2u);  // capped
    // The small step keeps the integration error low. At 0.02 s the fall would be off by about
    // 0.1, twice the tolerance.
    Run(ps, 1.0f, 0.001f);
    const Particle& p = ps.particles().front();
    EXPECT_NEAR(p.position.y, -0.5f * 9.81f, 0.05f);  // fell freely for one second
    // Half of the 2 s life has passed, so the size is midway between 1 and 3, and the alpha below
    // midway between 1 and 0.
    EXPECT_NEAR(ps.CurrentSize(p), 2.0f, 1e-3f);
    EXPECT_NEAR(ps.CurrentColor(p).a, 0.5f, 1e-3f);
    EXPECT_EQ(ps.CurrentColor(p).r, 1.0f);

    // Drag scales the velocity by 1 / (1 + drag · dt) after gravity is added.
    const float v0 = ps.particles().front().velocity.y;
    ps.settings.drag = 1000;
    ps.Simulate(0.1f);
    // Gravity adds -0.981 in 0.1 s, and the divisor is 1 + 1000 × 0.1 = 101. From about -9.81 the
    // speed drops to about -0.107.
    EXPECT_NEAR(ps.particles().front().velocity.y, (v0 - 0.981f) / 101.0f, 1e-4f);
}

TEST_F(ParticleSystemTest, SameSeedSameParticles) {
    ParticleSettings s;
    s.speedMin = 1;
    s.speedMax = 5;
    s.coneAngle = 40;
    auto& a = Make(s);
    auto& b = Make(s);
    a.Awake();  // re-seed both from the settings
    b.Awake();
    a.Emit(10);
    b.Emit(10);
    for (std::size_t i = 0; i < 10; ++i) {
        // Compared exactly, without a tolerance: equal seeds must give the same sequence. The
        // ranges of speed and angle set above make the particles differ from one another, so the
        // check means something.
        EXPECT_EQ(a.particles()[i].velocity, b.particles()[i].velocity);
    }
}

}  // namespace
}  // namespace dinosim
