#pragma once
// Writes RGBA pixels (rows from the top) as a PNG file.

#include <cstdint>
#include <string>
#include <vector>

namespace dinosim {

// False, with `error` naming the file and the problem, when the pixels do not fill
// width·height or the file cannot be written. The file appears whole or not at all: it is
// written beside its final name and renamed into place.
bool WritePng(const std::string& path, const std::vector<std::uint8_t>& rgba, int width, int height,
              std::string& error);

}  // namespace dinosim
