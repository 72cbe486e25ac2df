#include "game/content/GameLighting.h"

tf::WorldLighting GameLighting() {
    tf::WorldLighting light;
    // Towards -z, where the camera is, and from -x.
    light.sunDirection = {0.45f, -1.0f, 0.55f};
    light.sunColor = {0.64f, 0.58f, 0.48f};
    light.skyAmbient = {0.40f, 0.47f, 0.54f};
    light.groundAmbient = {0.32f, 0.27f, 0.23f};
    light.skyTop = {0.62f, 0.90f, 0.97f};
    light.skyHorizon = {0.84f, 0.91f, 1.0f};
    light.voidNear = {0.17f, 0.13f, 0.38f};
    light.voidFar = {0.02f, 0.015f, 0.06f};
    // A little below the board, so a falling figure sinks into it at once.
    light.voidTop = -1.3f;
    light.voidDepth = 15.0f;
    light.shadowStrength = 0.75f;
    return light;
}
