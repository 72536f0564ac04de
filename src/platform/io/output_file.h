#pragma once
// The one way the game writes a file it produces (the run report, screenshots; the stored
// preferences go through the same atomic write). The file is written to a uniquely named
// temporary beside it, synced and renamed into place, so it appears whole or not at all and no
// other file is touched. A target that exists and is not a regular file (a directory, a
// device, a FIFO, a symbolic link) is refused rather than replaced.
//
// CheckOutputFile makes every check that can be made before a run (the target's kind, the
// folder exists and a file can be created in it), so a long run does not fail at its end for a
// reason known at its start. Messages name the file: "cannot write <what> '<file>': <problem>".

#include <filesystem>
#include <string>
#include <string_view>

namespace dinosim {

bool CheckOutputFile(const std::filesystem::path& file, std::string_view what, std::string& error);

// Checks again (the target may have changed during the run), then writes atomically. On
// failure the previous file, if any, is untouched and no temporary is left behind.
bool WriteOutputFile(const std::filesystem::path& file, std::string_view contents,
                     std::string_view what, std::string& error);

}  // namespace dinosim
