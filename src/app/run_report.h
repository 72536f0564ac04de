#pragma once
// The JSON report a run writes at exit (`--report FILE`): the world figures (scene, seed,
// frames, physics steps, game, unscaled and wall time) and one entry per creature.

#include <string>

#include <nlohmann/json.hpp>

namespace dinosim {

class Engine;

struct RunFigures {
    std::string scene;
    std::uint64_t seed = 0;
    double wallSeconds = 0;
};

nlohmann::json BuildRunReport(Engine& engine, const RunFigures& figures);

// Writes atomically (temporary file, then rename). False with `error` naming the file.
bool WriteReportFile(const std::string& path, const nlohmann::json& report, std::string& error);

// Checks before the run that the report can be written, so a long run does not fail at exit.
bool CheckReportWritable(const std::string& path, std::string& error);

}  // namespace dinosim
