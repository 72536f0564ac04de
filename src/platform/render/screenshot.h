#pragma once
// Writes RGBA pixels (rows from the top) as a PNG file.

#include <cstdint>
#include <string>
#include <vector>

namespace dinosim {

// How messages call a screenshot ("cannot write screenshot '…'").
inline constexpr const char* kScreenshotFileKind = "screenshot";

// False, with `error` naming the file and the problem, when the pixels do not fill
// width·height or the file cannot be written. The file appears whole or not at all (see
// WriteOutputFile); a full disk is an error, never an empty picture.
bool WritePng(const std::string& path, const std::vector<std::uint8_t>& rgba, int width, int height,
              std::string& error);

}  // namespace dinosim
