/*
 * Runs the particles on the CPU: Play starts the cycle clock, and each Simulate step first ages
 * and moves live particles, then emits new ones from the rate and the bursts. Both of those, and
 * direct Emit calls, go through Spawn, which applies the particle cap and turns the settings into
 * one particle in world space. Colour and size over life are not stored but worked out from a
 * particle's age when asked for.
 */
#include "platform/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "platform/core/node.h"
#include "platform/core/time.h"

namespace dinosim {

namespace {

constexpr float kGravity = 9.81f;

Color LerpColor(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

Color Multiply(const Color& a, const Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

}  // namespace

ParticleSystem::ParticleSystem() {
    SetMaterial(Material::Create(ShaderKind::Particle));
}

void ParticleSystem::Awake() {
    // The seed is read here and nowhere else in this class, so changing randomSeed after Awake
    // does not restart the random sequence.
    random_.Seed(settings.randomSeed);
    if (settings.playOnAwake) Play();
}

void ParticleSystem::Update() {
    Simulate(Time::deltaTime());
}

void ParticleSystem::Play() {
    // Calling Play in the middle of a running cycle changes nothing. A one-shot that has finished
    // emitting but still has live particles does start a new cycle.
    if (!playing_ || !emitting_) {
        cycleTime_ = 0;
        emitDebt_ = 0;
        nextBurst_ = 0;
    }
    playing_ = true;
    emitting_ = true;
}

void ParticleSystem::Stop(bool clear) {
    emitting_ = false;
    // Simulate does not test playing_, so particles left alive keep moving and ageing after a
    // stop, and IsAlive stays true until they are gone.
    playing_ = false;
    if (clear) Clear();
}

void ParticleSystem::Clear() {
    particles_.clear();
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) Spawn();
}

void ParticleSystem::Spawn() {
    // At the cap the particle is dropped, not owed: it is not made up for when room appears.
    if (static_cast<int>(particles_.size()) >= settings.maxParticles) return;
    const Node& node = GetNode();
    const Quat rotation = node.rotation();
    Vec3 direction(0, 0, 1);
    Vec3 offset(0);
    switch (settings.shape) {
        case EmitShape::Cone: {
            // A direction within coneAngle of forward, uniform over the cap.
            const float maxAngle = glm::radians(std::clamp(settings.coneAngle, 0.0f, 180.0f));
            // Drawing the cosine evenly, rather than the angle, is what makes the spread uniform,
            // because a band's area on a sphere grows with its height. For a coneAngle of 25 the
            // cosine lies between about 0.906 and 1.
            const float cosAngle = 1 - random_.Value() * (1 - std::cos(maxAngle));
            const float sinAngle = std::sqrt(std::max(0.0f, 1 - cosAngle * cosAngle));
            const float azimuth = random_.Range(0.0f, 6.2831853f);
            direction = {sinAngle * std::cos(azimuth), sinAngle * std::sin(azimuth), cosAngle};
            const Vec2 disc = random_.InsideUnitCircle() * settings.radius;
            offset = {disc.x, disc.y, 0};
            break;
        }
        case EmitShape::Sphere:
            direction = random_.OnUnitSphere();
            offset = direction * (settings.radius * random_.Value());
            break;
        case EmitShape::Hemisphere:
            direction = random_.OnUnitSphere();
            // Folded up in the node's space, before the rotation below, so the hemisphere tilts
            // with the node.
            direction.y = std::abs(direction.y);
            offset = direction * (settings.radius * random_.Value());
            break;
        case EmitShape::Circle: {
            // Outward in the node's horizontal plane: rings of ripples on water.
            const float azimuth = random_.Range(0.0f, 6.2831853f);
            direction = {std::sin(azimuth), 0, std::cos(azimuth)};
            offset = direction * settings.radius;
            break;
        }
    }
    Particle p;
    // The node's pose is used only at birth; moving the emitter later does not drag its particles
    // along.
    p.position = node.position() + rotation * offset;
    p.velocity = rotation * direction * random_.Range(settings.speedMin, settings.speedMax);
    // The floor keeps age / lifetime from dividing by zero.
    p.lifetime = std::max(1e-3f, random_.Range(settings.lifetimeMin, settings.lifetimeMax));
    p.size = random_.Range(settings.sizeMin, settings.sizeMax);
    p.tint = LerpColor(settings.startColor, settings.startColorAlt, random_.Value());
    particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
    // Written this way round so that NaN is rejected along with zero and negative steps.
    if (!(dt > 0)) return;
    // Age and move what is alive; the dead are swapped out without keeping order.
    const Vec3 gravity(0, -kGravity * settings.gravity, 0);
    // Dividing keeps the factor above 0 for a long step: drag 3 with dt 0.5 gives 0.4, where 1 -
    // drag * dt would give -0.5 and reverse the motion.
    const float dragScale = 1.0f / (1.0f + std::max(0.0f, settings.drag) * dt);
    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // `i` stays put, since the particle moved into this slot has not been aged yet in this
            // step.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        p.velocity = (p.velocity + gravity * dt) * dragScale;
        p.position += p.velocity * dt;
        ++i;
    }

