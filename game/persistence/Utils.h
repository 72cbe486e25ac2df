#pragma once

#include <cstdint>
#include <string>

/// The player's progress and settings for the whole game: a static holder with no instances.
///
/// Each property is a getter named after it and a setter with "set_" before the name:
/// `Utils::pLevel()` / `Utils::set_pLevel(v)`, `Utils::SKIN()` / `Utils::set_SKIN(name)`, and so on.
/// Getters return the value held in memory and never touch the store; every setter writes its key
/// to the shared preference store (tf::PreferenceStore::Shared()) at once. `LoadData` fills the values
/// from the store once per run, before any level is set up.
///
/// The counters never wrap: coins and progress stay within 0 and the most a 32-bit count holds
/// (2147483647), saturating on every change, and the strip within 1 and 5.
class Utils {
  public:
    /// The number of levels that exist (level files 1 to 100). Not stored.
    static constexpr int ALL_LEVEL = 100;
    /// Key of the skin the win screen's progress bar fills towards; the win screen writes it directly.
    static constexpr const char* NEXTSKINGET = "NEXTSKINGET";

    /// Number of the level to play, counted from 1; level 1 is the tutorial.
    static int32_t pLevel() { return _plevel; }
    /// Raises pMaxLevel to v when lower, caps the level at ALL_LEVEL (then pMaxLevel is ALL_LEVEL), writes
    /// "NAME-GAME".
    static void set_pLevel(int32_t v);
    /// Highest level reached.
    static int32_t pMaxLevel() { return _pMaxLevel; }
    /// Writes "MAXLEVEL"; no bounds.
    static void set_pMaxLevel(int32_t v);
    /// Sound effects on.
    static bool Sound() { return _vfx; }
    /// Writes "VFX" as 1 or 0.
    static void set_Sound(bool v);
    /// Music on.
    static bool Music() { return _music; }
    /// Writes "MUSIC" as 1 or 0.
    static void set_Music(bool v);
    /// Vibration on.
    static bool Vibrator() { return _vibrator; }
    /// Writes "VIBRATOR" as 1 or 0.
    static void set_Vibrator(bool v);
    /// Coin balance.
    static int32_t Coin() { return coin; }
    /// Writes "COIN"; a negative value is held as 0.
    static void set_Coin(int32_t v);
    /// Adds `amount` (negative to spend) to the coins, saturating at 0 and at the most a count holds.
    static void AddCoin(int32_t amount);
    /// Progress towards the next reward skin, in percent.
    static int32_t Progress() { return progress; }
    /// Writes "PROGRESS"; a negative value is held as 0.
    static void set_Progress(int32_t v);
    /// Adds `amount` (negative when a full bar is spent) to Progress, saturating as AddCoin does.
    static void AddProgress(int32_t amount);
    /// The store review has been asked for.
    static bool Rate() { return rate; }
    /// Writes "RATE" as 1 or 0.
    static void set_Rate(bool v);
    /// Name of the skin the player wears.
    static const std::string& SKIN() { return skinCurrent; }
    /// Owns the skin (UnlockSkin), then writes "SKINCURRENT".
    static void set_SKIN(const std::string& v);
    /// The worn skin is not one the game has (an old or edited save): keeps the saved name in the
    /// save's table prefs_unreadable, logs it, and wears "stickman".
    static void ReplaceUnknownSkin();
    /// Position on the five-step level progress strip, 1 to 5.
    static int32_t LevelProgress() { return currentLevelProgess; }
    /// A value above 5 is held as 1 (the strip starts over), and so is one below 1. Writes
    /// "LEVELPROGRESSBOSS".
    static void set_LevelProgress(int32_t v);

    /// Marks the skin as owned: writes 1 under "SKIN_" + nameSkin.
    static void UnlockSkin(const std::string& nameSkin);
    /// True when "SKIN_" + nameSkin is stored, whatever it holds.
    static bool CheckUnlockSkin(const std::string& nameSkin);

    /// Fills every value from the store, writing each key back in normalised form; once per run.
    ///
    /// A number saved as text or as a real that SQLite's integer affinity reads as an integer ('3150',
    /// 3150.0) loads as that integer and is saved back as one. A value that is no whole number ('NaN',
    /// 'lots', 3150.5, a blob), a number beyond 32 bits, or a worn skin that is no text, is kept in the
    /// save's table prefs_unreadable before its default replaces it; when it cannot be kept, this load
    /// leaves it in the file and only memory holds the default. Each of these, and each number out of
    /// its range, is logged with its key and the value as saved.
    ///
    /// Ranges: coins and progress from 0, the strip from 1 (above 5 it starts over at 1). A
    /// "NAME-GAME" that names no level (below 1, past the last level, or no whole number) never lowers
    /// the player's level: the game resumes at the highest level reached, at most the last level. A
    /// "MAXLEVEL" below 1 or no whole number loads as 1, raised by the saved level.
    ///
    /// The worn skin's ownership is written only for a skin already owned; a name nobody owns is held
    /// for the scene, which knows the skins: it owns it (GameManager) or replaces it (ReplaceUnknownSkin).
    ///
    /// A first run (no "NAME-GAME") gives every missing key its first-run value and keeps the ones
    /// already there, and writes "NAME-GAME" last: a first start cut short starts over as a first run.
    static void LoadData();
    /// Puts the values in memory back to what they are before loading; the store is not touched.
    static void ResetToDefaults();

  private:
    static constexpr const char* GAME = "NAME-GAME";
    static constexpr const char* MAXLEVEl = "MAXLEVEL";
    static constexpr const char* VFX = "VFX";
    static constexpr const char* MUSIC = "MUSIC";
    static constexpr const char* VIBRATOR = "VIBRATOR";
    static constexpr const char* COIN = "COIN";
    static constexpr const char* PROGRESS = "PROGRESS";
    static constexpr const char* RATE = "RATE";
    static constexpr const char* SKINCURRENT = "SKINCURRENT";
    static constexpr const char* SKINUNLOCK = "SKIN_";
    static constexpr const char* LEVELPROGRESSBOSS = "LEVELPROGRESSBOSS";

    static inline int32_t _plevel = 1;
    static inline int32_t _pMaxLevel = 1;
    static inline bool _vfx = true;
    static inline bool _music = true;
    static inline bool _vibrator = true;
    static inline int32_t coin = 0;
    static inline int32_t progress = 0;
    static inline bool rate = false;
    static inline std::string skinCurrent = "stickman";
    static inline int32_t currentLevelProgess = 1;
};
