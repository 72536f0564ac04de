#pragma once
// The run report's account of what the creatures did (from the behaviour census beside the
// creature manager): `timeline`, one sample per 10 s of game time with how many creatures were in
// each behaviour; `totals` of kills, carcasses eaten, drinks, rests and flights; and the creatures
// that left the world during the run (removed corpses), added to `creatures` with
// `"removed": true` so that every creature's `behaviorsVisited` is in the report.

#include <nlohmann/json.hpp>

namespace dinosim {

class Engine;

void AddCensusReport(nlohmann::json& report, Engine& engine);

}  // namespace dinosim
