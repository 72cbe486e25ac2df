#pragma once

#include "engine/render/WorldLighting.h"

/// The game's daylight over the board: a warm sun from above, in front of the board and from the
/// left, a light cyan sky, and a deep indigo void below the board that blackens with distance.
tf::WorldLighting GameLighting();
