// The AI's actions: each turns the behaviour of this step into the animation parameters the
// player's input would write, through the same DriveParameters ("Move", "Idle", "Attack", "Turn",
// "Pitch", "OnGround"), refills the need it serves (drinking, eating, sleeping), and at close range
// nudges the body straight at its prey, where steering by force would overshoot. Called only from
// ExecuteBehavior, after it has measured the goal (distTGT, angTGT, delta, actionDist).
#include <algorithm>
#include <cmath>

#include "creature/ai/behavior_census.h"
#include "creature/creature.h"
#include "creature/creature_driver.h"
#include "creature/manager.h"
#include "platform/animation/animator.h"
#include "platform/core/node.h"
#include "platform/core/random.h"
#include "platform/math/math.h"
#include "platform/physics/rigidbody.h"

namespace dinosim {

namespace {

// The yaw the goal lies at, 0–360.
float TargetYaw(Creature& c) {
    // Goes through the goalHeading cache, so asking again for an unchanged angTGT costs only a
    // comparison. ownHeading caches the body's yaw separately, so the two never displace each
    // other's entry.
    return c.ai.goalHeading.Of(c.angTGT);
}

// +1 when the goal lies straight below the body, 0 level with it, −1 straight above.
float GoalPitch(const Creature& c) {
    const Rigidbody* rb = c.body.Get();
    const Vec3 centre = rb ? rb->worldCenterOfMass() : c.GetNode().position();
    // Points from the goal up to the body, so a goal straight below gives an angle of 0 and pitch
    // 1. A goal 45 degrees below level gives 1 - 45/90 = 0.5, and one straight above gives 1 -
    // 180/90 = -1.
    const Vec3 toBody = centre - c.posTGT;
    // A goal at the body's own centre has no direction to measure, so it counts as straight below.
    if (glm::dot(toBody, toBody) < 1e-10f) return 1;
    return 1 - Angle(kUp, toBody) / 90;
}

// The goal lies within 25 degrees of the heading on either side. The flying part of AnmBattle
// moves only when this holds, and otherwise just turns.
bool Facing(const Creature& c) {
    return std::abs(c.delta) <= 25;
}

// "Idle" 1 once in `odds` draws, else 0.
int RareIdle(int odds) {
    return Random::Range(0, odds) == 0 ? 1 : 0;
}

// The jaw (first child of the head) and the head tip (its first child), or the root when the
// model lacks them.
Vec3 JawPosition(const Creature& c) {
    const Node* head = c.Head.Get();
    const Node* jaw = head ? head->GetChild(0) : nullptr;
    return jaw ? jaw->position() : c.GetNode().position();
}
Vec3 HeadTipPosition(const Creature& c) {
    const Node* head = c.Head.Get();
    const Node* jaw = head ? head->GetChild(0) : nullptr;
    const Node* tip = jaw ? jaw->GetChild(0) : nullptr;
    return tip ? tip->position() : JawPosition(c);
}

// Aiming at the centre of mass rather than the root, which may sit at the feet, keeps strikes on
// the body. Without a rigidbody the root has to do.
Vec3 CentreOf(const Creature& c) {
    const Rigidbody* rb = c.body.Get();
    return rb ? rb->worldCenterOfMass() : c.GetNode().position();
}

// Moves the body kinematically, but never with its root below the terrain: the nudge puts the
// jaw where the prey's body is, and a small prey on the ground (or on the seabed) would pull
// a large hunter's root under it, and a body placed inside the ground is pushed on through it
// rather than back out.
void NudgeBody(Creature& c, Vec3 to) {
    Rigidbody* rb = c.body.Get();
    if (!rb) return;
    float ground = 0;
    // When no manager or no height is available the target passes through unclamped. Otherwise
    // only y is raised: a target at height 2 over ground at 3 becomes 3, with x and z kept.
    if (const Manager* manager = c.main.Get();
        manager && manager->SampleTerrainHeight(to, ground)) {
        to.y = std::max(to.y, ground);
    }
    rb->MovePosition(to);
}

// Chooses between the land and swimming parts of AnmHunt and AnmBattle. A creature that cannot
// swim counts as on land even in water, one that can do both only while out of it, and a pure
// swimmer never.
bool OnLand(const Creature& c) {
    return !c.canSwim || (c.canWalk && !c.isInWater);
}

}  // namespace

// Turn is written as an absolute yaw, not as a rate. Vect::zero may also write Move, so a caller
// that sets Move must do so before asking for that turn, or it would wipe out the back step or
// pivot chosen here.
void Creature::AnmTurn(Vect type) {
    const DriveParameters a(anm.Get());
    const float y = TargetYaw(*this);
    switch (type) {
        case Vect::forward:
            // avoidAdd bends only this heading; the other kinds of turn aim without regard to
            // obstacles.
            a.SetTurn(y + avoidAdd);
            break;
        case Vect::strafe:
            // Heading square to the goal makes a forward walk circle it. The sign of delta picks
            // the nearer side: with own yaw 30 and goal yaw 10, delta is 20 and the turn goes to
            // 100, 70 degrees away, instead of -80, 110 degrees away.
            a.SetTurn(delta > 0 ? y + 90 : y - 90);
            break;
        case Vect::backward:
            a.SetTurn(delta > 0 ? y + 180 : y - 180);
            break;
        case Vect::zero:
            // Back away from a goal behind or too close; otherwise turn on the spot toward it.
            if (std::abs(delta) > 135 || (canSwim && distTGT < 0.9f * actionDist) ||
                (canWalk && distTGT < 0.4f * actionDist)) {
                // With actionDist 5 a swimmer backs off inside 4.5 and a walker inside 2. Being
                // too close is tested before the angle, so it wins over a pivot.
                a.SetMove(-1);
            } else if (delta > 45) {
                a.SetMove(10);
            } else if (delta < -45) {
                a.SetMove(-10);
            }
            // Written in all three cases. Within 45 degrees of the goal Move is left alone, so the
            // value the caller set stands.
            a.SetTurn(y);
            break;
    }
}

// Pitch and Turn keep their last values, so the creature holds its heading and slope while it
// stops.
void Creature::AnmStop() {
    const DriveParameters a(anm.Get());
    if (canAttack) a.SetAttack(false);
    a.SetMove(0);
    a.SetIdle(0);
}

// rndIdle is a slot number, not an idle value. ExecuteBehavior draws it from 0 up to the number of
// positive idles, so a species must fill its slots from idle1 without gaps: with only idle2 set,
// the draw is 0 or 1 and never reaches it.
void Creature::AnmIdles(int rndIdle, int idle1, int idle2, int idle3, int idle4) {
    const DriveParameters a(anm.Get());
    if (canAttack) a.SetAttack(false);
    a.SetMove(0);
    switch (rndIdle) {
        case 0:
            a.SetIdle(0);
            break;
        case 1:
            a.SetIdle(idle1);
            break;
        case 2:
            a.SetIdle(idle2);
            break;
        case 3:
            a.SetIdle(idle3);
            break;
        case 4:
            a.SetIdle(idle4);
            break;
        default:
            break;
    }
}

// rndMove is redrawn only when loop is 0, so whatever it selects lasts until the next draw. A
// flyer pauses on 96 to 99, others on 99 alone, and 97 or 98 lets them walk with Idle at 1.
void Creature::AnmWalk(int rndMove, int rndIdle, int idle1, int idle2, int idle3, int idle4) {
    const DriveParameters a(anm.Get());
    if (canAttack) a.SetAttack(false);
    if (canFly) {
        a.SetPitch(isOnGround ? 0.25f : GoalPitch(*this));
        if (rndMove >= 96) {
            AnmIdles(rndIdle, idle1, idle2, idle3, idle4);
        } else {
            a.SetIdle(0);
            a.SetMove(1);
        }
    } else {
        if (canSwim) a.SetPitch(GoalPitch(*this));
        if (rndMove >= 99) {
            AnmIdles(rndIdle, idle1, idle2, idle3, idle4);
        } else {
            a.SetMove(1);
            a.SetIdle((rndMove == 97 || rndMove == 98) ? 1 : 0);
        }
    }
    // Comes after either choice, so a pausing creature still turns toward its goal. The forward
    // turn leaves Move alone, so the pause is kept.
    AnmTurn(Vect::forward);
}

void Creature::AnmRun(int rndMove) {
    const DriveParameters a(anm.Get());
    if (canAttack) a.SetAttack(false);
    if (canSwim) a.SetPitch(GoalPitch(*this));
    // On the ground the pitch is negative, the sign GoalPitch gives to goals above, so a running
    // flyer climbs away. It is written after the swimmer's pitch and replaces it for a creature
    // that can do both.
    if (canFly) a.SetPitch(isOnGround ? -0.75f : GoalPitch(*this));
    a.SetIdle(rndMove >= 99 ? 1 : 0);
    a.SetMove(2);
    AnmTurn(Vect::forward);
}

void Creature::AnmDrink(int drink) {
    const DriveParameters a(anm.Get());
    if (canAttack) a.SetAttack(false);
    a.SetMove(0);
    if (canFly && !isOnGround) {
        a.SetPitch(0.25f);  // come down to the water first
        return;
    }
    a.SetIdle(drink);
    // The cap does more than limit the value: ExecuteBehavior ends drinking on water == 100, which
    // needs an exact hit. From 99.99 the sum would be 100.015, and min brings it to 100.
    water = std::min(water + 0.025f, 100.0f);
    RaiseSliderEvent();
    // Counts one drink per goal, not one per step. NoteAIBehavior clears the flag once the goal is
    // gone or the behaviour leaves the water.
    if (!ai.drankThisGoal) {
        ai.drankThisGoal = true;
        if (BehaviorCensus* census = BehaviorCensus::Of(*this)) ++census->totals.drinks;
    }
}

void Creature::AnmSleep(int sleep) {
    const DriveParameters a(anm.Get());
    if (canAttack) a.SetAttack(false);
    a.SetMove(0);
    if (canFly && !isOnGround) {
        a.SetPitch(0.25f);  // land before resting
        return;
    }
    // Reached only by a creature that is not airborne, so no stamina returns during the descent.
    // As with water, the cap lets the test stamina == 100 succeed.
    stamina = std::min(stamina + 0.01f, 100.0f);
    RaiseSliderEvent();
    if (!ai.restedThisGoal) {
        ai.restedThisGoal = true;
        if (BehaviorCensus* census = BehaviorCensus::Of(*this)) ++census->totals.rests;
    }
    // Zero marks the hash as not yet computed, which avoids building the string at each step of
    // sleep. A later change of specie would not be picked up.
    if (ai.sitIdleHash == 0) ai.sitIdleHash = StringToHash(specie + "|SitIdle");
    // Until the animator reaches the sitting state, Idle holds the sleep value that leads there.
    // Once it sits, a herbivore gets 0 on draws below 91, 1 on 91 to 95 and sleep from 96, while a
    // carnivore's Idle is not written again.
    if (StateIs(ai.sitIdleHash)) {
        // A resting herbivore mostly sits and looks around; a carnivore keeps what it does.
        if (herbivorous) a.SetIdle(rndMove < 91 ? 0 : rndMove < 96 ? 1 : sleep);
    } else {
        a.SetIdle(sleep);
    }
}

void Creature::AnmEat(int rndMove, int eat, int rndIdle, int idle1, int idle2, int idle3,
                      int idle4) {
    const DriveParameters a(anm.Get());
    if (canAttack) a.SetAttack(false);
    a.SetMove(0);
    if (canSwim) {
        // Shifting the root by a hundredth of the gap between head tip and food carries the head
        // toward the food: a gap of 10 moves the body 0.1 this step. Aiming the root itself would
        // push the head past it.
        NudgeBody(*this, GetNode().position() + (posTGT - HeadTipPosition(*this)) * 0.01f);
        a.SetPitch(GoalPitch(*this));
    }
    if (canFly && !isOnGround) {
        a.SetPitch(0.25f);  // land by the food
    } else if (delta > -45 && delta < 45) {
        // Reads the Idle left by an earlier write, before this step sets its own. Food therefore
        // rises only while the eating value was already in place, not on the step that first asks
        // for it or during the pauses between bites.
        if (a.Idle() == eat) {
            food = std::min(food + 0.05f, 100.0f);
            // Needs no cap, since it stops adding at 25 and so ends barely above it. Food alone
            // keeps a creature from drying out but does not replace drinking.
            if (water < 25) water += 0.1f;
            if (!ai.ateCarcassThisGoal) {
                const Node* target = objTGT.Get();
                const Creature* carcass = target ? target->GetComponent<Creature>() : nullptr;
                // Only a target that is a Creature with no health left counts as a carcass; plants
                // and plain objects feed without being counted.
                if (carcass && carcass->health == 0) {
                    ai.ateCarcassThisGoal = true;
                    if (BehaviorCensus* census = BehaviorCensus::Of(*this))
                        ++census->totals.carcassesEaten;
                }
            }
        }
        RaiseSliderEvent();
        if (rndMove >= 51) {
            a.SetIdle(eat);
        } else if (rndMove >= 26) {
            a.SetIdle(0);
        } else {
            AnmIdles(rndIdle, idle1, idle2, idle3, idle4);
        }
    } else {
        a.SetIdle(0);
    }
    // Must stay last: it may replace the Move of 0 set above with a back step or a pivot, which is
    // how a creature facing more than 45 degrees away comes round to its food.
    AnmTurn(Vect::zero);
}

void Creature::AnmHunt(int rndMove, Creature* other) {
    const DriveParameters a(anm.Get());
    if (canAttack) a.SetAttack(false);
    // The first test keeps two empty references, no contact and no target, from passing as a
    // touch.
    const bool touching = objCOL.Get() && objCOL.Get() == objTGT.Get();
    const bool noSprint =
        (other && DriveParameters(other->anm.Get()).Move() != 2) || std::abs(delta) > 25;
    const Vec3 position = GetNode().position();
    const Node* target = objTGT.Get();

    if (canFly) {
        AnmTurn(Vect::forward);
        if (Animator* animator = anm.Get()) animator->SetBool(kOnGround, false);
        // The flag is lowered along with the animator's parameter so that later reads this step
        // already see the creature as airborne.
        isOnGround = false;
        a.SetPitch(GoalPitch(*this));
        // Bring the jaw to one unit above the prey.
        const Vec3 reach = position - JawPosition(*this) + GetNode().up();
        if (other) {
            Rigidbody* rb = body.Get();
            const Rigidbody* preyBody = other->body.Get();
            // Taking on the prey's velocity leaves only the remaining gap for the nudge to close,
            // a tenth of it per step, however fast the prey moves.
            if (rb && preyBody) rb->SetVelocity(preyBody->velocity());
            NudgeBody(*this, position + (CentreOf(*other) + reach - position) * 0.1f);
        } else if (target) {
            NudgeBody(*this, position + (target->position() + reach - position) * 0.025f);
        }
        if (rndMove <= 24) {
            a.SetMove(1), a.SetAttack(true), a.SetIdle(0);
        } else if (rndMove <= 74) {
            a.SetMove(-10), a.SetAttack(true), a.SetIdle(0);
        } else {
            a.SetMove(-1), a.SetAttack(false), a.SetIdle(1);
        }
        return;
    }

    if (OnLand(*this)) {
        if (touching) {
            a.SetAttack(true);
            AnmTurn(Vect::zero);
        } else if (distTGT < actionDist) {
            // With actionDist 4, the hunter stands below 4, strikes from 4 to 5, and beyond that
            // sprints or waits; ExecuteBehavior calls this only below 1.5 times the distance, here
            // 6. The turn follows the Move so that it can still back off or pivot.
            a.SetMove(0), a.SetAttack(false);
            AnmTurn(Vect::zero);
        } else if (distTGT < 1.25f * actionDist) {
            a.SetMove(rndMove >= 50 ? 2 : 1), a.SetAttack(true);
            AnmTurn(Vect::forward);
        } else {
            // Sprint only after a running prey that lies ahead.
            a.SetMove(noSprint ? 0 : 2), a.SetAttack(false);
            AnmTurn(Vect::forward);
        }
        return;
    }

    // Swimming.
    const Vec3 goal = other ? CentreOf(*other) : target ? target->position() : posTGT;
    // Moves the root by a hundredth of the jaw's gap, so the jaw rather than the root closes on
    // the prey.
    NudgeBody(*this, position + (goal - JawPosition(*this)) * 0.01f);
    a.SetIdle(0);
    a.SetPitch(GoalPitch(*this));
    if (distTGT < actionDist) {
        // Distance is tested before contact here, the reverse of the order on land: a swimmer
        // inside actionDist stops and backs off even while touching its prey.
        a.SetMove(0), a.SetAttack(false);
        AnmTurn(Vect::zero);
    } else if (distTGT < 1.25f * actionDist || touching) {
        a.SetMove(rndMove >= 50 ? 2 : 1), a.SetAttack(true);
        AnmTurn(Vect::forward);
    } else {
        a.SetMove(noSprint ? 0 : 2), a.SetAttack(false);
        AnmTurn(Vect::forward);
    }
}

void Creature::AnmBattle(int rndMove, int idle1, int idle2, int idle3, int idle4, Creature* other) {
    const DriveParameters a(anm.Get());
    if (canAttack) a.SetAttack(false);
    const float aD = actionDist;
    const bool facing = Facing(*this);
    const bool touching = objCOL.Get() && objCOL.Get() == objTGT.Get();
    const Node* target = objTGT.Get();

    if (canFly) {
        AnmTurn(Vect::forward);
        if (Animator* animator = anm.Get()) animator->SetBool(kOnGround, false);
        isOnGround = false;
        a.SetPitch(GoalPitch(*this));
        if (rndMove >= 75) {
            // Hover and feint.
            if (distTGT >= 5 * aD) {
                // Too far away to feint, so it flies in whichever way it faces; the forward turn
                // above brings it round on the way.
                a.SetMove(2);
                a.SetIdle(RareIdle(100));
            } else {
                a.SetAttack(false);
                a.SetIdle(RareIdle(100));
                // Draws of 75 to 80 hover in place, and each five above that select another feint.
                const int move = rndMove >= 96   ? 1
                                 : rndMove >= 91 ? -1
                                 : rndMove >= 86 ? 10
                                 : rndMove >= 81 ? -10
                                                 : 0;
                a.SetMove(facing ? move : 0);
            }
        } else {
            // Strike.
            const Vec3 position = GetNode().position();
            const Vec3 goal = other ? CentreOf(*other) : target ? target->position() : posTGT;
            // The jaw offset and the unit of height work as in AnmHunt, but the step is 0.025 of
            // the gap, so the body drifts in while the Move chosen below does the rest.
            NudgeBody(*this, position + ((goal + (position - JawPosition(*this)) + GetNode().up()) -
                                         position) *
                                            0.025f);
            a.SetAttack(touching || distTGT < 1.25f * aD);
            const int move = rndMove >= 41   ? 1
                             : rndMove >= 31 ? -1
                             : rndMove >= 21 ? 10
                             : rndMove >= 11 ? -10
                                             : 0;
            a.SetMove(facing ? move : 0);
        }
        return;
    }

    if (OnLand(*this)) {
        // Either fighter's draw is enough: one that drew 80 still engages when the other drew 30.
        // They hold off only when both drew 75 or more.
        const bool engaged = distTGT < 2 * aD && (rndMove <= 74 || (other && other->rndMove <= 74));
        if (engaged) {
            a.SetIdle(0);
            if (distTGT < aD) {
                a.SetMove(-1), a.SetAttack(false);  // step back
            } else if (distTGT < 1.25f * aD) {
                a.SetMove(rndMove >= 25 ? 1 : 0), a.SetAttack(true);
            } else {
                a.SetMove(rndMove >= 25 ? 2 : 1), a.SetAttack(true);
            }
            AnmTurn(Vect::forward);
        } else if (distTGT >= 5 * aD) {
            a.SetMove(2), a.SetAttack(false);
            AnmTurn(Vect::forward);
            a.SetIdle(RareIdle(10));
        } else if (distTGT < 2 * aD) {
            // Inside two reaches but not engaged, so both draws were high: the creature gives
            // ground, still facing its opponent.
            a.SetAttack(false), a.SetMove(-1);
            AnmTurn(Vect::forward);
            a.SetIdle(RareIdle(10));
        } else {
            a.SetAttack(false);
            // A charge needs both draws below 50. If only the other's is higher, the creature
            // falls through to circling, or to a pause when it can swim.
            if (rndMove <= 49 && (!other || other->rndMove <= 49)) {
                a.SetMove(2);  // charge
                AnmTurn(Vect::forward);
                a.SetIdle(RareIdle(10));
            } else if (rndMove <= 74 && !canSwim) {
                a.SetMove(1);  // circle
                AnmTurn(Vect::strafe);
                a.SetIdle(RareIdle(10));
            } else {
                a.SetMove(0);  // pause
                AnmTurn(Vect::forward);
                AnmIdles(rndIdle, idle1, idle2, idle3, idle4);
            }
        }
        return;
    }

    // Swimming.
    a.SetPitch(GoalPitch(*this));
    if (std::abs(delta) < 25) {
        AnmTurn(Vect::forward);
        if (distTGT < 2 * aD) {
            a.SetMove(rndMove >= 50 ? 1 : 0), a.SetAttack(true);
        } else {
            // Starts the attack while still closing: with aD 4 it bites from 12 inward at speed,
            // and from 8 inward at the slower Move above.
            a.SetMove(2), a.SetAttack(distTGT < 3 * aD);
        }
    } else if (rndMove <= 32) {
        AnmTurn(Vect::strafe);
        a.SetMove(1);
    } else if (rndMove <= 65) {
        AnmTurn(Vect::forward);
        a.SetMove(2);
    } else {
        // Draws of 66 and over turn on the spot. Move is written only by that turn, so it keeps
        // its earlier value when the goal is neither too close nor more than 45 degrees off.
        AnmTurn(Vect::zero);
    }
}

}  // namespace dinosim
