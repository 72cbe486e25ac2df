#pragma once

#include <vector>

#include "game/core/Singleton.h"

struct SkinData;

/// Every playable skin; the round loop creates the player from the worn one.
class SkinManager : public Singleton<SkinManager> {
  public:
    std::vector<const SkinData*> skins;
};
