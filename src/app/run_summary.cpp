/*
 * Counts the living and dead creatures of the active scene and formats them with the clock into
 * one line, without a line break at its end.
 */
#include "app/run_summary.h"

#include <cstdio>
#include <vector>

#include "app/run_report.h"
#include "creature/creature.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/io/printable.h"

namespace dinosim {

std::string RunSummaryLine(Engine& engine, const RunFigures& figures) {
    int alive = 0;
    int dead = 0;
    std::vector<Node*> roots;
    engine.activeScene().FindAllWithTag("Creature", roots);
    for (Node* node : roots) {
        const Creature* creature = node->GetComponent<Creature>();
        if (!creature) continue;
        // The conditional yields the counter itself, so one increment serves both.
        ++(creature->isDead ? dead : alive);
    }
    const double gameTime = engine.time().time;
    char line[256];
    // Without a wall time there is nothing to divide by, so the ratio is dropped; 60 s in 2 s
    // prints 30.0x.
    if (figures.wallSeconds > 0) {
        std::snprintf(line, sizeof line,
                      ": %.1f s of game time in %.2f s wall (%.1fx), creatures: %d alive, %d dead",
                      gameTime, figures.wallSeconds, gameTime / figures.wallSeconds, alive, dead);
    } else {
        std::snprintf(line, sizeof line, ": %.1f s of game time, creatures: %d alive, %d dead",
                      gameTime, alive, dead);
    }
    // The scene name stays out of the fixed buffer, so its length cannot cut off the figures.
    return Printable(figures.scene) + line;
}

}  // namespace dinosim
