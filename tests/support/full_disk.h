#pragma once
// Runs a piece of a test against a full or a read-only disk: a child process mounts a tiny
// tmpfs over a folder in a mount namespace of its own (nothing outside the child sees it),
// fills it up or makes it read-only, and runs the action there. Machines that do not let a test
// make such a mount (no root and no user namespaces) get no result, and the test skips.

#include <filesystem>
#include <functional>
#include <optional>

namespace dinosim::test {

enum class DiskState { Full, ReadOnly };

// The action's return value (its exit status in the child), or nullopt when the disk could
// not be set up.
std::optional<int> RunOnDisk(DiskState state, const std::filesystem::path& folder,
                             const std::function<int()>& action);

}  // namespace dinosim::test
