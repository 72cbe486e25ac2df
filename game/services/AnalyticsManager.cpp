/*
 * Sends each event name to the log and counts it, then appends it to a file if the constructor was
 * given a folder. An instance registers itself only when no other is registered, and later ones
 * still record their own events.
 */
#include "game/services/AnalyticsManager.h"

#include <cstdio>
#include <fstream>

#include "engine/log/Log.h"

AnalyticsManager::AnalyticsManager(std::optional<std::filesystem::path> dataFolder) {
    if (dataFolder) eventsFile_ = *dataFolder / kEventsFile;
    if (!registered_) registered_ = this;
}

AnalyticsManager::~AnalyticsManager() {
    if (registered_ == this) registered_ = nullptr;
}

void AnalyticsManager::LogEvent(const std::string& eventName) {
    // One event per line: a line break inside a name would split it in two.
    std::string name = eventName;
    for (char& c : name)
        if (c == '\n' || c == '\r') c = ' ';
    tf::Log::Info("Analytics: " + name);
    ++count_;
    if (!eventsFile_) return;
    std::ofstream out(*eventsFile_, std::ios::app | std::ios::binary);
    out << name << '\n';
    out.flush();
    // A failed open also ends up here, since writing to an unopened stream leaves it failed; the
    // flag keeps this to one warning per instance.
    if (!out && !warnedWrite_) {
        tf::Log::Warning("Analytics events cannot be written to " + eventsFile_->string() +
                         "; they are only logged");
        warnedWrite_ = true;
    }
}

std::string ThreeDigitLevel(int level) {
    char text[16];
    std::snprintf(text, sizeof text, "%03d", level);
    return text;
}

std::string LevelEventName(int level) {
    return "Level_0_" + ThreeDigitLevel(level);
}
