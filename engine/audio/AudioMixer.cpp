/*
 * Keeps the playing voices in one list and, when asked for a block, resamples, scales and sums
 * them. A voice refers to its source by id, and `Mix` looks that id up for every block, so changed
 * settings reach voices already sounding. One mutex guards sources, voices and limiter; methods
 * ending in `Locked` expect the caller to hold it, since a `std::mutex` must not be locked twice
 * by one thread. Time is counted in mixed frames, so positions and ages stand still between calls
 * to `Mix`.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace tf {
namespace {
constexpr float kMinPitch = 0.01f;

// `std::clamp` would let a NaN through, and one NaN gain would spoil the whole sum, so a volume
// that is not finite becomes 0. The pitch floor keeps the step positive, so a voice that is not
// held moves on.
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
        // `AddVoiceLocked` refuses empty clips, so `frames` is not zero here.
        frame %= frames;
    }
    const int c = clip.channels() == 2 ? channel : 0;
    return clip.Sample(frame, c);
}

// Adds `frames` output frames of `voice` from clip frame `position` into `out` (interleaved
// stereo) at `gain`; returns the clip position after them.
double Render(const AudioClip& clip, double position, double step, bool loop, float gain, float* out,
              int frames) {
    const double length = clip.frames();
    if (gain == 0.0f) {
        // Silent (muted, or a group's member that adds nothing): only its place moves on.
        const double end = position + step * frames;
        // Folding the place back below `length` keeps a looping voice from looking finished to
        // `Mix`.
        return loop ? std::fmod(end, length) : end;
    }
    double pos = position;
    for (int i = 0; i < frames; ++i) {
        if (pos >= length) {
            if (!loop) break;
            pos = std::fmod(pos, length);
        }
        // Position 2.25 gives three quarters of frame 2 plus a quarter of frame 3. After the last
        // frame a loop blends towards its first frame, any other voice towards silence.
        const int frame = static_cast<int>(pos);
        const float t = static_cast<float>(pos - frame);
        for (int c = 0; c < 2; ++c) {
            const float a = SampleAt(clip, frame, c, loop);
            const float b = SampleAt(clip, frame + 1, c, loop);
            out[2 * i + c] += gain * (a + (b - a) * t);
        }
        pos += step;
    }
    return loop ? std::fmod(pos, length) : pos;
}

// Ages stop counting here: every group window is far shorter.
constexpr int kAgeLimit = 1 << 20;
}  // namespace

// `sampleRate_` is declared before `limiter_`, so it already holds the corrected rate when the
// limiter is built from it.
AudioMixer::AudioMixer(int sampleRate)
    : sampleRate_(sampleRate > 0 ? sampleRate : 48000), limiter_(sampleRate_) {}

int AudioMixer::sampleRate() const {
    std::lock_guard lock(mutex_);
    return sampleRate_;
}

// Voices keep their place through a change: positions count clip frames, and `Mix` works out the
// step afresh from the current rate.
void AudioMixer::SetSampleRate(int sampleRate) {
    std::lock_guard lock(mutex_);
    if (sampleRate <= 0) return;
    sampleRate_ = sampleRate;
    limiter_.SetSampleRate(sampleRate);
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

float AudioMixer::SameStartShareLocked(const AudioClip& clip) const {
    const int window = static_cast<int>(kSameStartSeconds * static_cast<float>(sampleRate_));
    int started = 0;
    for (const Voice& v : voices_)
        if (!v.main && v.clip.get() == &clip && v.age < window) ++started;
    // With two matching one-shots in the window n is 3, and the new one gets sqrt(3) - sqrt(2),
    // about 0.32, beside the 1 and 0.41 of the first two. A fifth gets 0.
    const int n = started + 1;
    if (n > kSameStartVoices) return 0.0f;
    return std::sqrt(static_cast<float>(n)) - std::sqrt(static_cast<float>(n - 1));
}

void AudioMixer::AddVoiceLocked(Voice voice) {
    if (!voice.clip || voice.clip->frames() == 0 || !sources_.contains(voice.source)) return;
    // Worked out before the voice joins the list, or it would count itself.
    if (!voice.main) voice.volumeScale *= SameStartShareLocked(*voice.clip);
    if (static_cast<int>(voices_.size()) >= kMaxVoices) voices_.erase(voices_.begin());
    voices_.push_back(std::move(voice));
}

void AudioMixer::PlayMain(SourceId source, std::shared_ptr<const AudioClip> clip) {
    std::lock_guard lock(mutex_);
    // The old main voice goes even when the new clip is null or empty and nothing takes its place.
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

    // The limiter sees the voices' next few milliseconds coming; they are mixed again, for real,
    // by the next call.
    const int ahead = limiter_.lookAheadFrames();
    ahead_.assign(2 * static_cast<size_t>(ahead), 0.0f);
    bool audible = false;
    for (Voice& v : voices_) {
        auto found = sources_.find(v.source);
        if (found == sources_.end() || found->second.paused) continue;
        const SourceSettings& s = found->second;
        const AudioClip& clip = *v.clip;
        const bool loop = v.main && s.loop;
        // A 24000 Hz clip at pitch 1 in a 48000 Hz mix moves half a clip frame per output frame,
        // at pitch 2 a whole one.
        const double step = static_cast<double>(s.pitch) * clip.sampleRate() / sampleRate_;
        const float gain = s.mute ? 0.0f : masterVolume_ * s.volume * v.volumeScale;
        audible = audible || gain != 0.0f;
        v.position = Render(clip, v.position, step, loop, gain, out, frames);
        // The position returned here is dropped, so the next block starts where this one ended,
        // not after the peek.
        Render(clip, v.position, step, loop, gain, ahead_.data(), ahead);
        v.age = std::min(v.age + frames, kAgeLimit);
    }
    // Silence through a limiter at unity comes out as the same silence, its gain still at unity
    // (the headless runner's whole mix, and every quiet moment of the game's).
    if (audible || !limiter_.atUnity()) limiter_.Process(out, frames, ahead_.data(), ahead);
    std::erase_if(voices_, [](const Voice& v) { return v.position >= v.clip->frames(); });
}

}  // namespace tf
