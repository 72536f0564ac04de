/*
 * Builds three one-shot particle effects and registers them as prefab factories. Registration
 * stores only the factories; each one, when run with a scene, fills in its settings through Burst
 * and hands them to BuildEffect, which makes the node.
 */
#include "content/effects/effect_prefabs.h"

#include "platform/core/node.h"
#include "platform/core/prefab.h"
#include "platform/core/scene.h"
#include "platform/render/material.h"
#include "platform/render/particle_system.h"

namespace dinosim {

namespace {

// One burst at the start, no looping: the effect is over within its lifetime.
ParticleSettings Burst(int count, Color from, Color to, float speedMin, float speedMax,
                       float gravity) {
    ParticleSettings s;
    s.duration = 0.2f;
    s.looping = false;
    // With no continuous rate, the burst at time 0 is the sole source, so count is the total
    // number of particles.
    s.rate = 0;
    s.bursts = {{0, count}};
    s.lifetimeMin = 0.4f;
    s.lifetimeMax = 0.9f;
    s.speedMin = speedMin;
    s.speedMax = speedMax;
    s.sizeMin = 0.15f;
    s.sizeMax = 0.35f;
    s.gravity = gravity;
    s.drag = 1;
    s.coneAngle = 35;
    s.startColor = from;
    s.startColorAlt = to;
    // The end colour is the second start colour at zero alpha, so particles fade out instead of
    // popping.
    s.colorOverLifeEnd = {to.r, to.g, to.b, 0};
    s.sizeOverLifeEnd = 0.5f;
    return s;
}

Node& BuildEffect(Scene& scene, const char* name, const ParticleSettings& settings) {
    Node& root = scene.CreateNode(name);
    ParticleSystem& particles = root.AddComponent<ParticleSystem>();
    particles.settings = settings;
    // Each call creates its own material, plain white so that it adds no tint of its own.
    particles.SetMaterial(Material::Create(ShaderKind::Particle, {1, 1, 1, 1}));
    return root;
}

}  // namespace

void RegisterEffectPrefabs() {
    // The first prefab stands for all three, so any new one must be registered below this check.
    if (Prefabs::Has(kBloodPrefab)) return;
    Prefabs::Register(kBloodPrefab, [](Scene& scene) -> Node& {
        return BuildEffect(scene, kBloodPrefab,
                           Burst(40, {0.65f, 0.02f, 0.02f, 1}, {0.35f, 0, 0, 1}, 2, 6, 1));
    });
    Prefabs::Register(kSplashPrefab, [](Scene& scene) -> Node& {
        return BuildEffect(
            scene, kSplashPrefab,
            Burst(60, {0.9f, 0.95f, 1, 0.9f}, {0.6f, 0.75f, 0.9f, 0.6f}, 3, 8, 1.5f));
    });
    Prefabs::Register(kRipplesPrefab, [](Scene& scene) -> Node& {
        // Foam that drifts outward along the surface and fades: no gravity, a flat cone.
        ParticleSettings s =
            Burst(12, {0.85f, 0.92f, 0.95f, 0.55f}, {0.7f, 0.8f, 0.85f, 0.3f}, 0.2f, 0.6f, 0);
        s.coneAngle = 90;
        s.radius = 0.5f;
        // These replace Burst's 0.4 to 0.9, so the last foam can linger until 2.4.
        s.lifetimeMin = 1.2f;
        s.lifetimeMax = 2.4f;
        s.sizeMin = 0.4f;
        s.sizeMax = 0.8f;
        s.sizeOverLifeEnd = 2.5f;
        return BuildEffect(scene, kRipplesPrefab, s);
    });
}

}  // namespace dinosim
