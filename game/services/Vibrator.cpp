/*
 * Counts the vibrations that the player's setting lets through and hands them to a replaceable
 * device; with no device installed the counts still rise.
 */
#include "game/services/Vibrator.h"

#include <utility>

#include "game/persistence/Utils.h"

std::int64_t Vibrator::totalMilliseconds = 0;
int Vibrator::count = 0;

namespace {
Vibrator::Device& InstalledDevice() {
    static Vibrator::Device device;
    return device;
}
}  // namespace

void Vibrator::Vibrate(std::int64_t miliseconds) {
    if (!Utils::Vibrator() || miliseconds <= 0) return;
    ++count;
    totalMilliseconds += miliseconds;
    if (const Device& device = InstalledDevice()) device(miliseconds);
}

void Vibrator::Stop() {
    // Goes straight to the device, because Vibrate drops a 0.
    if (const Device& device = InstalledDevice()) device(0);
}

void Vibrator::SetDevice(Device device) {
    InstalledDevice() = std::move(device);
}

void Vibrator::ResetCounts() {
    count = 0;
    totalMilliseconds = 0;
}
