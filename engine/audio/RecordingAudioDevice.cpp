/*
 * Passes each mixed block to the recorder, having set the mixer to the recorder's rate because
 * `Add` stores samples without resampling.
 */
#include "engine/audio/RecordingAudioDevice.h"

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioRecorder.h"

namespace tf {

RecordingAudioDevice::RecordingAudioDevice(AudioMixer& mixer, AudioRecorder& recorder)
    : NullAudioDevice(mixer), recorder_(recorder) {
    mixer_.SetSampleRate(recorder.sampleRate());
}

void RecordingAudioDevice::OnMixed(const float* samples, int frames) {
    recorder_.Add(samples, frames);
}

}  // namespace tf
