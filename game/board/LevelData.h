#pragma once

#include <optional>
#include <string>

/// One level's numbers, read from "Level/Level_" + number.
struct LevelData {
    /// Name of the asset ("Level_12"); the tutorial asset "Level_1" keeps hand-set numbers.
    std::string name;
    /// Side of the square board in tiles.
    int size = 0;
    /// Rivals spawned for the level.
    int enemy = 0;
    /// Countdown of each round, seconds, at least 1.
    int timeCountDown = 3;
    /// Tiles that show a picture in a round, before the per-round reduction.
    int SoOHienThi = 5;
    /// Of those, tiles that show the target.
    int SoODung = 2;

    /// The level asset of `level`, mended so that it is always playable. A missing or malformed
    /// asset gives the nearest usable level below it, else a built-in 3 x 3 level with one rival;
    /// a size below 3, shown tiles outside 1..size*size, a target or countdown below 1 and negative
    /// rivals are corrected. Each correction writes one log line.
    static LevelData Load(int level);
    /// The asset at `resourcePath` exactly as stored (absent fields keep their defaults), or nothing
    /// when it is missing or malformed (one log line says why).
    static std::optional<LevelData> Read(const std::string& resourcePath);
    /// The editor rule: every asset but "Level_1" takes its shown and target counts from its size.
    void ApplyEditorRule();
};
