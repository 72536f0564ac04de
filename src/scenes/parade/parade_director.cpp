#include "scenes/parade/parade_director.h"

#include <algorithm>
#include <cmath>

#include "creature/creature.h"
#include "platform/core/node.h"
#include "platform/core/time.h"
#include "platform/math/math.h"

namespace dinosim {

namespace {

struct Cue {
    float until;  // seconds into the cycle
    int move;
    int idle;
    bool attack;
    float pitch;
};

// Walkers and jumpers.
constexpr Cue kWalker[] = {
    {3, 0, 0, false, 0},   {9, 1, 0, false, 0},    {13, 2, 0, false, 0}, {15, -1, 0, false, 0},
    {17, 10, 0, false, 0}, {19, -10, 0, false, 0}, {21, 1, 0, true, 0},  {23, 3, 0, false, 0},
    {26, 0, 1, false, 0},  {28, 0, 0, true, 0},    {30, 0, 0, false, 0},
};
// Flyers: take off, fly, climb, dive back to the ground, walk.
constexpr Cue kFlyer[] = {
    {2, 0, 0, false, 0},     {5, 1, 0, false, 0},      {7, 3, 0, false, 0},
    {14, 2, 0, false, 0},    {17, 2, 0, false, -0.5f}, {24, 2, 0, false, 0.6f},
    {27, 0, 0, false, 0.6f}, {30, 1, 0, false, 0},
};
// Swimmers: slow, fast, sideways, back, up and down.
constexpr Cue kSwimmer[] = {
    {3, 0, 0, false, 0},      {11, 1, 0, false, 0},    {12, 2, 0, false, 0},
    {15, 10, 0, false, 0},    {17, -10, 0, false, 0},  {19, -1, 0, false, 0},
    {22, 1, 0, false, -0.1f}, {25, 1, 0, false, 0.1f}, {30, 0, 0, true, 0},
};

template <std::size_t N>
const Cue& CueAt(const Cue (&table)[N], float t) {
    for (const Cue& cue : table) {
        if (t < cue.until) return cue;
    }
    return table[N - 1];
}

// Degrees per second of the slow circle each creature walks; swimmers, faster in open water,
// turn more tightly so that they stay in their stretch of water.
constexpr float kCircleRate = 24;
// How far a creature may wander from where it was placed before it is turned back: the land
// spots are dry and gentle and the water spots deep, so circling near them keeps walkers on
// land and swimmers in the water for as long as the parade runs.
constexpr float kLeash = 12;
constexpr float kSwimLeash = 20;
constexpr float kSwimCircleRate = 45;

}  // namespace

void ParadeDirector::Add(Creature& creature) {
    creature.SetDirector(this);
    const float phase = static_cast<float>(entries_.size() % 5) * 0.7f;
    entries_.push_back(
        {&creature, creature.GetNode().eulerAngles().y, phase, creature.GetNode().position()});
    // A creature added again keeps its first entry; one that took the place in memory of a
    // creature gone since takes that entry's key.
    const auto [known, added] = entryOf_.try_emplace(&creature, entries_.size() - 1);
    if (!added && entries_[known->second].creature.Get() != &creature)
        known->second = entries_.size() - 1;
}

void ParadeDirector::DriveCreature(Creature& c, const ActionCodes&) {
    const auto found = entryOf_.find(&c);
    if (found == entryOf_.end()) return;
    const Entry* e = &entries_[found->second];
    if (e->creature.Get() != &c) return;  // a creature gone; this one was never added
    const float now = Time::time();
    const float t = std::fmod(now + e->phase, kCycleSeconds);
    const bool swimmer = c.canSwim && !c.canWalk && !c.canFly;
    const Cue& cue = c.canFly ? CueAt(kFlyer, t) : swimmer ? CueAt(kSwimmer, t) : CueAt(kWalker, t);
    const DriveParameters p(c.anm.Get());
    p.SetMove(cue.move);
    p.SetIdle(cue.idle);
    p.SetAttack(cue.attack && c.canAttack);
    p.SetPitch(cue.pitch);
    const Vec3 at = c.GetNode().position();
    const Vec3 home = e->home - at;
    const float leash = swimmer ? kSwimLeash : kLeash;
    if (home.x * home.x + home.z * home.z > leash * leash) {
        p.SetTurn(HeadingOf(home));  // back toward the spot
    } else {
        p.SetTurn(e->startHeading + (swimmer ? kSwimCircleRate : kCircleRate) * now);
    }
}

}  // namespace dinosim
