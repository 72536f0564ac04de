#pragma once
// The authored phases of the day, read from a JSON file:
//   { "phases": [ { "name": "Dawn", "lifeTime": 1, "lightColor": [1, 0.8, 0.6],
//                   "fogMode": "exponentialSquared", "sky": { "top": [...], ... }, ... } ] }
// Every field of TimeOfDay may be given under its own name; colours are [r, g, b] or
// [r, g, b, a] in 0..1; "fogMode" is "linear", "exponential" or "exponentialSquared"; "sky"
// (optional) makes the phase's own sky material from "top", "horizon", "ground" and "sun"
// colours. Errors name the file, the phase and the field.

#include <filesystem>
#include <string>
#include <vector>

#include "gameplay/daynight/time_of_day.h"

namespace dinosim {

// False with `error` set when the file cannot be read or a value is missing, of the wrong
// kind or out of range; `phases` is left unchanged then.
bool LoadTimeOfDayPhases(const std::filesystem::path& file, std::vector<TimeOfDay>& phases,
                         std::string& error);

// The shipped phases: daynight/phases.json in the assets folder.
std::filesystem::path DefaultDayPhasesPath();

}  // namespace dinosim
