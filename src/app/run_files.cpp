/*
 * Collects the files a run will read and write, and refuses combinations where writing one would
 * destroy another. RunFilesOf fills the lists from the options and Check goes through them, so a
 * new file flag needs an entry there to be covered. The first problem found ends the check.
 */
#include "app/run_files.h"

#include "app/command_line.h"
#include "app/run_report.h"
#include "platform/io/file_io.h"
#include "platform/io/output_file.h"
#include "platform/io/printable.h"
#include "platform/prefs/prefs.h"
#include "platform/render/screenshot.h"

namespace dinosim {

namespace {

bool IsUrl(const std::string& text) {
    return text.rfind("http://", 0) == 0 || text.rfind("https://", 0) == 0;
}

}  // namespace

void RunFiles::AddInput(std::string flag, std::filesystem::path path) {
    inputs_.push_back({std::move(flag), {}, std::move(path)});
}

void RunFiles::AddOutput(std::string flag, std::string kind, std::filesystem::path path) {
    outputs_.push_back({std::move(flag), std::move(kind), std::move(path)});
}

bool RunFiles::Check(std::string& error) const {
    for (std::size_t i = 0; i < outputs_.size(); ++i) {
        const File& output = outputs_[i];
        if (!CheckOutputFile(output.path, output.kind, error)) return false;
        // Returns false in every case so that the loops below can return its result directly. Both
        // paths are quoted because they may be spelled differently.
        const auto clash = [&](const File& other, const char* problem) {
            error = output.flag + " " + Quoted(output.path.string()) + " is the same file as " +
                    other.flag + " " + Quoted(other.path.string()) + "; " + problem;
            return false;
        };
        for (const File& input : inputs_) {
            if (file_io::SameFile(output.path, input.path)) {
                return clash(input, "the run would overwrite its own input");
            }
        }
        // Looking only at earlier outputs meets each pair once. Inputs are not compared with each
        // other, as two flags may read one file.
        for (std::size_t j = 0; j < i; ++j) {
            if (file_io::SameFile(output.path, outputs_[j].path)) {
                return clash(outputs_[j], "one would overwrite the other");
            }
        }
    }
    return true;
}

RunFiles RunFilesOf(const CommandLine& options, const std::filesystem::path& dataDir) {
    RunFiles files;
    if (!options.scriptFile.empty()) files.AddInput("--script", options.scriptFile);
    if (!options.remoteConfig.empty() && !IsUrl(options.remoteConfig)) {
        files.AddInput("--remote-config", options.remoteConfig);
    }
    // Listed on every run, though no flag names it, so that --report or --screenshot cannot be
    // aimed at the stored preferences.
    files.AddInput("the preferences file", dataDir / Prefs::kFileName);
    if (!options.reportFile.empty()) {
        files.AddOutput("--report", kReportFileKind, options.reportFile);
    }
    if (!options.screenshotFile.empty()) {
        files.AddOutput("--screenshot", kScreenshotFileKind, options.screenshotFile);
    }
    return files;
}

}  // namespace dinosim
