#pragma once
// Parses the JSON text of a data file with messages a modder can act on: the file, the line
// and column of the problem and, once inside the document, the field it is in
// ("states[3].blend"). Beyond plain JSON it refuses what the usual parse lets through
// silently: a field given twice in one object (the first value would be lost without a word)
// and numbers too large for a double (1e400).

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace dinosim {

// False, with `error` set, when `text` is not one valid JSON document:
//   "<source>: not valid JSON at line L, column C: [field "<path>": ]<problem>",
//   "<source>: at line L, column C: field "<path>": the number 1e400 is out of range",
//   "<source>: field "<path>": is given twice in the same object".
bool ParseJsonText(std::string_view text, std::string_view sourceName, nlohmann::json& out,
                   std::string& error);

}  // namespace dinosim
