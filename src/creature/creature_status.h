#pragma once
// What a creature is living through: its status values, whether it is simulated this step,
// alive or dead, its size, its behaviour name and the counters of the status update. The life
// cycle and the status update in creature_status.cpp own these fields.

#include <string>

#include "platform/core/event.h"
#include "platform/math/types.h"

namespace dinosim {

struct CreatureStatus {
    // Status values, each kept in [0, 100].
    float health = 100;
    float healthRecoveryRate = 2;
    float water = 100;
    float food = 100;
    float stamina = 100;

    bool isActive = false;   // simulated this step (near the camera, seen, or a real-time game)
    bool frozen = false;     // found inactive: it looks again only on its own recheck steps
    bool isVisible = false;  // a renderer of the creature was seen last frame
    bool isDead = false;
    bool inHome = false;  // shown in the home screen: the status update does nothing

    // Steps since the last status tick (a tick every 102 steps), and the behaviour the AI or
    // player input is in with its countdown (a dead creature counts its corpse time down).
    int loop = 0;
    std::string behavior = "Player";
    float behaviorCount = 0;

    // Size: the uniform scale, the height of the root bone above the root (the withers) and
    // the half extents of the body's bounds.
    float size = 1;
    float withersSize = 0;
    Vec3 boxscale{0};
    // Where the creature stood when its first frame ran (run reports compare it with where it
    // ends).
    Vec3 startPosition{0};

    Event<> onPlayerDeath;
    Event<> onAIDeath;
};

}  // namespace dinosim
