#pragma once
// The files one run reads and writes, checked together before anything is built or rendered:
// every output can be written (see CheckOutputFile), no output is one of the run's inputs (a
// report named like the script would overwrite it) and no two outputs are the same file.

#include <filesystem>
#include <string>
#include <vector>

namespace dinosim {

struct CommandLine;

class RunFiles {
  public:
    // `flag` names the file in messages ("--script"); `kind` is how an output is called
    // ("report file").
    void AddInput(std::string flag, std::filesystem::path path);
    void AddOutput(std::string flag, std::string kind, std::filesystem::path path);

    // False with `error` naming the first problem.
    bool Check(std::string& error) const;

  private:
    struct File {
        std::string flag;
        std::string kind;
        std::filesystem::path path;
    };
    std::vector<File> inputs_;
    std::vector<File> outputs_;
};

// The inputs and outputs the command line names, and the preferences file in `dataDir`.
RunFiles RunFilesOf(const CommandLine& options, const std::filesystem::path& dataDir);

}  // namespace dinosim
