#pragma once
// The one line a headless run prints on standard output when it ends (unless --quiet): the
// scene, the game time against the wall time and their ratio, and how many creatures are
// alive and dead.

#include <string>

namespace dinosim {

class Engine;
struct RunFigures;

std::string RunSummaryLine(Engine& engine, const RunFigures& figures);

}  // namespace dinosim
