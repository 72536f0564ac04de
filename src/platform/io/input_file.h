#pragma once
// The one way the game reads a file it is given: regular files only (a FIFO, a device or a
// directory is refused at once, never read or waited on), up to a size that suits the kind of
// file, with a message naming the file when it cannot be used.

#include <cstddef>
#include <filesystem>
#include <string>

namespace dinosim {

enum class InputKind {
    Script,       // input scripts (--script)
    Data,         // authored content: species, controller families, remote values
    Preferences,  // the stored preferences file
};

// The largest file of each kind the game reads; anything bigger is refused as not the kind
// of file it should be.
std::size_t InputSizeLimit(InputKind kind);
// "input script", "data file", "preferences file".
const char* InputKindName(InputKind kind);

// Reads all of `file`. False with `error` set to "<file>: cannot read <kind>: <problem>".
bool ReadInputFile(const std::filesystem::path& file, InputKind kind, std::string& contents,
                   std::string& error);

}  // namespace dinosim
