// The AI's decision core. A computer-controlled creature keeps one goal: a position `posTGT`
// (zero: none), usually an object `objTGT`, and a behaviour name. Without a goal, AICore picks
// one from its authored waypoints, its needs (water, food, rest), its herd or a random walk.
// With one, the threat and custom-target scans (once every 102 steps, when `loop` is 0) may
// override it, and ExecuteBehavior measures the goal, picks an action and moves on to the
// follow-on behaviour when a phase is done. Goals expire after `behaviorCount` steps.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "creature/ai/behavior_census.h"
#include "creature/ai/behavior_names.h"
#include "creature/creature.h"
#include "platform/core/node.h"
#include "platform/core/random.h"
#include "platform/math/math.h"
#include "platform/physics/rigidbody.h"

namespace dinosim {

namespace {

namespace B = behaviors;

constexpr float kAutonomousGoalSteps = 4000;
// Drinking adds 0.025 a step, so even an empty creature is full after 4000 steps. Sleep adds 0.01,
// at most 50 in this time, so a long rest can end before stamina reaches 100.
constexpr float kNeedGoalSteps = 5000;  // drinking, eating, resting
constexpr float kContestSteps = 500;

// The zero vector stands for "no goal", so a point within about 0.00001 of the world's origin
// cannot serve as one.
bool IsZero(const Vec3& v) {
    return glm::dot(v, v) < 1e-10f;
}

// The signed difference a − b brought into (−180, 180].
float SignedDelta(float a, float b) {
    // Without the wrap, headings on either side of north look far apart: 10 - 350 gives -340,
    // which becomes 20.
    return WrapAngle(a - b);
}

}  // namespace

void Creature::AICore(int idle1, int idle2, int idle3, int idle4, int eat, int drink, int sleep) {
    if (!IsZero(posTGT)) {
        // A custom target wins: enemies are looked for only when the list is empty or its search
        // finds nothing. Both run before ExecuteBehavior so that an override is acted on in the
        // same step.
        if (targetEditor.empty() || !FindCustomTarget()) FindEnemy();
        ExecuteBehavior(idle1, idle2, idle3, idle4, eat, drink, sleep);
    } else {
        const int waypoints = static_cast<int>(pathEditor.size());
        // ExecuteBehavior steps nextPath past the last waypoint when that one is done; the route
        // starts over here.
        if (nextPath >= waypoints) nextPath = 0;
        bool chosen = false;
        if (waypoints > 0) {
            const PathEditor& e = pathEditor[nextPath];
            Node* waypoint = e.waypoint.Get();
            // The priority works as a percentage: 100 always passes, 0 never. A failed draw leaves
            // nextPath alone, so the same waypoint is offered again the next time the creature is
            // without a goal.
            if (Random::Range(0, 100) < e.priority && waypoint) {
                objTGT = waypoint->Self();
                posTGT = waypoint->position();
                behavior = B::kToWaypoint;
                chosen = true;
            }
        }
        // The fresh draw makes the need more pressing as the store empties: at 75 or above it
        // never triggers, while at 30 the draws 31 to 74 do, 44 of 75. The order of these blocks
        // ranks water before food, rest and company.
        if (!chosen && canWalk && water < Random::Range(0, 75)) {
            FindWater();
            // Set whether or not water was found. A failed search is caught by the check for a
            // zero goal below, and lower needs are not tried in this step.
            chosen = true;
        }
        if (!chosen && food < Random::Range(0, 75)) {
            if (!FindFood() && !herbivorous) FindPrey();
            chosen = true;
        }
        if (!chosen && !canSwim && stamina < Random::Range(0, 50)) {
            // Must come before FindPath, which reads the behaviour: a flyer going to rest gets a
            // landing place instead of a point in the air.
            behavior = B::kToRepose;
            FindPath(false);
            chosen = true;
        }
        if (!chosen && Random::Range(0, 5) == 0) {
            FindFriend();
            chosen = true;
        }
        if (chosen) behaviorCount = kAutonomousGoalSteps;
        // The fallback when nothing was chosen or the chosen search failed. FindPath can fail too;
        // the goal then stays zero and the next step tries again with a wider spread.
        if (IsZero(posTGT)) {
            behavior = B::kToPath;
            FindPath(false);
            behaviorCount = kAutonomousGoalSteps;
        }
    }
    // Runs last on both branches so that it sees a goal dropped or a behaviour changed during this
    // step.
    NoteAIBehavior();
}

void Creature::ExecuteBehavior(int idle1, int idle2, int idle3, int idle4, int eat, int drink,
                               int sleep) {
    if (IsZero(posTGT)) return;

    const int idles = (idle1 > 0) + (idle2 > 0) + (idle3 > 0) + (idle4 > 0);
    // Keeping both draws until loop returns to 0 lets a chosen gait or pose play out; a draw per
    // step would make the creature flicker between them. An opponent's AnmBattle reads rndMove as
    // well.
    if (loop == 0) {
        rndMove = Random::Range(0, 100);
        if (idles > 0) rndIdle = Random::Range(0, idles + 1);
    }

    Node& self = GetNode();
    const Vec3 position = self.position();
    const float ownYaw = ai.ownHeading.Of(self.rotation());

    // Which side an obstacle touches; a contact behind is no obstacle.
    if (objCOL.Get()) {
        const Vec3 to = posCOL - position;
        // Positive when the body's yaw exceeds that of the contact. With own yaw 90 and a contact
        // at 60 it is 30; a contact at 200 gives -110, which the next line turns to 0.
        avoidDelta = SignedDelta(ownYaw, EulerYaw(LookRotation(to)));
        if (std::abs(avoidDelta) > 90) avoidDelta = 0;
    }

    // A moving target: the goal follows it, except while fleeing from it.
    Node* target = objTGT.Get();
    Creature* other = target ? ai.CreatureAt(*target) : nullptr;
    // While fleeing, posTGT is the escape point and objTGT the pursuer. Following the target here
    // would send the creature straight back at it.
    if (other && behavior != B::kToFlee) {
        const Rigidbody* rb = other->body.Get();
        posTGT = rb ? rb->worldCenterOfMass() : target->position();
    }

    const Vec3 toGoal = posTGT - position;
    // These measurements are members that the Anm methods read, so they must follow the update of
    // posTGT above; otherwise the creature would act on where its target was a step ago.
    distTGT = glm::length(toGoal);
    angTGT = LookRotation(toGoal);
    delta = SignedDelta(ownYaw, ai.goalHeading.Of(angTGT));
    // The reach from root to head in the current pose. Most thresholds below are multiples of it,
    // so they scale with the animal.
    actionDist = glm::distance(position, headPos);
    const float aD = actionDist;
    const float bz = boxscale.z;

    auto walk = [&] { AnmWalk(rndMove, rndIdle, idle1, idle2, idle3, idle4); };
    auto run = [&] { AnmRun(rndMove); };
    auto eatNow = [&] { AnmEat(rndMove, eat, rndIdle, idle1, idle2, idle3, idle4); };
    // A creature without swimming that is in water, or one without walking that lies aground away
    // from water. Hunts and battles end on it.
    const bool outOfMedium = (!canSwim && isInWater) || (!canWalk && isOnGround && !isOnWater);
    // Dropping waits until after the switch, so a case can go on using the target once it has
    // decided to let go.
    bool drop = false;
    auto stopAndDrop = [&] {
        AnmStop();
        drop = true;
    };

    switch (StringToHash(behavior)) {
        case B::kToTargetId:
        case B::kToFriendId:
            if (!target) {
                stopAndDrop();
            } else if (distTGT > 4 * aD) {
                run();
            } else if (distTGT <= 2 * aD) {
                // Arrival is two reaches: with aD 3 a walker runs beyond 12, walks from 12 down to
                // 6 and lets go at 6. A flyer runs all the way.
                stopAndDrop();
            } else if (canFly) {
                run();
            } else {
                walk();
            }
            break;

        case B::kToWaypointId: {
            // Guards the indexing below, since nextPath is wrapped only when AICore chooses a
            // goal.
            if (nextPath < 0 || nextPath >= static_cast<int>(pathEditor.size())) {
                stopAndDrop();
                break;
            }
            const PathEditor& e = pathEditor[nextPath];
            if (distTGT <= 3 * aD) {
                // The creature stays at the waypoint until its need reads exactly 100, which the
                // caps in the Anm methods make reachable. Only then does it advance to the next
                // one.
                if (e.targetAction == TargetAction::Sleep && stamina != 100) {
                    AnmSleep(sleep);
                } else if (e.targetAction == TargetAction::Eat && food != 100) {
                    eatNow();
                } else if (e.targetAction == TargetAction::Drink && water != 100) {
                    AnmDrink(drink);
                } else {
                    AnmStop();
                    ++nextPath;
                    drop = true;
                }
            } else if (e.pathType == PathType::Run) {
                run();
            } else {
                walk();
            }
            break;
        }

        case B::kToPathId:
            if (!canFly) {
                if (distTGT <= 2 * aD) {
                    stopAndDrop();
                } else if (canSwim || isOnGround || (!isOnWater && !isInWater)) {
                    walk();
                } else {
                    run();  // a walker on or in the water hurries out
                }
            } else if (distTGT <= 4 * bz) {
                // In the air it is not stopped, so a flyer keeps its motion until the next goal is
                // chosen instead of halting at each point.
                if (isOnGround) AnmStop();
                drop = true;
            } else {
                run();
            }
            break;

        case B::kToWaterId:
            if (water == 100 || isInWater) {
                stopAndDrop();
            } else if ((canFly && distTGT > aD) || !isOnWater || !isOnGround) {
                // For a walker arrival is judged by its footing, standing on the ground at the
                // water, and not by distance. A flyer must also come within its reach of the goal.
                walk();
            } else {
                AnmStop();
                if (canSwim) {
                    // Swimmers do not drink at the shore; they move on to a new point. The
                    // behaviour is set first because FindPath reads it.
                    behavior = B::kToPath;
                    FindPath(false);
                } else {
                    behavior = B::kWater;
                    behaviorCount = kNeedGoalSteps;
                }
            }
            break;

        case B::kWaterId:
            if (water == 100 || isInWater) {
                stopAndDrop();
            } else if (isOnWater && isOnGround && !canSwim) {
                AnmDrink(drink);
            } else {
                behavior = B::kToWater;
            }
            break;

        case B::kToFoodId:
        case B::kFoodId: {
            const bool atFood = behavior == B::kFood;
            // A herbivore may graze at a bare position, but a carnivore needs an object to eat.
            if (food == 100 || !(herbivorous || target)) {
                stopAndDrop();
            } else if (other && other->health != 0) {
                stopAndDrop();  // the prey still lives
            } else if (!canSwim && isInWater) {
                stopAndDrop();
            } else if (!canWalk && !isInWater) {
                stopAndDrop();
            } else if (!atFood) {
                // With aD 4 a herbivore stops at 4 and a carnivore at 5. The same limits decide
                // below whether it is still close enough to eat.
                const float reach = herbivorous ? aD : 1.25f * aD;
                if (canFly && distTGT > 4 * aD) {
                    run();
                } else if (distTGT > reach) {
                    walk();
                } else {
                    AnmStop();
                    // Changes the phase only; eating begins on the next step, with a fresh count
                    // that does not include the walk.
                    behavior = B::kFood;
                    behaviorCount = kNeedGoalSteps;
                }
            } else if (herbivorous ? distTGT < aD
                                   : (distTGT < 1.25f * aD || (target && objCOL.Get() == target))) {
                // For a carnivore contact is enough, since the centre of a large carcass may lie
                // out of reach while its flank is touched.
                eatNow();
            } else {
                behavior = B::kToFood;
            }
            break;
        }

        case B::kToReposeId:
            if (stamina == 100) {
                stopAndDrop();
            } else if (canFly && distTGT > 5 * bz) {
                run();
            } else if (distTGT <= bz) {
                AnmStop();
                behavior = B::kRepose;
                behaviorCount = kNeedGoalSteps;
            } else {
                walk();
            }
            break;

        case B::kReposeId:
            if (stamina == 100) {
                stopAndDrop();
            } else {
                AnmSleep(sleep);
            }
            break;

        case B::kToHuntId:
        case B::kHuntId: {
            const bool close = behavior == B::kHunt;
            // The other must be in the same phase of hunting as this creature, or already in
            // battle, for the chase to become a fight.
            const char* pursued = close ? B::kHunt : B::kToHunt;
            if (!target) {
                stopAndDrop();
            } else if (other && other->health == 0) {
                AnmStop();
                // The goal is kept, so the object just hunted becomes the food.
                behavior = B::kToFood;
            } else if (other && distTGT < enemyMaxRange &&
                       (other->behavior == pursued || other->behavior == B::kBattle)) {
                AnmStop();
                behavior = B::kBattle;
            } else if (outOfMedium) {
                stopAndDrop();
            } else if (!close) {
                if (distTGT <= 1.5f * aD) {
                    behavior = B::kHunt;
                } else {
                    run();
                }
            } else if (distTGT < 1.5f * aD) {
                AnmHunt(rndMove, other);
            } else {
                behavior = B::kToHunt;
            }
            break;
        }

        case B::kBattleId:
            if (!target) {
                stopAndDrop();
            } else if (distTGT > enemyMaxRange || outOfMedium) {
                stopAndDrop();
            } else if (other && other->behavior == B::kToFlee) {
                AnmStop();
                if (herbivorous) {
                    // A herbivore fights only to be rid of its opponent and lets go when it flees
                    // or dies; a carnivore turns to chasing or eating it.
                    drop = true;
                } else {
                    behavior = B::kToHunt;
                }
            } else if (other && other->health == 0) {
                AnmStop();
                if (herbivorous) {
                    drop = true;
                } else {
                    behavior = B::kToFood;
                }
            } else {
                AnmBattle(rndMove, idle1, idle2, idle3, idle4, other);
            }
            break;

        case B::kContestId:
            if (!target) {
                stopAndDrop();
            } else if (distTGT > enemyMaxRange || isInWater) {
                stopAndDrop();
            } else {
                // No health is tested here. A contest ends by distance, by water, or when the
                // count of kContestSteps set at its start runs out.
                AnmBattle(rndMove, idle1, idle2, idle3, idle4, other);
            }
            break;

        case B::kToHerdId:
            if (!target) {
                stopAndDrop();
            } else if (other && other->health == 0) {
                stopAndDrop();
            } else if (other && ((other->isInWater && !canSwim && !canWalk) ||
                                 (!other->isInWater && canSwim && !canWalk))) {
                // A creature that can neither swim nor walk does not follow a friend into water,
                // and a pure swimmer does not follow one out of it.
                stopAndDrop();
            } else if (canFly && distTGT > 10 * aD) {
                run();
            } else if (distTGT > 3 * aD) {
                walk();
            } else if (!other) {
                stopAndDrop();
            } else if (other->behavior == B::kContest) {
                // The friend is busy fighting: keep clear of it.
                run();
                // The friend stays in objTGT and so takes the pursuer's place: FindPath(true)
                // reads its heading, and the kToFlee case measures the distance from it.
                behavior = B::kToFlee;
                FindPath(true);
            } else if (canWalk && canAttack && !canTailAttack && rndMove < 11 &&
                       other->behavior == B::kToHerd) {
                // Both sides are switched together, or one would fight while the other walked off.
                // The friend's posTGT needs no write: it already has a goal, and its own next step
                // moves that onto the new target.
                other->objTGT = self.Self();
                other->behavior = B::kContest;
                other->behaviorCount = kContestSteps;
                behavior = B::kContest;
                behaviorCount = kContestSteps;
                AnmStop();
            } else {
                stopAndDrop();
            }
            break;

        case B::kToFleeId:
            // Measured to the pursuer, not to the flee point. With enemyMaxRange 50 the flight
            // goes on until they are 100 apart.
            if (target && glm::distance(position, target->position()) < 2.0f * enemyMaxRange) {
                run();
                // At its flee point it picks the next. Points lie four body lengths or more
                // away, so "there" is within four reaches or body lengths, whichever is less: a
                // long neck's reach alone would count every new point as reached and pick
                // another each step.
                if (distTGT < 4 * std::min(aD, bz)) FindPath(true);
            } else {
                stopAndDrop();  // escaped, or the pursuer is gone
            }
            break;

        default:
            // An unknown behaviour name lets go of its goal, so AICore picks a new one on the next
            // step.
            stopAndDrop();
            break;
    }

    // Tested before counting down: a count of 1 still allows this step, and the goal falls on the
    // next.
    if (behaviorCount <= 0) {
        drop = true;
    } else {
        behaviorCount -= 1;
    }
    if (drop) {
        // Cleared together, since a zero posTGT alone is what sends AICore to choose again. The
        // behaviour keeps its name until then.
        objTGT.Reset();
        posTGT = Vec3(0);
    }
}

float AIState::Heading::Of(const Quat& rotation) {
    // Compared bit for bit: the same bits give the same heading, a zero's sign included.
    if (std::memcmp(&seen, &rotation, sizeof(Quat)) != 0) {
        seen = rotation;
        yaw = EulerYaw(rotation);
    }
    return yaw;
}

// Remembers the last node and its creature to spare the component search on each step. A creature
// that has since gone reads as null and is looked up anew; a node without one is not remembered,
// so it is searched every time.
Creature* AIState::CreatureAt(Node& goal) {
    if (goalNode.Get() == &goal) {
        if (Creature* known = goalCreature.Get()) return known;
    }
    Creature* found = goal.GetComponent<Creature>();
    if (found) {
        goalNode = goal.Self();
        goalCreature = found;
    }
    return found;
}

void Creature::NoteAIBehavior() {
    // Comes before the early return, because a new goal may carry the same behaviour as the last
    // and must still be counted afresh.
    if (IsZero(posTGT)) ai.drankThisGoal = ai.ateCarcassThisGoal = ai.restedThisGoal = false;
    const int now = StringToHash(behavior);
    if (now == ai.lastBehavior) return;
    ai.lastBehavior = now;
    if (!B::IsAtWater(behavior)) ai.drankThisGoal = false;
    if (!B::IsAtFood(behavior)) ai.ateCarcassThisGoal = false;
    if (now != B::kToReposeId && now != B::kReposeId) ai.restedThisGoal = false;
    // Only the change into flight counts, so picking one flee point after another remains a single
    // flight.
    if (now == B::kToFleeId) {
        if (BehaviorCensus* census = BehaviorCensus::Of(*this)) ++census->totals.flights;
    }
    NoteBehavior();
}

}  // namespace dinosim
