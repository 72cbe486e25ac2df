#pragma once

#include <cstdint>

struct _SDL_GameController;
struct _SDL_Haptic;

namespace tf {

/// Vibration through SDL, for the platforms whose SDL backend can shake something: the rumble
/// of a game controller, else the rumble of a haptic device (SDL's phone backends offer the
/// phone's vibrator as one). The first device that can is taken when a vibration is asked for and
/// kept while it stays plugged in; with none there, a vibration does nothing.
class SdlVibration {
  public:
    /// Starts SDL's game controller and haptic subsystems.
    SdlVibration();
    ~SdlVibration();
    SdlVibration(const SdlVibration&) = delete;
    SdlVibration& operator=(const SdlVibration&) = delete;

    /// Strength of a vibration, 0..1.
    static constexpr float kStrength = 0.6f;

    /// True when SDL could start at least one of the two subsystems.
    bool started() const { return subsystems_ != 0; }
    /// Shakes the device for `milliseconds` (up to 10 s); 0 or less stops a running vibration.
    /// False when there is no device that can.
    bool Vibrate(std::int64_t milliseconds);

  private:
    bool FindDevice();
    void CloseDevice();

    std::uint32_t subsystems_ = 0;
    _SDL_GameController* controller_ = nullptr;
    _SDL_Haptic* haptic_ = nullptr;
};

}  // namespace tf
