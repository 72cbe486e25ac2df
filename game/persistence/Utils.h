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
    /// Writes "COIN"; no bounds.
    static void set_Coin(int32_t v);
    /// Progress towards the next reward skin, in percent.
    static int32_t Progress() { return progress; }
    /// Writes "PROGRESS"; no bounds.
    static void set_Progress(int32_t v);
    /// The store review has been asked for.
    static bool Rate() { return rate; }
    /// Writes "RATE" as 1 or 0.
    static void set_Rate(bool v);
    /// Name of the skin the player wears.
    static const std::string& SKIN() { return skinCurrent; }
    /// Owns the skin (UnlockSkin), then writes "SKINCURRENT".
    static void set_SKIN(const std::string& v);
    /// Position on the five-step level progress strip, 1 to 5.
    static int32_t LevelProgress() { return currentLevelProgess; }
    /// A value above 5 is held as 1; no lower bound. Writes "LEVELPROGRESSBOSS".
    static void set_LevelProgress(int32_t v);

    /// Marks the skin as owned: writes 1 under "SKIN_" + nameSkin.
    static void UnlockSkin(const std::string& nameSkin);
    /// True when "SKIN_" + nameSkin is stored, whatever it holds.
    static bool CheckUnlockSkin(const std::string& nameSkin);

    /// Fills every value from the store, writing each key back in normalised form; once per run.
    /// A saved "NAME-GAME" or "MAXLEVEL" below 1 names no level and loads as 1 (with a warning).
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

    static int32_t LoadLevelNumber(const char* key);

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
