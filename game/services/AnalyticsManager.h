#pragma once

#include <filesystem>
#include <optional>
#include <string>

/// Records named game events, fire and forget: each goes to the debug log as "Analytics: <name>"
/// and is appended as one line to "analytics-events.log" in the data folder (kept apart from the
/// save file). The service facade makes it at start-up.
class AnalyticsManager {
  public:
    /// The registered recorder, or null (then callers skip their events). The first one made
    /// registers itself.
    static AnalyticsManager* Instance() { return registered_; }
    /// Name of the events file inside the data folder.
    static constexpr const char* kEventsFile = "analytics-events.log";

    /// Without `dataFolder` events are only logged.
    explicit AnalyticsManager(std::optional<std::filesystem::path> dataFolder = std::nullopt);
    ~AnalyticsManager();
    AnalyticsManager(const AnalyticsManager&) = delete;
    AnalyticsManager& operator=(const AnalyticsManager&) = delete;

    void LogEvent(const std::string& eventName);
    /// Number of events recorded in this run, for tests.
    int count() const { return count_; }
    /// The events file, or none when events are only logged.
    const std::optional<std::filesystem::path>& eventsFile() const { return eventsFile_; }

  private:
    static inline AnalyticsManager* registered_ = nullptr;
    std::optional<std::filesystem::path> eventsFile_;
    int count_ = 0;
    bool warnedWrite_ = false;
};

/// "Level_0_" followed by the level with at least three digits ("Level_0_007").
std::string LevelEventName(int level);
/// The level with at least three digits ("007", "123", "1000"), as the coin events write it.
std::string ThreeDigitLevel(int level);
