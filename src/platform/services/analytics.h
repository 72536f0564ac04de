#pragma once
// Analytics events as the game sends them (the vendor's client on a phone). The desktop client
// appends one JSON object per line to a file in the data folder: the time, the event name and
// its parameters. Events carry names the game chose, never anything the player typed or any
// secret. Nothing is written while collection is switched off.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace dinosim {

using AnalyticsParameters = std::vector<std::pair<std::string, std::string>>;

class AnalyticsClient {
  public:
    virtual ~AnalyticsClient() = default;
    virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;
    virtual void LogEvent(const std::string& name, const AnalyticsParameters& parameters) = 0;
};

class JsonLinesAnalytics final : public AnalyticsClient {
  public:
    explicit JsonLinesAnalytics(std::filesystem::path file) : file_(std::move(file)) {}

    void SetAnalyticsCollectionEnabled(bool enabled) override { enabled_ = enabled; }
    void LogEvent(const std::string& name, const AnalyticsParameters& parameters) override;

    const std::filesystem::path& file() const { return file_; }

  private:
    std::filesystem::path file_;
    bool enabled_ = false;
    bool warned_ = false;
};

}  // namespace dinosim
