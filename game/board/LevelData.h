#pragma once

#include <optional>
#include <string>
#include <string_view>

/// One level's numbers, read from "Level/Level_" + number. data/Level/README.md gives each field's
/// range; Load holds every field inside it, so every level can be played and won.
struct LevelData {
    /// Board sides a level may have, tiles: the smallest the picture rules know, the largest the
    /// camera frames on a phone.
    static constexpr int kMinSize = 3;
    static constexpr int kMaxSize = 10;
    /// Rivals a level may have: at least one to beat, at most what a board can hold.
    static constexpr int kMinEnemy = 1;
    static constexpr int kMaxEnemy = 20;
    /// Countdown of a round, seconds.
    static constexpr int kMinCountDown = 1;
    static constexpr int kMaxCountDown = 60;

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

    /// The level asset of `level`, mended so that it is always playable and winnable. A missing or
    /// malformed asset (not JSON, a field that is not a whole number or past the whole numbers, a key
    /// given twice) gives the nearest usable level below it, else a built-in 3 x 3 level with one
    /// rival; a field outside its range is clamped into it (size 3..10, enemy 1..20, timeCountDown
    /// 1..60, SoOHienThi 1..size*size, SoODung 1..SoOHienThi). Each correction writes one log line.
    static LevelData Load(int level);
    /// The asset at `resourcePath` exactly as stored (absent fields keep their defaults), or nothing
    /// when it is missing or malformed (one log line says why).
    static std::optional<LevelData> Read(const std::string& resourcePath);
    /// The level file `text`, named `name` ("Level_12"), as Load makes it playable: nothing when it
    /// is malformed (`error` says why), else every field held to its range (each correction logged).
    static std::optional<LevelData> FromText(std::string_view text, const std::string& name,
                                             std::string* error = nullptr);
    /// The editor rule: every asset but "Level_1" takes its shown and target counts from its size.
    void ApplyEditorRule();
};
