/*
 * Turns frame time into whole blocks for the mixer.
 */
#include "engine/audio/NullAudioDevice.h"

#include <cmath>

#include "engine/audio/AudioMixer.h"

namespace tf {

void NullAudioDevice::OnFrame(float unscaledSeconds) {
    if (!(unscaledSeconds > 0.0f)) return;
    const double due = carry_ + static_cast<double>(unscaledSeconds) * mixer_.sampleRate();
    const int frames = static_cast<int>(std::floor(due));
    // At 44100 Hz a frame of 1/64 s is due 689.0625 samples per channel: 689 are mixed, 0.0625
    // waits.
    carry_ = due - frames;
    if (frames <= 0) return;
    scratch_.resize(2 * static_cast<size_t>(frames));
    mixer_.Mix(scratch_.data(), frames);
    framesRendered_ += frames;
    OnMixed(scratch_.data(), frames);
}

}  // namespace tf
