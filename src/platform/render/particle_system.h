#pragma once
// Simple CPU particles drawn as camera-facing sprites with alpha blending: blood, splashes,
// ripples and dust, configured by content code. Particles live in world space. The system
// advances in Update on game time (so it freezes with the game) and runs headless too, so game
// code may rely on `isPlaying()` and `particleCount()` in every mode.
//
// Emission: `rate` particles per second while playing, plus `bursts` at given times into the
// cycle; a looping system restarts its cycle every `duration` seconds, a one-shot stops
// emitting after one cycle and stops playing once its last particle dies. Each particle starts
// at the emitter (spread by the shape), moves at a random start speed, falls with
// gravity · 9.81, slows with drag, and blends its colour and size from start to end values
// over its life.

#include <cstdint>
#include <vector>

#include "platform/core/random.h"
#include "platform/render/renderer.h"

namespace dinosim {

struct Particle {
    Vec3 position{0};
    Vec3 velocity{0};
    float age = 0;
    float lifetime = 1;
    float size = 1;  // start size; the drawn size follows the size-over-life curve
    Color tint;      // start colour
};

enum class EmitShape : std::uint8_t { Cone, Sphere, Hemisphere, Circle };

struct ParticleBurst {
    float time = 0;  // seconds into the cycle
    int count = 10;
};

struct ParticleSettings {
    float duration = 1.0f;
    bool looping = true;
    bool playOnAwake = true;
    float lifetimeMin = 1.0f, lifetimeMax = 1.0f;
    float speedMin = 2.0f, speedMax = 2.0f;
    float sizeMin = 0.3f, sizeMax = 0.3f;
    float gravity = 0.0f;  // multiples of 9.81 m/s², down
    float drag = 0.0f;     // velocity · 1 / (1 + drag · dt) per update
    float rate = 10.0f;    // particles per second while playing
    std::vector<ParticleBurst> bursts;
    EmitShape shape = EmitShape::Cone;
    float coneAngle = 25.0f;  // degrees around the node's forward
    float radius = 0.0f;      // start positions spread over a disc/ball of this radius
    Color startColor{1, 1, 1, 1};
    Color startColorAlt{1, 1, 1, 1};       // each particle's start colour lies between the two
    Color colorOverLifeStart{1, 1, 1, 1};  // multiplies the start colour at birth …
    Color colorOverLifeEnd{1, 1, 1, 0};    // … and at death
    float sizeOverLifeStart = 1.0f, sizeOverLifeEnd = 1.0f;
    int maxParticles = 500;
    std::uint64_t randomSeed = 1;
};

class ParticleSystem final : public Renderer {
  public:
    ParticleSystem();

    ParticleSettings settings;

    void Play();
    // Stops emitting; live particles fade out unless `clear` removes them at once.
    void Stop(bool clear = false);
    void Clear();
    // Emits `count` particles now, whether playing or not.
    void Emit(int count);
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    // Playing, or particles still alive.
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    std::size_t particleCount() const { return particles_.size(); }
    const std::vector<Particle>& particles() const { return particles_; }
    float time() const { return cycleTime_; }

    // Advances by `dt` seconds (Update calls it with the frame's game time).
    void Simulate(float dt);

    // Colour and size of a particle now, after the over-life curves.
    Color CurrentColor(const Particle& p) const;
    float CurrentSize(const Particle& p) const;

    Bounds worldBounds() const override;

    void Awake() override;
    void Update() override;

  private:
    void Spawn();
    void EmitBursts(float from, float to);

    std::vector<Particle> particles_;
    RandomSource random_;
    float cycleTime_ = 0;
    float emitDebt_ = 0;  // fractional particles owed by the rate
    std::size_t nextBurst_ = 0;
    bool playing_ = false;
    bool emitting_ = false;
};

}  // namespace dinosim
