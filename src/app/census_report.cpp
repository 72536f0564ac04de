/*
 * Turns the census on the main camera's node into the report's totals, timeline and departed
 * creatures. Totals and timeline are written even without a camera or census, as zeros and an
 * empty array, so a reader finds those keys either way; the creatures list is then left as it was.
 */
#include "app/census_report.h"

#include "creature/ai/behavior_census.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"

namespace dinosim {

void AddCensusReport(nlohmann::json& report, Engine& engine) {
    const Node* camera = engine.activeScene().FindWithTag("MainCamera");
    const BehaviorCensus* census = camera ? camera->GetComponent<BehaviorCensus>() : nullptr;
    const BehaviorCensus::Totals totals = census ? census->totals : BehaviorCensus::Totals{};
    report["totals"] = {
        {"kills", totals.kills},
        {"killsByCarnivores", totals.killsByCarnivores},
        {"carcassesEaten", totals.carcassesEaten},
        {"drinks", totals.drinks},
        {"rests", totals.rests},
        {"flights", totals.flights},
    };
    nlohmann::json timeline = nlohmann::json::array();
    if (census) {
        for (const BehaviorCensus::Sample& sample : census->timeline()) {
            nlohmann::json counts = nlohmann::json::object();
            for (int slot = 0; slot < BehaviorCensus::kSlots; ++slot) {
                // Every behaviour of the table always; the rest only when someone was in it.
                if (slot < BehaviorCensus::kPlayerSlot || sample.counts[slot] > 0) {
                    counts[BehaviorCensus::SlotName(slot)] = sample.counts[slot];
                }
            }
            // Each inner pair starts with a string, so the JSON library builds an object with two
            // keys, not a nested array.
            timeline.push_back({{"time", sample.time}, {"counts", counts}});
        }
        // operator[] creates the key as null when it is absent, and the next line then makes it an
        // array. Creatures already listed stay in front, with the departed ones appended behind
        // them.
        nlohmann::json& creatures = report["creatures"];
        if (!creatures.is_array()) creatures = nlohmann::json::array();
        for (const BehaviorCensus::Departed& d : census->departed()) {
            creatures.push_back({
                {"name", d.name},
                {"species", d.species},
                {"behavior", d.behavior},
                {"health", d.health},
                {"stamina", d.stamina},
                {"food", d.food},
                {"water", d.water},
                {"position", {d.position.x, d.position.y, d.position.z}},
                {"isDead", d.isDead},
                {"removed", true},
                {"behaviorsVisited", d.behaviorsVisited},
            });
        }
    }
    report["timeline"] = std::move(timeline);
}

}  // namespace dinosim
