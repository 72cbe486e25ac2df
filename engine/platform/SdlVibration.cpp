/*
 * Each call to Vibrate first has FindDevice keep or look for something that can rumble, then
 * starts or stops the rumble on it. At most one of controller_ and haptic_ is set, with
 * controllers tried first. A failed call closes the device, so the next one searches again, and
 * subsystems_ records what the destructor has to shut down.
 */
#include "engine/platform/SdlVibration.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "engine/log/Log.h"

namespace tf {

namespace {
constexpr std::int64_t kLongestMilliseconds = 10000;
}  // namespace

SdlVibration::SdlVibration() {
    // The two are started separately so that one failing leaves the other usable.
    for (const Uint32 subsystem : {Uint32(SDL_INIT_GAMECONTROLLER), Uint32(SDL_INIT_HAPTIC)})
        if (SDL_InitSubSystem(subsystem) == 0) subsystems_ |= subsystem;
    if (!started()) Log::Warning(std::string("Vibration: SDL could not start: ") + SDL_GetError());
}

SdlVibration::~SdlVibration() {
    // After SDL_Quit the devices and the subsystems are gone already.
    if (SDL_WasInit(subsystems_) == 0) return;
    // Devices are closed while their subsystems still run.
    CloseDevice();
    SDL_QuitSubSystem(subsystems_);
}

void SdlVibration::CloseDevice() {
    if (controller_) SDL_GameControllerClose(controller_);
    if (haptic_) SDL_HapticClose(haptic_);
    controller_ = nullptr;
    haptic_ = nullptr;
}

bool SdlVibration::FindDevice() {
    // An unplugged controller is dropped here, which lets the same call find a replacement.
    if (controller_ && !SDL_GameControllerGetAttached(controller_)) CloseDevice();
    if (controller_ || haptic_) return true;
    if (subsystems_ & SDL_INIT_GAMECONTROLLER)
        for (int i = 0; i < SDL_NumJoysticks() && !controller_; ++i) {
            if (!SDL_IsGameController(i)) continue;
            SDL_GameController* pad = SDL_GameControllerOpen(i);
            if (pad && SDL_GameControllerHasRumble(pad)) {
                controller_ = pad;
                Log::Info(std::string("Vibration: the game controller '") + SDL_GameControllerName(pad) +
                          "' rumbles");
            } else if (pad) {
                // A controller without rumble is closed again and the search goes on.
                SDL_GameControllerClose(pad);
            }
        }
    if (!controller_ && (subsystems_ & SDL_INIT_HAPTIC))
        for (int i = 0; i < SDL_NumHaptics() && !haptic_; ++i) {
            SDL_Haptic* device = SDL_HapticOpen(i);
            if (device && SDL_HapticRumbleSupported(device) == SDL_TRUE &&
                SDL_HapticRumbleInit(device) == 0) {
                haptic_ = device;
                const char* name = SDL_HapticName(i);
                Log::Info(std::string("Vibration: the haptic device '") + (name ? name : "?") + "' rumbles");
            } else if (device) {
                SDL_HapticClose(device);
            }
        }
    return controller_ || haptic_;
}

bool SdlVibration::Vibrate(std::int64_t milliseconds) {
    if (!FindDevice()) return false;
    // Clamped before narrowing, so -5 becomes 0 instead of a huge unsigned length, and 60000
    // becomes 10000.
    const auto length = static_cast<Uint32>(std::clamp<std::int64_t>(milliseconds, 0, kLongestMilliseconds));
    if (controller_) {
        // 0.6 of 65535 is 39321 for both motors; a length of 0 sends zero strength, which stops
        // them.
        const auto strength = static_cast<Uint16>(length > 0 ? kStrength * 0xFFFF : 0);
        if (SDL_GameControllerRumble(controller_, strength, strength, length) == 0) return true;
    } else if (haptic_) {
        if ((length > 0 ? SDL_HapticRumblePlay(haptic_, kStrength, length) : SDL_HapticRumbleStop(haptic_)) ==
            0)
            return true;
    }
    // The device stopped answering (unplugged): look again next time.
    CloseDevice();
    return false;
}

}  // namespace tf