    // Emission follows the move loop, so new particles keep age 0 and their start position until
    // the next step.
    if (emitting_) {
        const float duration = std::max(settings.duration, 1e-3f);
        const float previous = cycleTime_;
        cycleTime_ += dt;
        emitDebt_ += std::max(0.0f, settings.rate) * dt;
        // Whole particles are emitted and the fraction carried over. At rate 10 and dt 0.016 the
        // debt grows by 0.16 a step, reaches 1.12 on the seventh, emits one and keeps 0.12.
        const int due = static_cast<int>(emitDebt_);
        emitDebt_ -= static_cast<float>(due);
        Emit(due);
        EmitBursts(previous, cycleTime_);
        if (cycleTime_ >= duration) {
            if (settings.looping) {
                cycleTime_ = std::fmod(cycleTime_, duration);
                nextBurst_ = 0;
                // Covers the part of the new cycle this step already reached. With duration 1, a
                // clock at 1.03 wraps to 0.03; the next step starts from there, so a burst at time
                // 0 would otherwise be missed.
                EmitBursts(0.0f, cycleTime_);
            } else {
                emitting_ = false;
            }
        }
    }
    if (!emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::EmitBursts(float from, float to) {
    // Bursts are kept in the order given; each fires once per cycle when the clock passes it.
    for (std::size_t b = nextBurst_; b < settings.bursts.size(); ++b) {
        const ParticleBurst& burst = settings.bursts[b];
        // The window excludes its end, so a burst exactly at `to` waits for the next step. Bursts
        // need to be listed by rising time, because firing one moves nextBurst_ past those listed
        // before it.
        if (burst.time >= from - 1e-6f && burst.time < to) {
            Emit(burst.count);
            nextBurst_ = b + 1;
        }
    }
}

Color ParticleSystem::CurrentColor(const Particle& p) const {
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    return Multiply(p.tint, LerpColor(settings.colorOverLifeStart, settings.colorOverLifeEnd, t));
}

float ParticleSystem::CurrentSize(const Particle& p) const {
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    return p.size * (settings.sizeOverLifeStart +
                     (settings.sizeOverLifeEnd - settings.sizeOverLifeStart) * t);
}

Bounds ParticleSystem::worldBounds() const {
    Bounds b;
    float largest = 0;
    for (const Particle& p : particles_) {
        b.Encapsulate(p.position);
        largest = std::max(largest, p.size);
    }
    // Size changes linearly over life, so the larger of the two end factors limits it at any age.
    b.Expand(largest * 0.5f * std::max(settings.sizeOverLifeStart, settings.sizeOverLifeEnd));
    return b;
}

}  // namespace dinosim
