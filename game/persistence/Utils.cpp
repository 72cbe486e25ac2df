#include "game/persistence/Utils.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "engine/log/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/persistence/SavedValue.h"

namespace {

constexpr const char* kDefaultSkin = "stickman";

tf::PreferenceStore& Store() {
    return tf::PreferenceStore::Shared();
}

int32_t Saturate(int64_t value, int32_t lowest) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, lowest, std::numeric_limits<int32_t>::max()));
}

// Every write of the save data: a key whose saved value loading could not keep aside is left as saved.
void Write(const std::string& key, int32_t value) {
    if (!SavedValue::LeftAsSaved(key)) Store().SetInt(key, value);
}

void Write(const std::string& key, const std::string& value) {
    if (!SavedValue::LeftAsSaved(key)) Store().SetString(key, value);
}

// Coins and progress: whole numbers from 0.
int32_t LoadCount(const char* key) {
    SavedValue saved(key);
    if (!saved.present()) return 0;
    if (!saved.number()) {
        saved.Replace("", "0");
        return 0;
    }
    const int32_t count = Saturate(*saved.number(), 0);
    if (count != *saved.number() || saved.mustKeep()) {
        saved.Replace("below 0", std::to_string(count));
    } else {
        saved.NoteConverted();
    }
    return count;
}

// A switch is on when it holds exactly 1; a value that is no number keeps the switch's default.
bool LoadSwitch(const char* key, bool fallback) {
    SavedValue saved(key);
    if (!saved.present()) return false;
    if (!saved.number()) {
        saved.Replace("", fallback ? "1" : "0");
        return fallback;
    }
    if (saved.mustKeep()) {
        saved.Replace("", "0");
        return false;
    }
    saved.NoteConverted();
    return *saved.number() == 1;
}

// The strip's point, from 1; above 5 the setter starts it over.
int32_t LoadStripPoint(const char* key) {
    SavedValue saved(key);
    if (!saved.present()) return 1;
    if (!saved.number() || *saved.number() < 1) {
        saved.Replace("below 1", "1");
        return 1;
    }
    if (saved.mustKeep()) {
        saved.Replace("", "1");
        return 1;
    }
    saved.NoteConverted();
    return static_cast<int32_t>(*saved.number());
}

}  // namespace

void Utils::set_pLevel(int32_t v) {
    if (_pMaxLevel < v) set_pMaxLevel(v);
    _plevel = v;
    if (v > ALL_LEVEL) {
        _plevel = ALL_LEVEL;
        set_pMaxLevel(ALL_LEVEL);
    }
    Write(GAME, _plevel);
}

void Utils::set_pMaxLevel(int32_t v) {
    _pMaxLevel = v;
    Write(MAXLEVEl, v);
}

void Utils::set_Sound(bool v) {
    _vfx = v;
    Write(VFX, v ? 1 : 0);
}

void Utils::set_Music(bool v) {
    _music = v;
    Write(MUSIC, v ? 1 : 0);
}

void Utils::set_Vibrator(bool v) {
    _vibrator = v;
    Write(VIBRATOR, v ? 1 : 0);
}

void Utils::set_Coin(int32_t v) {
    coin = std::max(v, 0);
    Write(COIN, coin);
}

void Utils::AddCoin(int32_t amount) {
    set_Coin(Saturate(int64_t{coin} + amount, 0));
}

void Utils::set_Progress(int32_t v) {
    progress = std::max(v, 0);
    Write(PROGRESS, progress);
}

void Utils::AddProgress(int32_t amount) {
    set_Progress(Saturate(int64_t{progress} + amount, 0));
}

void Utils::set_Rate(bool v) {
    rate = v;
    Write(RATE, v ? 1 : 0);
}

void Utils::set_SKIN(const std::string& v) {
    skinCurrent = v;
    UnlockSkin(v);
    Write(SKINCURRENT, skinCurrent);
}

void Utils::ReplaceUnknownSkin() {
    const tf::PreferenceStore::Reading saved = Store().Read(SKINCURRENT);
    std::string line = "Worn skin " + saved.shown + " is not playable; ";
    if (!saved.text.empty() && Store().KeepUnreadable(SKINCURRENT))
        line += "kept it in " + std::string(tf::PreferenceStore::kUnreadableTable) + " and ";
    tf::Log::Warning(line + "wearing \"" + kDefaultSkin + "\"");
    set_SKIN(kDefaultSkin);
}

void Utils::set_LevelProgress(int32_t v) {
    currentLevelProgess = v > 5 || v < 1 ? 1 : v;
    Write(LEVELPROGRESSBOSS, currentLevelProgess);
}

void Utils::UnlockSkin(const std::string& nameSkin) {
    Write(SKINUNLOCK + nameSkin, 1);
}

