// Combat: what a contact between creatures does (damage by hit zone, blood, the shove, pain
// sounds, provocation by the player's strike, the carcass tug, deaths), the obstacle record the
// AI steers around, the water triggers that let the player's creature drink, and the sledge
// attack's hand-over and bites.
#include <optional>
#include <string_view>

#include "creature/ai/behavior_census.h"
#include "creature/ai/behavior_names.h"
#include "creature/combat_damage.h"
#include "creature/creature.h"
#include "creature/game_hooks.h"
#include "creature/manager.h"
#include "platform/audio/audio_source.h"
#include "platform/core/layers.h"
#include "platform/core/node.h"
#include "platform/core/random.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/terrain/terrain.h"

namespace dinosim {

namespace {

// Hits and tugs apply only while the victim's cooldown is over; these restart it.
constexpr float kHitCooldown = 50;
constexpr float kTugCooldown = 25;
// A fight or contest the player's strike starts lasts this many steps.
constexpr float kProvokedFightSteps = 500;
// A contact whose surface faces up at least this much is floor, not a wall.
constexpr float kFloorNormalY = 0.5f;

enum class Zone { Jaw, Head, Root, Other };

Zone ZoneOf(const Collider* touched) {
    if (!touched) return Zone::Other;
    const std::string& name = touched->GetNode().name();
    if (name.starts_with("jaw")) return Zone::Jaw;
    if (name == "head") return Zone::Head;
    if (name == "root") return Zone::Root;
    return Zone::Other;
}

// The scene object a contact names: the other body's node, or the collider's own when static.
Node* TouchedObject(const Collision& col) {
    if (col.rigidbody) return &col.rigidbody->GetNode();
    return col.collider ? &col.collider->GetNode() : nullptr;
}

// Collisions nearly always carry points: the node's pose is read only when there are none.
Vec3 FirstContactPoint(const Collision& col, const Node& fallback) {
    return col.contacts.empty() ? fallback.position() : col.contacts[0].point;
}

// Where a contact with something that is no creature stands in the way: its first point on a
// surface steeper than floor. Floor alone (the ground or seabed the body stands, lies or swims
// on) is in nobody's way. On the terrain the surface is the terrain's own: a contact's normal
// there may come off the rim of a body's box and lean far over on flat ground.
std::optional<Vec3> ObstaclePoint(const Collision& col, const Node& fallback,
                                  const Terrain* terrain) {
    if (col.contacts.empty()) return fallback.position();
    const bool onTerrain = terrain && &terrain->GetNode() == &col.collider->GetNode();
    for (const ContactPoint& contact : col.contacts) {
        const Vec3 surface = onTerrain ? terrain->SampleNormal(contact.point) : contact.normal;
        if (surface.y < kFloorNormalY) return contact.point;
    }
    return std::nullopt;
}

}  // namespace

void Creature::ManageCollision(const Collision& col, const std::vector<Ref<AudioSource>>& sources,
                               const AudioClipPtr& pain, const AudioClipPtr& Hit_jaw,
                               const AudioClipPtr& Hit_head, const AudioClipPtr& Hit_tail) {
    if (!col.collider) return;
    Creature* other = TouchedCreature(col);
    Node& self = GetNode();

    // Not a creature: an obstacle to steer around, unless it is what the creature heads for or
    // only the floor under it. Steering around the floor turned a swimmer gliding along the
    // seabed away from its goal for as long as it touched it, out past the island's edge.
    if (!other) {
        Node* touched = TouchedObject(col);
        if (touched && objTGT.Get() == touched) return;
        const Manager* manager = main.Get();
        const std::optional<Vec3> obstacle =
            ObstaclePoint(col, self, manager ? manager->t.Get() : nullptr);
        if (!obstacle) {
            // Touching only the floor of what was a wall before: nothing is in the way now.
            if (touched && objCOL.Get() == touched) objCOL.Reset();
            return;
        }
        objCOL = NodeRef(touched);
        posCOL = *obstacle;
        return;
    }
    const Vec3 contact = FirstContactPoint(col, self);
    if (other == this) return;

    isCollided = true;
    Node& otherNode = other->GetNode();
    objCOL = otherNode.Self();

    // The player touches an AI carcass: it can be eaten.
    if (useAI && isDead && !other->useAI) {
        CallGameHooks(&GameHooks::ShowConsumeButton, true, ConsumeButton::Eat);
    }

    // The player's strike provokes its target: a contest within the species, otherwise a fight,
    // or flight for a creature that cannot fight back.
    if (!useAI && onAttack) {
        objTGT = otherNode.Self();
        other->objTGT = self.Self();
        behaviorCount = other->behaviorCount = kProvokedFightSteps;
        if (other->specie == specie) {
            behavior = other->behavior = behaviors::kContest;
        } else {
            behavior = behaviors::kBattle;
            other->behavior = other->canAttack ? behaviors::kBattle : behaviors::kToFlee;
        }
        // A creature between goals has none to play the provocation out with.
        if (glm::dot(other->posTGT, other->posTGT) < 1e-10f) {
            if (other->behavior != behaviors::kToFlee || !other->FindPath(true)) {
                other->posTGT = self.position();
            }
        }
    }

    Rigidbody* rb = body.Get();

    // An eater tugs at a carcass: the carcass is pulled toward it.
    if (isDead && lastHit == 0 && other->isConstrained) {
        SpawnBlood(contact);
        if (rb) rb->AddForce(-otherNode.forward(), ForceMode::Acceleration);
        lastHit = kTugCooldown;
        return;
    }

    // A hit while the attacker's attack is in its damaging phase.
    if (lastHit == 0 && other->onAttack) {
        const float d =
            HitDamage(other->baseMass, other->damageMultiplier, baseMass, armorMultiplier);
        const Zone zone = ZoneOf(col.thisCollider);
        if (zone != Zone::Root) {
            SpawnBlood(contact);
            if (!isInWater && rb && !col.contacts.empty()) {
                const Rigidbody* attackerBody = other->body.Get();
                const float m = attackerBody ? attackerBody->mass() : 0;
                const float side = zone == Zone::Jaw ? -1.0f : 1.0f;
                rb->AddForce(col.contacts[0].normal * (side * m * 0.25f), ForceMode::Acceleration);
            }
            lastHit = kHitCooldown;
            if (isDead) return;
            if (!sources.empty() && sources[0]) {
                sources[0]->SetPitch(Random::Range(1.0f, 1.5f));
                if (pain) sources[0]->PlayOneShot(pain, 1);
            }
            const AudioClipPtr& impact = zone == Zone::Jaw    ? Hit_jaw
                                         : zone == Zone::Head ? Hit_head
                                                              : Hit_tail;
            if (sources.size() > 1 && sources[1] && impact) {
                sources[1]->PlayOneShot(impact, Random::Range(0.1f, 0.4f));
            }
            // Herbivores are armoured everywhere but at the mouth.
            const float taken = (zone == Zone::Jaw || !herbivorous) ? d : d / 10;
            health = std::clamp(health - taken, 0.0f, 100.0f);
        }
        RaiseSliderEvent();
        onDamage.Invoke();
        if (!useAI) CallGameHooks(&GameHooks::FlashDamageOverlay);
        if (health > 0) {
            if (!isDead) SledgeAttackHandler(*other);
        } else if (!isDead) {
            isDead = true;
            if (BehaviorCensus* census = BehaviorCensus::Of(*this)) {
                ++census->totals.kills;
                if (!other->herbivorous) ++census->totals.killsByCarnivores;
            }
            if (useAI) {
                onAIDeath.Invoke();
            } else {
                onPlayerDeath.Invoke();
            }
        }
    }

    // The head turns toward a creature that is not the goal, and the AI steers around it.
    if (objTGT.Get() != objCOL.Get()) {
        const Node* head = other->Head.Get();
        lookTGT = head ? HeadPosition(*head) : otherNode.position();
        posCOL = contact;
    }
}

// Another creature's head, where this one looks: a creature touching another hears of it once
// per pair of touching zones every step, and the head is read again only after some node moved.
Vec3 Creature::HeadPosition(const Node& head) {
    const std::uint64_t moves = Node::movesSoFar();
    if (&head != seenHead_ || moves != seenHeadMoves_) {
        seenHead_ = &head;
        seenHeadMoves_ = moves;
        seenHeadPosition_ = head.position();
    }
    return seenHeadPosition_;
}

Creature* Creature::TouchedCreature(const Collision& col) {
    // What was touched: the body, or the collider itself when it has none (the terrain, a tree).
    // A handle names one object for good, so comparing handles needs no look-up.
    Rigidbody* body = col.rigidbody;
    const Object* touched = body ? static_cast<const Object*>(body) : col.collider;
    const Handle handle = touched->GetHandle();
    for (const Touched& t : touched_) {
        if (t.object != handle) continue;
        Creature* known = t.creature.Get();
        if (known || !t.isCreature) return known;
        break;  // its creature is gone: look again
    }
    const Node& node = body ? body->GetNode() : col.collider->GetNode();
    Creature* found = node.GetComponentInParent<Creature>();
    Touched* slot = nullptr;
    for (Touched& t : touched_) {
        if (t.object == handle) slot = &t;
    }
    if (!slot) {
        slot = &touched_[nextTouched_];
        nextTouched_ = std::uint8_t((nextTouched_ + 1) % touched_.size());
    }
    *slot = Touched{handle, Ref<Creature>(found), found != nullptr};
    return found;
}

void Creature::OnCollisionExit(const Collision& collision) {
    objCOL.Reset();
    if (!collision.collider) return;
    if (TouchedCreature(collision)) {
        isCollided = false;
        // Walking away from a dead AI creature hides the player's eat button.
        if (useAI && isDead)
            CallGameHooks(&GameHooks::ShowConsumeButton, false, ConsumeButton::Eat);
    }
}

void Creature::SledgeAttackHandler(Creature& other) {
    ++sledgeStartCount;
    // The player's creature latches on when it carries the sledge attack (the game answers).
    if (!other.useAI && canSledge_ON_thisCreature && sledgeStartCount >= 1 &&
        AskGameHooks(&GameHooks::StartSledge, other, *this)) {
        sledgeStartCount = 0;
    }
}

void Creature::SledgeDamage() {
    health = std::clamp(health - 2, 0.0f, 100.0f);
    RaiseSliderEvent();
    onDamage.Invoke();
}

// --- water triggers (the player's creature only) -----------------------------------------------

namespace {
bool IsWaterTrigger(const TriggerEvent& trigger) {
    return trigger.other && trigger.other->GetNode().layer() == Layers::NameToLayer("Water");
}
}  // namespace

void Creature::OnTriggerEnter(const TriggerEvent& trigger) {
    OnTriggerStay(trigger);
}

void Creature::OnTriggerStay(const TriggerEvent& trigger) {
    if (useAI || !IsWaterTrigger(trigger)) return;
    isNearWater = true;
    CallGameHooks(&GameHooks::ShowConsumeButton, true, ConsumeButton::Drink);
}

void Creature::OnTriggerExit(const TriggerEvent& trigger) {
    if (useAI || !IsWaterTrigger(trigger)) return;
    isNearWater = false;
    CallGameHooks(&GameHooks::ShowConsumeButton, false, ConsumeButton::Drink);
}

void Creature::OnDestroy() {
    // A creature that never reported to the census (it starved, say, without drinking, resting
    // or fleeing) still leaves its record; none is made just for it while the world goes away.
    BehaviorCensus* census = ai.census.Get();
    if (!census && !ai.censusLooked) {
        if (Manager* manager = main.Get()) {
            census = manager->GetNode().GetComponent<BehaviorCensus>();
        }
    }
    if (census) census->Depart(*this);
}

}  // namespace dinosim
