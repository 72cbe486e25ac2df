#include "game/persistence/Utils.h"

#include "engine/log/Log.h"
#include "engine/prefs/PreferenceStore.h"

namespace {

tf::PreferenceStore& Store() {
    return tf::PreferenceStore::Shared();
}

}  // namespace

void Utils::set_pLevel(int32_t v) {
    if (_pMaxLevel < v) set_pMaxLevel(v);
    _plevel = v;
    if (v > ALL_LEVEL) {
        _plevel = ALL_LEVEL;
        set_pMaxLevel(ALL_LEVEL);
    }
    Store().SetInt(GAME, _plevel);
}

void Utils::set_pMaxLevel(int32_t v) {
    _pMaxLevel = v;
    Store().SetInt(MAXLEVEl, v);
}

void Utils::set_Sound(bool v) {
    _vfx = v;
    Store().SetInt(VFX, v ? 1 : 0);
}

void Utils::set_Music(bool v) {
    _music = v;
    Store().SetInt(MUSIC, v ? 1 : 0);
}

void Utils::set_Vibrator(bool v) {
    _vibrator = v;
    Store().SetInt(VIBRATOR, v ? 1 : 0);
}

void Utils::set_Coin(int32_t v) {
    coin = v;
    Store().SetInt(COIN, v);
}

void Utils::set_Progress(int32_t v) {
    progress = v;
    Store().SetInt(PROGRESS, v);
}

void Utils::set_Rate(bool v) {
    rate = v;
    Store().SetInt(RATE, v ? 1 : 0);
}

void Utils::set_SKIN(const std::string& v) {
    skinCurrent = v;
    UnlockSkin(v);
    Store().SetString(SKINCURRENT, skinCurrent);
}

void Utils::set_LevelProgress(int32_t v) {
    currentLevelProgess = v;
    if (v > 5) currentLevelProgess = 1;
    Store().SetInt(LEVELPROGRESSBOSS, currentLevelProgess);
}

void Utils::UnlockSkin(const std::string& nameSkin) {
    Store().SetInt(SKINUNLOCK + nameSkin, 1);
}

bool Utils::CheckUnlockSkin(const std::string& nameSkin) {
    return Store().HasKey(SKINUNLOCK + nameSkin);
}

// Levels are counted from 1: a saved level below that (a damaged or hand-edited save) names no level.
int32_t Utils::LoadLevelNumber(const char* key) {
    const int32_t saved = Store().GetInt(key);
    if (saved >= 1) return saved;
    tf::Log::Warning("Saved level " + std::to_string(saved) + " under \"" + key +
                     "\" is below the first level; loading it as 1");
    return 1;
}

void Utils::LoadData() {
    tf::PreferenceStore& store = Store();
    if (!store.HasKey(GAME)) {
        set_pLevel(1);
        set_Vibrator(true);
        set_Music(true);
        set_Sound(true);
        set_pMaxLevel(1);
        set_Coin(0);
        set_Progress(0);
        set_Rate(false);
    }
    if (!store.HasKey(SKINCURRENT)) set_SKIN("stickman");

    const std::string lastLevelMarker = std::to_string(ALL_LEVEL) + "level";
    set_pMaxLevel(LoadLevelNumber(store.HasKey(lastLevelMarker) ? GAME : MAXLEVEl));
    set_pLevel(LoadLevelNumber(GAME));

    set_Sound(store.GetInt(VFX) == 1);
    set_Music(store.GetInt(MUSIC) == 1);
    set_Vibrator(store.GetInt(VIBRATOR) == 1);
    set_Rate(store.GetInt(RATE) == 1);

    set_Coin(store.GetInt(COIN));
    set_Progress(store.GetInt(PROGRESS));

    set_SKIN(store.GetString(SKINCURRENT));

    // Resume at the highest level reached, not at a lower one chosen since.
    if (_pMaxLevel <= ALL_LEVEL) set_pLevel(_pMaxLevel);

    if (!store.HasKey(LEVELPROGRESSBOSS)) {
        set_LevelProgress(1);
    } else {
        set_LevelProgress(store.GetInt(LEVELPROGRESSBOSS));
    }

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
    skinCurrent = "stickman";
    currentLevelProgess = 1;
}