bool Utils::CheckUnlockSkin(const std::string& nameSkin) {
    return Store().HasKey(SKINUNLOCK + nameSkin);
}

void Utils::LoadData() {
    tf::PreferenceStore& store = Store();
    SavedValue::ForgetLeftAsSaved();
    if (!store.HasKey(GAME)) {
        // The level goes last: its presence tells the next start that this first one finished.
        if (!store.HasKey(VIBRATOR)) set_Vibrator(true);
        if (!store.HasKey(MUSIC)) set_Music(true);
        if (!store.HasKey(VFX)) set_Sound(true);
        if (!store.HasKey(MAXLEVEl)) set_pMaxLevel(1);
        if (!store.HasKey(COIN)) set_Coin(0);
        if (!store.HasKey(PROGRESS)) set_Progress(0);
        if (!store.HasKey(RATE)) set_Rate(false);
        set_pLevel(1);
    }
    if (!store.HasKey(SKINCURRENT)) set_SKIN(kDefaultSkin);

    // Levels. A level key that names no level never lowers the player's level: the other key decides.
    SavedValue game(GAME);
    SavedValue max(MAXLEVEl);
    max.Keep();
    game.Keep();
    std::optional<int32_t> savedLevel;
    if (game.number() && *game.number() >= 1 && *game.number() <= ALL_LEVEL)
        savedLevel = static_cast<int32_t>(*game.number());
    std::optional<int32_t> savedMax;
    if (max.number() && *max.number() >= 1) savedMax = Saturate(*max.number(), 1);
    const std::string lastLevelMarker = std::to_string(ALL_LEVEL) + "level";
    const bool pastLastLevel = store.HasKey(lastLevelMarker);
    // Past the last level the highest level is the level drawn to play, as the level says or, when it
    // names none, as the highest level saved says.
    const int32_t highest =
        pastLastLevel ? savedLevel.value_or(std::min(savedMax.value_or(1), ALL_LEVEL)) : savedMax.value_or(1);
    set_pMaxLevel(highest);
    set_pLevel(savedLevel.value_or(std::min(highest, ALL_LEVEL)));

    // Said with the levels this load ends on (the game resumes at the highest level reached).
    const int32_t resumed = _pMaxLevel <= ALL_LEVEL ? _pMaxLevel : _plevel;
    if (!max.present()) {
        tf::Log::Warning("Saved \"" + std::string(MAXLEVEl) + "\" is missing; loading level " +
                         std::to_string(_pMaxLevel));
    } else if (!savedMax || max.mustKeep()) {
        max.Replace("below the first level", "level " + std::to_string(_pMaxLevel));
    } else {
        max.NoteConverted();
    }
    if (!savedLevel) {
        const bool below = game.number() && *game.number() < 1;
        game.Replace(below ? "below the first level" : "past the last level",
                     "level " + std::to_string(resumed));
    } else {
        game.NoteConverted();
    }

    set_Sound(LoadSwitch(VFX, true));
    set_Music(LoadSwitch(MUSIC, true));
    set_Vibrator(LoadSwitch(VIBRATOR, true));
    set_Rate(LoadSwitch(RATE, false));

    set_Coin(LoadCount(COIN));
    set_Progress(LoadCount(PROGRESS));

    SavedValue skin(SKINCURRENT, SavedValue::Kind::Name);
    if (skin.mustKeep()) {
        skin.Replace("", "\"" + std::string(kDefaultSkin) + "\"");
        set_SKIN(kDefaultSkin);
    } else if (skin.text().empty()) {
        tf::Log::Warning("Saved \"" + std::string(SKINCURRENT) + "\" is empty; loading \"" + kDefaultSkin +
                         "\"");
        set_SKIN(kDefaultSkin);
    } else if (CheckUnlockSkin(skin.text())) {
        set_SKIN(skin.text());
    } else {
        // Owned or replaced once the scene knows the skins: only a real skin gets an ownership key.
        skinCurrent = skin.text();
    }

    // Resume at the highest level reached, not at a lower one chosen since.
    if (_pMaxLevel <= ALL_LEVEL) set_pLevel(_pMaxLevel);

    set_LevelProgress(LoadStripPoint(LEVELPROGRESSBOSS));

    SavedValue::ForgetLeftAsSaved();
    tf::Log::Info("LEVEL MAX CAN PLAY: " + std::to_string(_pMaxLevel));
}

void Utils::ResetToDefaults() {
    _plevel = 1;
    _pMaxLevel = 1;
    _vfx = true;
    _music = true;
    _vibrator = true;
    coin = 0;
    progress = 0;
    rate = false;
    skinCurrent = kDefaultSkin;
    currentLevelProgess = 1;
}
