#pragma once
// Files the game keeps for itself between runs: content that is dear to make and that the
// same build makes to the bit from the same inputs (a species' clips, an island's heights), so
// a later start reads it back instead of making it again.
//
// A kept file is read back only where it cannot differ from what would be made now: it holds
// the key of the program that wrote it (the build ids of the program and of the libraries it
// was linked with, the maths routines among them, and the processor's features, which pick
// those routines' code paths) and a digest of its payload; a file of another build or another
// kind of machine, a short or damaged one, reads as missing. What the payload was made from
// (species data, a seed) is the caller's to record in it and check. Files are written whole
// or not at all.
//
// Off until the game names a folder (the app uses "cache" in the data folder): tests and tools
// make everything afresh unless they ask for a folder themselves. Main thread only.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace dinosim {

// The folder kept files live in; empty (the default) keeps none.
void SetKeptFilesDirectory(std::filesystem::path directory);
const std::filesystem::path& KeptFilesDirectory();

// Reads the kept file `name` into `bytes`; `payload` is the part of them after the header.
// False when files are not kept, or the file is missing, of another build or damaged.
bool ReadKeptFile(std::string_view name, std::string& bytes, std::string_view& payload);

// A kept file is written from one buffer that starts with room for its header, so a large
// payload is never copied again: start it with KeptFileBuffer, append the payload, hand it to
// WriteKeptFile.
std::string KeptFileBuffer(std::size_t payloadBytes);
// Writes the kept file `name` from `buffer` (making the folder if need be; the header is
// filled in place). True when files are not kept; false, with `error` naming the file, when it
// cannot be written (the old file then stays). Not synced to the disk: a file a power loss
// damaged reads as missing.
bool WriteKeptFile(std::string_view name, std::string& buffer, std::string& error);

// The key of this program; 0 when it cannot be told apart from another build (no build id),
// in which case nothing is kept.
std::uint64_t KeptFileKey();

}  // namespace dinosim
