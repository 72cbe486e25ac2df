#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace tf {
namespace {
constexpr float kMinPitch = 0.01f;

AudioMixer::SourceSettings Sanitised(AudioMixer::SourceSettings s) {
    s.volume = std::isfinite(s.volume) ? std::clamp(s.volume, 0.0f, 1.0f) : 0.0f;
    s.pitch = std::isfinite(s.pitch) ? std::max(s.pitch, kMinPitch) : 1.0f;
    return s;
}

// One channel of a clip frame; frames past the end are silence, or the start again when looping.
float SampleAt(const AudioClip& clip, int frame, int channel, bool wrap) {
    const int frames = clip.frames();
    if (frame >= frames) {
        if (!wrap) return 0.0f;
        frame %= frames;
    }
    const int c = clip.channels() == 2 ? channel : 0;
    return clip.samples()[static_cast<size_t>(frame * clip.channels() + c)];
}
}  // namespace

AudioMixer::AudioMixer(int sampleRate) : sampleRate_(sampleRate > 0 ? sampleRate : 48000) {}

int AudioMixer::sampleRate() const {
    std::lock_guard lock(mutex_);
    return sampleRate_;
}

void AudioMixer::SetSampleRate(int sampleRate) {
    std::lock_guard lock(mutex_);
    if (sampleRate > 0) sampleRate_ = sampleRate;
}

float AudioMixer::masterVolume() const {
    std::lock_guard lock(mutex_);
    return masterVolume_;
}

void AudioMixer::SetMasterVolume(float volume) {
    std::lock_guard lock(mutex_);
    masterVolume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}

bool AudioMixer::paused() const {
    std::lock_guard lock(mutex_);
    return paused_;
}

void AudioMixer::SetPaused(bool paused) {
    std::lock_guard lock(mutex_);
    paused_ = paused;
}

AudioMixer::SourceId AudioMixer::AddSource(const SourceSettings& settings) {
    std::lock_guard lock(mutex_);
    const SourceId id = nextSource_++;
    sources_[id] = Sanitised(settings);
    return id;
}

void AudioMixer::RemoveSource(SourceId source) {
    std::lock_guard lock(mutex_);
    sources_.erase(source);
    std::erase_if(voices_, [&](const Voice& v) { return v.source == source; });
}

void AudioMixer::SetSourceSettings(SourceId source, const SourceSettings& settings) {
    std::lock_guard lock(mutex_);
    auto it = sources_.find(source);
    if (it != sources_.end()) it->second = Sanitised(settings);
}

void AudioMixer::AddVoiceLocked(Voice voice) {
    if (!voice.clip || voice.clip->frames() == 0 || !sources_.contains(voice.source)) return;
    if (static_cast<int>(voices_.size()) >= kMaxVoices) voices_.erase(voices_.begin());
    voices_.push_back(std::move(voice));
}

void AudioMixer::PlayMain(SourceId source, std::shared_ptr<const AudioClip> clip) {
    std::lock_guard lock(mutex_);
    std::erase_if(voices_, [&](const Voice& v) { return v.source == source && v.main; });
    AddVoiceLocked({.source = source, .clip = std::move(clip), .main = true});
}

void AudioMixer::PlayOneShot(SourceId source, std::shared_ptr<const AudioClip> clip, float volumeScale) {
    std::lock_guard lock(mutex_);
    const float scale = std::isfinite(volumeScale) ? std::clamp(volumeScale, 0.0f, 1.0f) : 0.0f;
    AddVoiceLocked({.source = source, .clip = std::move(clip), .volumeScale = scale});
}

void AudioMixer::Stop(SourceId source) {
    std::lock_guard lock(mutex_);
    std::erase_if(voices_, [&](const Voice& v) { return v.source == source; });
}

bool AudioMixer::IsPlaying(SourceId source) const {
    std::lock_guard lock(mutex_);
    return std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.source == source; });
}

int AudioMixer::VoiceCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(voices_.size());
}

void AudioMixer::Mix(float* out, int frames) {
    if (!out || frames <= 0) return;
    std::lock_guard lock(mutex_);
    std::fill(out, out + 2 * static_cast<size_t>(frames), 0.0f);
    if (paused_) return;

    for (Voice& v : voices_) {
        auto found = sources_.find(v.source);
        if (found == sources_.end() || found->second.paused) continue;
        const SourceSettings& s = found->second;
        const AudioClip& clip = *v.clip;
        const bool loop = v.main && s.loop;
        const double length = clip.frames();
        const double step = static_cast<double>(s.pitch) * clip.sampleRate() / sampleRate_;
        const float gain = s.mute ? 0.0f : masterVolume_ * s.volume * v.volumeScale;
        double pos = v.position;
        for (int i = 0; i < frames; ++i) {
            if (pos >= length) {
                if (!loop) break;
                pos = std::fmod(pos, length);
            }
            const int frame = static_cast<int>(pos);
            const float t = static_cast<float>(pos - frame);
            for (int c = 0; c < 2; ++c) {
                const float a = SampleAt(clip, frame, c, loop);
                const float b = SampleAt(clip, frame + 1, c, loop);
                out[2 * i + c] += gain * (a + (b - a) * t);
            }
            pos += step;
        }
        v.position = loop ? std::fmod(pos, length) : pos;
    }
    for (int i = 0; i < 2 * frames; ++i)
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
    std::erase_if(voices_, [](const Voice& v) { return v.position >= v.clip->frames(); });
}

}  // namespace tf
