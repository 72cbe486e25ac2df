#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tf {

/// Severity of a debug log line.
enum class LogLevel { Info, Warning, Error };

/// The one debug log of the game. Lines go to stderr unless a capture is installed.
class Log {
  public:
    /// Writes an information line.
    static void Info(std::string_view line);
    /// Writes a warning line.
    static void Warning(std::string_view line);
    /// Writes an error line.
    static void Error(std::string_view line);
    /// Writes a line at the given level.
    static void Write(LogLevel level, std::string_view line);

    /// Receives every line while installed; returns the previous sink (empty = stderr).
    using Sink = std::function<void(LogLevel, std::string_view)>;
    static Sink SetSink(Sink sink);
};

/// Collects log lines while alive, for tests; restores the previous sink on destruction.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    /// Every line written since construction, in order.
    const std::vector<std::string>& Lines() const { return lines_; }
    /// True when some line equals `line` exactly.
    bool Contains(std::string_view line) const;
    /// How many lines equal `line` exactly.
    int Count(std::string_view line) const;
    /// True when some line contains `part`.
    bool ContainsPart(std::string_view part) const;

  private:
    std::vector<std::string> lines_;
    Log::Sink previous_;
};

}  // namespace tf
