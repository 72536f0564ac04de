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

// How messages call the report ("cannot write report file '…'").
inline constexpr const char* kReportFileKind = "report file";

nlohmann::json BuildRunReport(Engine& engine, const RunFigures& figures);

// The ad network's figures: requests, loads, failures and shows per full-screen format, and
// the rewards granted (null when the run had no ad network).
nlohmann::json BuildAdsReport(Engine& engine);

// Writes through the game's one output-file path (atomic, never over a non-regular file).
// False with `error` naming the file.
bool WriteReportFile(const std::string& path, const nlohmann::json& report, std::string& error);

}  // namespace dinosim
