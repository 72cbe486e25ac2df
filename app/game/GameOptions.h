#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/// A picture of the window to write at a time of the game clock.
struct Screenshot {
    /// Game-clock seconds since start.
    double seconds = 0.0;
    /// PNG file to write.
    std::string file;
};

/// What the `tilefall` program was asked to do.
struct GameOptions {
    /// Save folder; empty for the user's data folder.
    std::string dataDir;
    /// The game's data folder to play; empty to look for it beside the program and where it is
    /// installed.
    std::string assetsDir;
    std::uint32_t seed = 1;
    /// Test build: no ads, rewards at once, test tools shown.
    bool testBuild = false;
    /// Window size, screen coordinates.
    int width = 540;
    int height = 960;
    bool fullscreen = false;
    /// Input script to play, or empty.
    std::string scriptPath;
    std::vector<Screenshot> screenshots;
    /// WAV file to record the game's sound to, or empty.
    std::string recordAudioPath;
    /// Game-clock seconds after which the program ends; negative for never.
    double quitAfter = -1.0;
    /// Print frame times at exit.
    bool fps = false;
    /// Level to start on (written to the save); 0 keeps the saved one.
    int level = 0;
    /// Print the game's whole debug log.
    bool verbose = false;
    bool help = false;

    /// A script, screenshots or a sound recording ask for a reproducible run: one 1/60 s tick per
    /// frame.
    bool Deterministic() const {
        return !scriptPath.empty() || !screenshots.empty() || !recordAudioPath.empty();
    }
};

/// Parses the command line; nullopt with `error` filled for a bad flag or value.
std::optional<GameOptions> ParseGameOptions(int argc, char** argv, std::string* error);
/// The usage text.
const char* GameUsage();
