#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// What the headless runner is asked to do.
struct SimOptions {
    std::uint32_t seed = 1;
    /// Engine time of one frame, seconds.
    float dt = 1.0f / 60.0f;
    /// Plain mode: frames to step on the saved level (no attempts).
    int frames = 600;
    /// Attempt mode: the first level and how many attempts (levels level, level+1, ...).
    int level = 0;
    int attempts = 0;
    /// A player AI presses the joystick.
    bool bot = false;
    /// Rewarded ads fail; test build (no ads, rewards at once, test tools shown).
    bool failAds = false;
    bool testBuild = false;
    /// Longest attempt, engine seconds; longer ones end as "timeout".
    float attemptSeconds = 240.0f;
    /// Print every debug log line, not only warnings and errors.
    bool verbose = false;
    /// Where to write the JSON report, or empty.
    std::string reportPath;
};

/// One attempt at one level.
struct AttemptResult {
    int level = 0;
    std::string result;  ///< "win", "lose" or "timeout"
    int rounds = 0;
    double gameSeconds = 0.0;
    int rivalsLeft = 0;
};

struct SimReport {
    std::uint32_t seed = 0;
    std::vector<AttemptResult> attempts;
    double gameSeconds = 0.0;
    double wallSeconds = 0.0;
};

/// Plays the attempts of `options` and returns what happened. The save data must be loaded.
/// `engineSeconds`, if given, is advanced with every frame (the services' pacing clock).
SimReport RunAttempts(const SimOptions& options, double* engineSeconds = nullptr);
/// Steps `options.frames` frames of the saved level; returns the engine seconds played.
double RunFrames(const SimOptions& options, double* engineSeconds = nullptr);
/// The report as JSON text: {"seed": N, "attempts": [...], "game_seconds": ..., "wall_seconds": ...}.
std::string ReportJson(const SimReport& report);
/// A short table of the attempts and their totals.
std::string ReportTable(const SimReport& report);
