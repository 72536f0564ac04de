/*
 * Flattens a species' pushes and optional jump into the GaitSpeeds and JumpPushes structs the
 * creature code reads, then copies a filled CreatureWiring onto a Creature. The two halves meet
 * only in CreatureWiring: its gaits and jump members have the types the first two functions
 * return, and WireCreature copies them along with everything else. Nothing is computed or checked
 * on the way.
 */
#include "content/template/creature_wiring.h"

#include "content/species_data.h"
#include "creature/creature.h"
#include "platform/audio/audio_source.h"
#include "platform/core/node.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/skinned_mesh_renderer.h"

namespace dinosim {

GaitSpeeds GaitSpeedsOf(const SpeciesData& s) {
    const Pushes& p = s.pushes;
    GaitSpeeds g;
    g.walk = p.walk, g.run = p.run, g.back = p.back, g.strafe = p.strafe;
    g.swimBack = p.swimBack, g.swimForward = p.swimForward, g.swimSide = p.swimSide;
    g.swimFast = p.swimFast, g.stranded = p.stranded;
    g.takeoff = p.takeoff, g.flight = p.flight, g.flightPitch = p.flightPitch;
    return g;
}

JumpPushes JumpPushesOf(const SpeciesData& s) {
    // A species without jump data gets a value-initialised JumpPushes.
    if (!s.jump) return {};
    // The values are matched by position, so their order must follow JumpPushes.
    return {s.jump->impulse, s.jump->scalesWithMultiplier, s.jump->carryRun, s.jump->carryWalk};
}

void WireCreature(Creature& c, const CreatureWiring& w) {
    c.body = w.body;
    c.anm = w.anm;
    // The lists are emptied before refilling, so wiring a creature again replaces its sources and
    // renderers rather than adding to them.
    c.source.clear();
    for (AudioSource* s : w.sources) c.source.emplace_back(s);
    c.rend.clear();
    for (SkinnedMeshRenderer* r : w.renderers) c.rend.emplace_back(r);
    c.skin = w.skins;
    c.eyes = w.eyes;
    // A null head leaves an empty reference.
    c.Head = w.head ? w.head->Self() : NodeRef();

    c.creatureName = w.displayName;
    c.herbivorous = w.herbivorous;
    c.canAttack = w.canAttack;
    c.canHeadAttack = w.canHeadAttack;
    c.canTailAttack = w.canTailAttack;
    c.canWalk = w.canWalk;
    c.canJump = w.canJump;
    c.canFly = w.canFly;
    c.canSwim = w.canSwim;
    c.lowAltitude = w.lowAltitude;
    c.canInvertBody = w.canInvertBody;
    c.baseMass = w.baseMass;
    c.damageMultiplier = w.damageMultiplier;
    c.armorMultiplier = w.armorMultiplier;
    c.ang_T = w.ang_T;
    c.crouch_Max = w.crouch_Max;
    c.yaw_Max = w.yaw_Max;
    c.pitch_Max = w.pitch_Max;
    c.cameraOffset = w.cameraOffset;
    c.canSledge_ON_thisCreature = w.canSledge_ON_thisCreature;
    c.thisCreatureCanSledge = w.thisCreatureCanSledge;
    c.gaits = w.gaits;
    c.jump = w.jump;
}

}  // namespace dinosim
