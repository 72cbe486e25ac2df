#pragma once

// The font library lives in engine/render/font, apart from GL. Files that include it by this older
// path keep building; new code includes it from there.
#include "engine/render/font/FontLibrary.h"
