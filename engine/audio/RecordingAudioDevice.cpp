#include "engine/audio/RecordingAudioDevice.h"

#include <cmath>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioRecorder.h"

namespace tf {

RecordingAudioDevice::RecordingAudioDevice(AudioMixer& mixer, AudioRecorder& recorder)
    : AudioDevice(mixer), recorder_(recorder) {
    mixer_.SetSampleRate(recorder.sampleRate());
}

void RecordingAudioDevice::OnFrame(float unscaledSeconds) {
    if (!(unscaledSeconds > 0.0f)) return;
    const double due = carry_ + static_cast<double>(unscaledSeconds) * mixer_.sampleRate();
    const int frames = static_cast<int>(std::floor(due));
    carry_ = due - frames;
    if (frames <= 0) return;
    scratch_.resize(2 * static_cast<size_t>(frames));
    mixer_.Mix(scratch_.data(), frames);
    recorder_.Add(scratch_.data(), frames);
}

}  // namespace tf
