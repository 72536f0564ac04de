#pragma once
// What a creature template hands its Creature component: the links to its own parts and the
// species' capabilities and tuning. Kept apart from both the species data and the creature
// headers so the template builder can fill it from one and apply it to the other.

#include <memory>
#include <string>
#include <vector>

#include "creature/creature_locomotion.h"

namespace dinosim {

class Animator;
class AudioSource;
class Creature;
class Node;
class Rigidbody;
class SkinnedMeshRenderer;
class Texture2D;

struct CreatureWiring {
    // Links.
    Rigidbody* body = nullptr;
    Animator* anm = nullptr;
    std::vector<AudioSource*> sources;  // 0 voice, 1 effects, 2 wind (flyers)
    std::vector<SkinnedMeshRenderer*> renderers;
    std::vector<std::shared_ptr<Texture2D>> skins;
    std::vector<std::shared_ptr<Texture2D>> eyes;
    Node* head = nullptr;

    // Identity, capabilities and tuning.
    std::string displayName;
    bool herbivorous = false, canAttack = false, canHeadAttack = false, canTailAttack = false;
    bool canWalk = false, canJump = false, canFly = false, canSwim = false;
    bool lowAltitude = false, canInvertBody = false;
    float baseMass = 1, damageMultiplier = 1, armorMultiplier = 1;
    float ang_T = 0.025f, crouch_Max = 0, yaw_Max = 0, pitch_Max = 0, cameraOffset = 35;
    bool canSledge_ON_thisCreature = false, thisCreatureCanSledge = false;
    // The species' gait pushes and jump: the only place the creature code reads its speeds.
    GaitSpeeds gaits;
    JumpPushes jump;
};

struct SpeciesData;
// The species data's gait pushes and jump as the creature code reads them.
GaitSpeeds GaitSpeedsOf(const SpeciesData& species);
JumpPushes JumpPushesOf(const SpeciesData& species);

// Sets every link and copied field of `creature`.
void WireCreature(Creature& creature, const CreatureWiring& wiring);

}  // namespace dinosim
