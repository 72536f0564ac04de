/*
 * Turns the engine's state at the moment of the call into one JSON object and writes it as text.
 * BuildRunReport copies the clock and the caller's figures, walks the tagged creatures of the
 * active scene, then adds the terrain, the ads and the census. WriteReportFile only formats a
 * finished report, so all engine access happens before it.
 */
#include "app/run_report.h"

#include "app/census_report.h"
#include "creature/creature.h"
#include "creature/manager.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/io/output_file.h"
#include "platform/services/platform_services.h"
#include "platform/services/simulated_ad_network.h"
#include "platform/terrain/terrain.h"
#include "platform/terrain/terrain_data.h"

namespace dinosim {

namespace {

// Who plays: the manager's player creature, and where each creature started.
void AddPlayerKeys(nlohmann::json& entry, const Creature& c, const Manager* manager) {
    const Vec3 s = c.startPosition;
    // Compared by address, so at most one creature is the player; without a manager the key is
    // still written, as false.
    entry["isPlayer"] = manager && manager->currentPlayerCreature.Get() == &c;
    entry["startPosition"] = {s.x, s.y, s.z};
}

}  // namespace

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
    // May be null: each groundHeight is then JSON null and the "terrain" key is left out.
    const Terrain* terrain = Terrain::Active();
    std::vector<Node*> roots;
    engine.activeScene().FindAllWithTag("Creature", roots);
    const Manager* manager = Manager::FindOnMainCamera().Get();
    for (Node* node : roots) {
        const Creature* c = node->GetComponent<Creature>();
        // A node can carry the tag without the component; it gets no entry, so the array may be
        // shorter than roots.
        if (!c) continue;
        const Vec3 p = node->position();
        // The library reads a list of pairs that start with a string as an object and other lists
        // as arrays, so the position becomes [x, y, z].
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
        // back() is the entry pushed just above, so this has to follow the push directly.
        AddPlayerKeys(report["creatures"].back(), *c, manager);
    }
    // The terrain's extent, so a run can be checked for creatures that left the island.
    if (terrain && terrain->terrainData()) {
        const Vec3 o = terrain->position();
        const Vec3 s = terrain->terrainData()->size();
        report["terrain"] = {{"origin", {o.x, o.y, o.z}}, {"size", {s.x, s.y, s.z}}};
    }
    report["ads"] = BuildAdsReport(engine);
    AddCensusReport(report, engine);
    return report;
}

nlohmann::json BuildAdsReport(Engine& engine) {
    ServicesModule* services = engine.GetModule<ServicesModule>();
    const SimulatedAdNetwork* network = services ? services->simulatedAds() : nullptr;
    // Becomes JSON null, so the "ads" key exists in each report.
    if (!network) return nullptr;
    nlohmann::json ads;
    for (const auto& [format, c] : network->stats().formats) {
        ads[AdFormatKey(format)] = {{"requests", c.requests},
                                    {"loads", c.loads},
                                    {"failures", c.failures},
                                    {"shows", c.shows}};
    }
    // Assigned outside the loop, so the result is an object even when no format has figures.
    ads["rewardsGranted"] = network->stats().rewardsGranted;
    return ads;
}

bool WriteReportFile(const std::string& path, const nlohmann::json& report, std::string& error) {
    return WriteOutputFile(path, report.dump(2) + "\n", kReportFileKind, error);
}

}  // namespace dinosim
