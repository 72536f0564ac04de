#include "app/run_report.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "creature/creature.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/terrain/terrain.h"

namespace dinosim {

nlohmann::json BuildRunReport(Engine& engine, const RunFigures& figures) {
    const TimeState& t = engine.time();
    nlohmann::json report;
    report["scene"] = figures.scene;
    report["seed"] = figures.seed;
    report["frames"] = t.frameCount;
    report["physicsSteps"] = t.fixedStepCount;
    report["gameTime"] = t.time;
    report["unscaledTime"] = t.unscaledTime;
    report["wallTime"] = figures.wallSeconds;
    report["creatures"] = nlohmann::json::array();
    const Terrain* terrain = Terrain::Active();
    std::vector<Node*> roots;
    engine.activeScene().FindAllWithTag("Creature", roots);
    for (Node* node : roots) {
        const Creature* c = node->GetComponent<Creature>();
        if (!c) continue;
        const Vec3 p = node->position();
        report["creatures"].push_back({
            {"name", node->name()},
            {"species", c->specie},
            {"behavior", c->behavior},
            {"health", c->health},
            {"stamina", c->stamina},
            {"food", c->food},
            {"water", c->water},
            {"position", {p.x, p.y, p.z}},
            {"isDead", c->isDead},
            {"isInWater", c->isInWater},
            {"isOnGround", c->isOnGround},
            {"canSwim", c->canSwim},
            {"canWalk", c->canWalk},
            {"groundHeight", terrain ? nlohmann::json(terrain->SampleHeight(p)) : nlohmann::json()},
            {"behaviorsVisited", c->behaviorsVisited()},
        });
    }
    return report;
}

bool CheckReportWritable(const std::string& path, std::string& error) {
    const std::string probe = path + ".tmp";
    std::FILE* f = std::fopen(probe.c_str(), "w");
    if (!f) {
        error = "cannot write report file '" + path + "': " + std::strerror(errno);
        return false;
    }
    std::fclose(f);
    std::remove(probe.c_str());
    return true;
}

bool WriteReportFile(const std::string& path, const nlohmann::json& report, std::string& error) {
    const std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::trunc);
        if (!out) {
            error = "cannot write report file '" + path + "': " + std::strerror(errno);
            return false;
        }
        out << report.dump(2) << '\n';
        if (!out.flush()) {
            error = "cannot write report file '" + path + "': write failed";
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        error = "cannot write report file '" + path + "': " + ec.message();
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace dinosim
