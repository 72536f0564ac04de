/*
 * Appends each event as one JSON line, opening the file anew for every call.
 */
#include "platform/services/analytics.h"

#include <chrono>
#include <fstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"

namespace dinosim {

void JsonLinesAnalytics::LogEvent(const std::string& name, const AnalyticsParameters& parameters) {
    if (!enabled_) return;
    nlohmann::json line;
    line["time"] =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    line["event"] = name;
    // Set first so that an event without parameters still carries an empty object; a repeated key
    // keeps its last value.
    line["parameters"] = nlohmann::json::object();
    for (const auto& [key, value] : parameters) line["parameters"][key] = value;

    std::error_code ec;
    // The error is ignored because a missing folder makes the open below fail.
    std::filesystem::create_directories(file_.parent_path(), ec);
    std::ofstream out(file_, std::ios::app);
    out << line.dump() << '\n';
    // Buffered write errors show up only after the flush.
    out.flush();
    if (!out && !warned_) {
        // Analytics are never worth stopping the game for: one warning, then quiet.
        warned_ = true;
        Log::Warning("Analytics: cannot append to '" + file_.string() + "'");
    }
}

}  // namespace dinosim
