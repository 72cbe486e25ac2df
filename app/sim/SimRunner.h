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
    /// With playOn, level 0 keeps the saved level.
    int level = 0;
    int attempts = 0;
    /// Play on as a player does: one scene for the whole run, the bot goes through the win and lose
    /// screens, and each attempt plays the level the save data holds after the last one.
    bool playOn = false;
    /// Play on: the bot claims the spin wheel on one win in `wheelEvery` (which ones depends on the
    /// seed); 0 never, 1 on every win.
    int wheelEvery = 3;
    /// Play on: the bot claims one offered skin in `claimEvery` (seeded the same way) and declines
    /// the others; 0 never, 1 always.
    int claimEvery = 2;
    /// Play on: attempts (from 0) on which the bot runs to a wrong tile and loses on purpose.
    std::vector<int> throwAttempts;
    /// A player AI presses the joystick.
    bool bot = false;
    /// Rewarded ads fail; test build (no ads, rewards at once, test tools shown).
    bool failAds = false;
    bool testBuild = false;
    /// Longest attempt, engine seconds; longer ones end as "timeout".
    float attemptSeconds = 240.0f;
    /// Print every debug log line, not only warnings and errors.
    bool verbose = false;
    /// The folder of the save data; empty for the user's data folder.
    std::string dataDir;
    /// Where to write the JSON report, or empty.
    std::string reportPath;
    /// The game's data folder to play; empty to look for it beside the program and where it is
    /// installed.
    std::string assetsDir;
};

/// One attempt at one level.
struct AttemptResult {
    /// The saved level when the attempt began: what the menu and the result screens name.
    int level = 0;
    /// The level whose board was played (its level file's number).
    int board = 0;
    std::string result;  ///< "win", "lose" or "timeout"
    int rounds = 0;
    double gameSeconds = 0.0;
    int rivalsLeft = 0;
    /// Coins in the save data when the attempt was over (after its screens, in play-on mode).
    int coins = 0;
    /// Play on: the buttons pressed on the screens after the level, e.g. "wheel+270 > next".
    std::string path;
    /// Play on: the level's end did not hold; the round loop left the win or the loss before the
    /// screens set the level up again.
    bool undone = false;
};

struct SimReport {
    std::uint32_t seed = 0;
    bool playOn = false;
    std::vector<AttemptResult> attempts;
    double gameSeconds = 0.0;
    double wallSeconds = 0.0;
};

/// What the bot presses on the screens after one win.
struct ScreenChoices {
    bool spinWheel = false;
    bool claimSkin = false;
};
/// The choices for the run's `win`-th win (from 1) under `options`: the same seed, the same path.
ScreenChoices ChooseScreens(const SimOptions& options, int win);

/// Plays the attempts of `options` and returns what happened. The save data must be loaded.
/// `engineSeconds`, if given, is advanced with every frame (the services' pacing clock).
SimReport RunAttempts(const SimOptions& options, double* engineSeconds = nullptr);
/// Steps `options.frames` frames of the saved level; returns the engine seconds played.
double RunFrames(const SimOptions& options, double* engineSeconds = nullptr);
/// The report as JSON text: {"seed": N, "attempts": [...], "game_seconds": ..., "wall_seconds": ...};
/// every attempt has "level", "board", "result", "rounds", "game_seconds", "rivals_left" and "coins",
/// and in play-on mode "path" and "undone".
std::string ReportJson(const SimReport& report);
/// A short table of the attempts and their totals.
std::string ReportTable(const SimReport& report);
