/*
 * Gathers the save values held by Utils into one struct that a test can compare with a single
 * EXPECT_EQ and read in the failure message.
 */
#pragma once

#include <ostream>
#include <string>

#include "game/persistence/Utils.h"

namespace savetest {

/// The values Utils holds in memory.
struct Memory {
    int pLevel = 1;
    int pMaxLevel = 1;
    bool Sound = true;
    bool Music = true;
    bool Vibrator = true;
    bool Rate = false;
    int Coin = 0;
    int Progress = 0;
    std::string SKIN = "stickman";
    int LevelProgress = 1;
    bool operator==(const Memory&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Memory.
inline void PrintTo(const Memory& m, std::ostream* os) {
    // Keeps a very long skin name from flooding the message; its full length is printed beside it.
    const std::string skin = m.SKIN.size() > 40 ? m.SKIN.substr(0, 40) + "..." : m.SKIN;
    *os << "pLevel " << m.pLevel << ", pMaxLevel " << m.pMaxLevel << ", Sound " << m.Sound << ", Music "
        << m.Music << ", Vibrator " << m.Vibrator << ", Rate " << m.Rate << ", Coin " << m.Coin
        << ", Progress " << m.Progress << ", SKIN " << skin << " (" << m.SKIN.size() << " bytes)"
        << ", LevelProgress " << m.LevelProgress;
}

// Filled by position: the order must follow the fields of Memory.
inline Memory Held() {
    return {Utils::pLevel(), Utils::pMaxLevel(), Utils::Sound(),    Utils::Music(), Utils::Vibrator(),
            Utils::Rate(),   Utils::Coin(),      Utils::Progress(), Utils::SKIN(),  Utils::LevelProgress()};
}

}  // namespace savetest
