#pragma once

#include <cstdint>
#include <functional>

/// Device vibration, silenced by the player's vibration setting (Utils::Vibrator()).
class Vibrator {
  public:
    /// What actually shakes the device: the platform layer installs it (SDL haptics, the phone's
    /// vibration service). Gets milliseconds; 0 stops a vibration that is still running.
    using Device = std::function<void(std::int64_t)>;

    /// Vibrates for `miliseconds` when vibration is on; nothing when it is off or the time is not
    /// positive.
    static void Vibrate(std::int64_t miliseconds);
    /// Stops a vibration that is still running (the player turned vibration off), whatever the
    /// setting; not counted.
    static void Stop();
    /// Installs the device; empty removes it (vibrations are then only counted).
    static void SetDevice(Device device);
    /// Clears the counters, for tests.
    static void ResetCounts();

    /// Total milliseconds asked for while vibration was on, for tests.
    static std::int64_t totalMilliseconds;
    /// Vibrations asked for while vibration was on, for tests.
    static int count;
};
